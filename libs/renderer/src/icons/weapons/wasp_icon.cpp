#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Wasp icon, a personal defence weapon, 128x64, muzzle to the left.
// A short barrel with a foregrip under it; a box receiver with a top rail; under it the magazine,
// the trigger guard and the grip; a skeleton stock of two thin struts ending in a butt plate.
namespace ferrow::render::icons {
namespace {

constexpr auto kWaspDrawing = std::to_array<IconFill>({
    {6, 22, 22, 10, kWeaponOutline},   // barrel outline
    {8, 24, 18, 6, kWeaponBody},       // barrel
    {8, 24, 18, 2, kWeaponLight},      // barrel highlight
    {8, 28, 18, 2, kWeaponShade},      // barrel shadow
    {6, 22, 4, 10, kWeaponOutline},    // muzzle outline
    {8, 24, 2, 6, kWeaponDark},        // muzzle
    {16, 32, 10, 14, kWeaponOutline},  // foregrip outline
    {18, 34, 6, 10, kWeaponDark},      // foregrip
    {18, 34, 2, 10, kWeaponBody},      // foregrip highlight
    {28, 18, 66, 18, kWeaponOutline},  // receiver outline
    {30, 20, 62, 14, kWeaponBody},     // receiver
    {30, 20, 62, 2, kWeaponLight},     // receiver highlight
    {30, 32, 62, 2, kWeaponShade},     // receiver shadow
    {38, 14, 40, 6, kWeaponOutline},   // top rail outline
    {40, 16, 36, 2, kWeaponShade},     // top rail
    {52, 36, 10, 16, kWeaponOutline},  // magazine outline
    {54, 38, 6, 12, kWeaponDark},      // magazine
    {54, 38, 2, 12, kWeaponBody},      // magazine highlight
    {64, 36, 12, 6, kWeaponOutline},   // trigger guard outline
    {66, 38, 8, 2, kWeaponDark},       // trigger guard
    {76, 36, 12, 16, kWeaponOutline},  // grip outline
    {78, 38, 8, 12, kWeaponBody},      // grip
    {78, 38, 2, 12, kWeaponLight},     // grip highlight
    {84, 38, 2, 12, kWeaponShade},     // grip shadow
    {94, 20, 28, 4, kWeaponOutline},   // upper strut outline
    {96, 21, 24, 2, kWeaponLight},     // upper strut
    {94, 28, 28, 4, kWeaponOutline},   // lower strut outline
    {96, 29, 24, 2, kWeaponShade},     // lower strut
    {120, 18, 4, 16, kWeaponOutline},  // butt plate outline
    {120, 20, 2, 12, kWeaponShade},    // butt plate
});

}  // namespace

std::span<const IconFill> weapon_wasp_icon_drawing() {
  return kWaspDrawing;
}

void paint_weapon_wasp_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                            std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kWaspDrawing);
}

}  // namespace ferrow::render::icons
