#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The weapon scrap icon, 128x64: covers columns 6-117, rows 10-47.
// A grey gun lying on its side, barrel to the left, in three separate pieces: a thin barrel piece at the
// left, the receiver in the middle and a stock piece at the right; each piece is lit along its top, and
// only the receiver is also shaded along its bottom. Four-pixel gaps separate the pieces' outlines; two
// deep gunmetal joints then bridge the gaps at the height of the barrel and of the stock, covering the
// facing outline columns of both neighbours. A grip hangs below the receiver, its outline meeting the
// receiver's bottom outline.
namespace ferrow::render::icons {
namespace {

// Top strips of the three pieces.
constexpr Rgba kGunmetalLight = 0xffa8a098;
// Body of the three pieces.
constexpr Rgba kGunmetal = 0xff888078;
// Bottom strip of the receiver; fill of the grip.
constexpr Rgba kGunmetalDark = 0xff686058;
// The two joints between the pieces.
constexpr Rgba kGunmetalDeep = 0xff585048;

constexpr auto kWeaponScrapDrawing = std::to_array<IconFill>({
    {6, 14, 40, 10, kSalvageOutline},   // barrel piece
    {8, 16, 36, 6, kGunmetal},
    {8, 16, 36, 2, kGunmetalLight},
    {50, 10, 36, 24, kSalvageOutline},  // receiver
    {52, 12, 32, 20, kGunmetal},
    {52, 12, 32, 2, kGunmetalLight},
    {52, 30, 32, 2, kGunmetalDark},
    {90, 14, 28, 16, kSalvageOutline},  // stock piece
    {92, 16, 24, 12, kGunmetal},
    {92, 16, 24, 2, kGunmetalLight},
    {44, 14, 8, 10, kGunmetalDeep},     // joints
    {84, 14, 8, 16, kGunmetalDeep},
    {60, 34, 12, 14, kSalvageOutline},  // grip
    {62, 36, 8, 10, kGunmetalDark},
});

}  // namespace

std::span<const IconFill> weapon_scrap_icon_drawing() {
  return kWeaponScrapDrawing;
}

void paint_weapon_scrap_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kWeaponScrapDrawing);
}

}  // namespace ferrow::render::icons
