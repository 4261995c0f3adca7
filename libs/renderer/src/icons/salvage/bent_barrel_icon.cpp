#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The bent barrel icon, 64x128: covers columns 18-43, rows 8-113.
// A grey gun barrel stands upright with its muzzle at the top: a muzzle cap with a dark bore, the upper
// length, a wider collar where the barrel bends, and the lower length continuing 8 pixels further right;
// dark bands ring both lengths.
namespace ferrow::render::icons {
namespace {

constexpr auto kBentBarrelDrawing = std::to_array<IconFill>({
    {18, 8, 20, 8, kSalvageOutline},      // muzzle cap
    {20, 10, 16, 4, kSalvageSteel},
    {20, 10, 16, 2, kSalvageSteelLight},
    {24, 10, 8, 4, kSalvageSteelDark},
    {20, 14, 16, 42, kSalvageOutline},    // upper length
    {22, 14, 12, 42, kSalvageSteel},
    {22, 14, 2, 42, kSalvageSteelLight},
    {32, 14, 2, 42, kSalvageSteelDark},
    {20, 54, 22, 14, kSalvageOutline},    // collar
    {22, 56, 18, 10, kSalvageSteel},
    {22, 56, 18, 2, kSalvageSteelLight},
    {22, 64, 18, 2, kSalvageSteelDark},
    {28, 66, 16, 48, kSalvageOutline},    // lower length
    {30, 66, 12, 48, kSalvageSteel},
    {30, 66, 2, 48, kSalvageSteelLight},
    {40, 66, 2, 48, kSalvageSteelDark},
    {20, 20, 16, 2, kSalvageSteelDark},   // upper bands, band 1
    {20, 32, 16, 2, kSalvageSteelDark},   // band 2
    {20, 44, 16, 2, kSalvageSteelDark},   // band 3
    {28, 80, 14, 2, kSalvageSteelDark},   // lower bands, band 1
    {28, 94, 14, 2, kSalvageSteelDark},   // band 2
    {28, 106, 14, 2, kSalvageSteelDark},  // band 3
});

}  // namespace

std::span<const IconFill> salvage_bent_barrel_icon_drawing() {
  return kBentBarrelDrawing;
}

void paint_salvage_bent_barrel_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kBentBarrelDrawing);
}

}  // namespace ferrow::render::icons
