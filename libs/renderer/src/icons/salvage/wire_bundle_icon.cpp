#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The wire bundle icon, 64x64: covers columns 8-55, rows 12-51.
// A dark brown block holds six copper wire strands laid horizontally one under the other, with ragged
// ends; the wire folds back at the right between the first and second strand and at the left between the
// fifth and sixth. Each strand is a copper rectangle 4 high whose top 2 rows are then painted light
// copper.
namespace ferrow::render::icons {
namespace {

// Top of each strand; the two fold-backs.
constexpr Rgba kCopperLight = 0xff508ce0;
// The strands.
constexpr Rgba kCopper = 0xff346cb8;

constexpr auto kWireBundleDrawing = std::to_array<IconFill>({
    {8, 12, 48, 40, kSalvageOutline},      // block
    {10, 14, 44, 36, kSalvageCopperDark},
    {12, 16, 40, 4, kCopper},              // strand 1
    {12, 16, 40, 2, kCopperLight},
    {14, 22, 36, 4, kCopper},              // strand 2
    {14, 22, 36, 2, kCopperLight},
    {12, 28, 40, 4, kCopper},              // strand 3
    {12, 28, 40, 2, kCopperLight},
    {16, 34, 34, 4, kCopper},              // strand 4
    {16, 34, 34, 2, kCopperLight},
    {12, 40, 40, 4, kCopper},              // strand 5
    {12, 40, 40, 2, kCopperLight},
    {14, 46, 38, 4, kCopper},              // strand 6
    {14, 46, 38, 2, kCopperLight},
    {50, 18, 4, 6, kCopperLight},          // fold-back at the right
    {10, 42, 4, 6, kCopperLight},          // fold-back at the left
});

}  // namespace

std::span<const IconFill> salvage_wire_bundle_icon_drawing() {
  return kWireBundleDrawing;
}

void paint_salvage_wire_bundle_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kWireBundleDrawing);
}

}  // namespace ferrow::render::icons
