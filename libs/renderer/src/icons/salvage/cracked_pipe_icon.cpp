#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The cracked pipe icon, 64x128: covers columns 14-49, rows 8-119.
// An upright olive pipe runs between two wider flanges, lit on its left and shaded on its right, with a
// zigzag crack down the middle of its length and two dark rings near its ends.
namespace ferrow::render::icons {
namespace {

constexpr auto kCrackedPipeDrawing = std::to_array<IconFill>({
    {14, 8, 36, 12, kSalvageOutline},      // top flange
    {16, 10, 32, 8, kSalvageOlive},
    {16, 10, 32, 2, kSalvageOliveLight},
    {16, 16, 32, 2, kSalvageOliveDark},
    {18, 20, 28, 88, kSalvageOutline},     // pipe
    {20, 20, 24, 88, kSalvageOlive},
    {20, 20, 2, 88, kSalvageOliveLight},
    {42, 20, 2, 88, kSalvageOliveDark},
    {14, 108, 36, 12, kSalvageOutline},    // bottom flange
    {16, 110, 32, 8, kSalvageOlive},
    {16, 110, 32, 2, kSalvageOliveLight},
    {16, 116, 32, 2, kSalvageOliveDark},
    {26, 38, 4, 12, kSalvageOutline},      // crack
    {30, 48, 4, 16, kSalvageOutline},
    {26, 62, 4, 14, kSalvageOutline},
    {30, 74, 4, 10, kSalvageOutline},
    {22, 30, 20, 2, kSalvageOliveDark},    // rings, ring 1
    {22, 92, 20, 2, kSalvageOliveDark},    // ring 2
});

}  // namespace

std::span<const IconFill> salvage_cracked_pipe_icon_drawing() {
  return kCrackedPipeDrawing;
}

void paint_salvage_cracked_pipe_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kCrackedPipeDrawing);
}

}  // namespace ferrow::render::icons
