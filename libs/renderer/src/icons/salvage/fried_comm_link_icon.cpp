#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The fried comm link icon, 64x64: covers columns 8-55, rows 8-47.
// A squat sienna box, lit along its top and shaded along its bottom, with an umber seam across its middle
// (inset two pixels from both sides of the body) and an umber patch in its top right corner that reaches
// the body's right edge.
namespace ferrow::render::icons {
namespace {

constexpr auto kFriedCommLinkDrawing = std::to_array<IconFill>({
    {8, 8, 48, 40, kSalvageOutline},       // box
    {10, 10, 44, 36, kSalvageSienna},
    {10, 10, 44, 2, kSalvageSiennaLight},
    {10, 44, 44, 2, kSalvageCopperDark},
    {12, 26, 40, 2, kSalvageUmber},        // seam
    {44, 12, 10, 8, kSalvageUmber},        // patch
});

}  // namespace

std::span<const IconFill> salvage_fried_comm_link_icon_drawing() {
  return kFriedCommLinkDrawing;
}

void paint_salvage_fried_comm_link_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kFriedCommLinkDrawing);
}

}  // namespace ferrow::render::icons
