#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The scrap metal bits icon, 64x64: covers columns 8-53, rows 10-51.
// Six flat grey metal offcuts of different sizes lie scattered over the cell, each an outline rectangle 2
// pixels larger on every side than its face gear fill; five have a light gear strip along the top of the
// fill, and three of those also a dark gear strip along its bottom.
namespace ferrow::render::icons {
namespace {

constexpr auto kScrapMetalBitsDrawing = std::to_array<IconFill>({
    {8, 12, 24, 14, kSalvageOutline},    // piece 1
    {10, 14, 20, 10, kSalvageGearFace},
    {10, 14, 20, 2, kSalvageGearLight},
    {10, 22, 20, 2, kSalvageGearDark},
    {30, 10, 22, 8, kSalvageOutline},    // piece 2
    {32, 12, 18, 4, kSalvageGearFace},
    {32, 12, 18, 2, kSalvageGearLight},
    {12, 30, 18, 10, kSalvageOutline},   // piece 3
    {14, 32, 14, 6, kSalvageGearFace},
    {14, 32, 14, 2, kSalvageGearLight},
    {14, 36, 14, 2, kSalvageGearDark},
    {32, 28, 20, 6, kSalvageOutline},    // piece 4
    {34, 30, 16, 2, kSalvageGearFace},
    {10, 42, 30, 8, kSalvageOutline},    // piece 5
    {12, 44, 26, 4, kSalvageGearFace},
    {12, 44, 26, 2, kSalvageGearLight},
    {40, 40, 14, 12, kSalvageOutline},   // piece 6
    {42, 42, 10, 8, kSalvageGearFace},
    {42, 42, 10, 2, kSalvageGearLight},
    {42, 48, 10, 2, kSalvageGearDark},
});

}  // namespace

std::span<const IconFill> salvage_scrap_metal_bits_icon_drawing() {
  return kScrapMetalBitsDrawing;
}

void paint_salvage_scrap_metal_bits_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kScrapMetalBitsDrawing);
}

}  // namespace ferrow::render::icons
