#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The armour scrap icon, 128x64: covers columns 6-119, rows 6-49.
// A broad steelblue armour plate lit along its top and left edges and shaded along its bottom and right
// edges; two deep steelblue chunks at its right side, the upper one covering the right strip, the lower
// one covering the bottom strip up to the right strip, which stays; a deep steelblue seam across it
// between the side strips; and a loose small plate to its right.
namespace ferrow::render::icons {
namespace {

// Lit top and left edges of the plate.
constexpr Rgba kSteelblueLight = 0xffb8a080;
// Body of the plate.
constexpr Rgba kSteelblue = 0xff988060;
// Shaded bottom and right edges of the plate; fill of the loose small plate.
constexpr Rgba kSteelblueDark = 0xff786040;
// The seam and the two dark chunks.
constexpr Rgba kSteelblueDeep = 0xff685030;

constexpr auto kArmorScrapDrawing = std::to_array<IconFill>({
    {6, 6, 80, 44, kSalvageOutline},    // plate
    {8, 8, 76, 40, kSteelblue},
    {8, 8, 76, 2, kSteelblueLight},
    {8, 46, 76, 2, kSteelblueDark},
    {8, 8, 2, 40, kSteelblueLight},
    {82, 8, 2, 40, kSteelblueDark},
    {70, 12, 14, 10, kSteelblueDeep},   // chunks
    {64, 38, 18, 10, kSteelblueDeep},
    {10, 26, 72, 2, kSteelblueDeep},    // seam
    {92, 16, 28, 30, kSalvageOutline},  // loose small plate
    {94, 18, 24, 26, kSteelblueDark},
});

}  // namespace

std::span<const IconFill> armor_scrap_icon_drawing() {
  return kArmorScrapDrawing;
}

void paint_armor_scrap_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kArmorScrapDrawing);
}

}  // namespace ferrow::render::icons
