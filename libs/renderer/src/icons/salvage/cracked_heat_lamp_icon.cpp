#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The cracked heat lamp icon, 64x128: covers columns 8-55, rows 8-107.
// A tall sienna housing lit along its top and left edges and shaded along its bottom and right edges, two
// umber seams across it that run exactly between the side strips, and an umber patch near the top right
// that ends at the right strip.
namespace ferrow::render::icons {
namespace {

constexpr auto kCrackedHeatLampDrawing = std::to_array<IconFill>({
    {8, 8, 48, 100, kSalvageOutline},      // housing
    {10, 10, 44, 96, kSalvageSienna},
    {10, 10, 44, 2, kSalvageSiennaLight},
    {10, 104, 44, 2, kSalvageCopperDark},
    {10, 10, 2, 96, kSalvageSiennaLight},
    {52, 10, 2, 96, kSalvageCopperDark},
    {12, 38, 40, 2, kSalvageUmber},        // seams, seam 1
    {12, 68, 40, 2, kSalvageUmber},        // seam 2
    {38, 16, 14, 10, kSalvageUmber},       // patch
});

}  // namespace

std::span<const IconFill> salvage_cracked_heat_lamp_icon_drawing() {
  return kCrackedHeatLampDrawing;
}

void paint_salvage_cracked_heat_lamp_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kCrackedHeatLampDrawing);
}

}  // namespace ferrow::render::icons
