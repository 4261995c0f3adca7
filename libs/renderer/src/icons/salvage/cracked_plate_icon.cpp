#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The cracked plate icon, 64x64: covers columns 8-55, rows 12-51.
// A square grey plate is lit along its top and left edges and shaded along its bottom and right edges,
// has a dark recess in each corner, a jagged crack running from just below the top edge to just above the
// bottom edge, and a short second crack running in from the right edge.
namespace ferrow::render::icons {
namespace {

constexpr auto kCrackedPlateDrawing = std::to_array<IconFill>({
    {8, 12, 48, 40, kSalvageOutline},     // plate
    {10, 14, 44, 36, kSalvageSteel},
    {10, 14, 44, 2, kSalvageSteelLight},
    {10, 48, 44, 2, kSalvageSteelDark},
    {10, 14, 2, 36, kSalvageSteelLight},
    {52, 14, 2, 36, kSalvageSteelDark},
    {12, 16, 6, 4, kSalvageSteelDark},    // corner recesses, recesse 1
    {46, 16, 6, 4, kSalvageSteelDark},    // recesse 2
    {12, 44, 6, 4, kSalvageSteelDark},    // recesse 3
    {46, 44, 6, 4, kSalvageSteelDark},    // recesse 4
    {30, 16, 2, 6, kSalvageOutline},      // long crack
    {26, 22, 2, 4, kSalvageOutline},
    {28, 26, 2, 6, kSalvageOutline},
    {32, 32, 2, 6, kSalvageOutline},
    {36, 38, 2, 4, kSalvageOutline},
    {34, 42, 2, 6, kSalvageOutline},
    {42, 28, 10, 2, kSalvageOutline},     // short crack
    {46, 30, 6, 2, kSalvageOutline},
});

}  // namespace

std::span<const IconFill> salvage_cracked_plate_icon_drawing() {
  return kCrackedPlateDrawing;
}

void paint_salvage_cracked_plate_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kCrackedPlateDrawing);
}

}  // namespace ferrow::render::icons
