#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Hornet icon, a light submachine gun, 128x128, muzzle to the left.
// A short barrel with a muzzle cap and a front sight post, a vertical foregrip under it; a box
// receiver with a rear sight and a long slot below its top edge; under it a magazine well, a ribbed
// magazine with a base plate, the trigger guard and the pistol grip; a two-strut stock and butt plate.
namespace ferrow::render::icons {
namespace {

constexpr auto kHornetDrawing = std::to_array<IconFill>({
    {10, 42, 26, 10, kWeaponOutline},  // barrel outline
    {12, 44, 22, 6, kWeaponBody},      // barrel face
    {12, 44, 22, 2, kWeaponLight},     // barrel top strip
    {12, 48, 22, 2, kWeaponShade},     // barrel bottom strip
    {10, 40, 4, 14, kWeaponOutline},   // muzzle cap outline
    {12, 42, 2, 10, kWeaponDark},      // muzzle cap face
    {20, 30, 6, 12, kWeaponOutline},   // front sight outline
    {22, 32, 2, 8, kWeaponBody},       // front sight face
    {20, 52, 14, 18, kWeaponOutline},  // foregrip outline
    {22, 54, 10, 14, kWeaponDark},     // foregrip face
    {22, 54, 2, 14, kWeaponBody},      // foregrip left strip
    {30, 54, 2, 14, kWeaponShade},     // foregrip right strip
    {36, 32, 56, 28, kWeaponOutline},  // receiver outline
    {38, 34, 52, 24, kWeaponBody},     // receiver face
    {38, 34, 52, 2, kWeaponLight},     // receiver top strip
    {38, 56, 52, 2, kWeaponShade},     // receiver bottom strip
    {76, 24, 12, 10, kWeaponOutline},  // rear sight outline
    {78, 26, 8, 6, kWeaponDark},       // rear sight face
    {78, 26, 8, 2, kWeaponLight},      // rear sight top strip
    {38, 36, 38, 4, kWeaponOutline},   // receiver slot outline
    {40, 38, 34, 2, kWeaponShade},     // receiver slot floor
    {48, 60, 20, 4, kWeaponOutline},   // magazine well
    {50, 64, 16, 30, kWeaponOutline},  // magazine outline
    {52, 66, 12, 26, kWeaponDark},     // magazine face
    {52, 66, 2, 26, kWeaponBody},      // magazine left strip
    {62, 66, 2, 26, kWeaponShade},     // magazine right strip
    {48, 92, 20, 4, kWeaponOutline},   // magazine base plate
    {50, 94, 16, 2, kWeaponShade},     // base plate shade strip
    {54, 72, 8, 2, kWeaponOutline},    // magazine upper rib
    {54, 80, 8, 2, kWeaponOutline},    // magazine lower rib
    {70, 60, 14, 12, kWeaponOutline},  // trigger guard outline
    {72, 62, 10, 8, kWeaponDark},      // trigger guard opening
    {84, 60, 14, 24, kWeaponOutline},  // pistol grip outline
    {86, 62, 10, 20, kWeaponBody},     // pistol grip face
    {86, 62, 2, 20, kWeaponLight},     // pistol grip left strip
    {94, 62, 2, 20, kWeaponShade},     // pistol grip right strip
    {92, 32, 22, 6, kWeaponOutline},   // upper stock strut outline
    {94, 34, 18, 2, kWeaponLight},     // upper stock strut face
    {92, 42, 22, 6, kWeaponOutline},   // lower stock strut outline
    {94, 44, 18, 2, kWeaponShade},     // lower stock strut face
    {112, 30, 4, 20, kWeaponOutline},  // butt plate outline
    {112, 32, 2, 16, kWeaponShade},    // butt plate strip
});

}  // namespace

std::span<const IconFill> weapon_hornet_icon_drawing() {
  return kHornetDrawing;
}

void paint_weapon_hornet_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kHornetDrawing);
}

}  // namespace ferrow::render::icons
