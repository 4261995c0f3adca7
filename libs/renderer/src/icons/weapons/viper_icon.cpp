#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Viper icon, a compact machine pistol, 128x128, muzzle to the left.
// A short barrel with a dark bore; a deep dark-slate receiver with a seam along its middle, a top rail
// and a sight on the rail; under it the magazine well, magazine and base plate, the trigger guard and
// a grooved pistol grip; at the right a skeleton stock of two struts ending in a butt plate.
namespace ferrow::render::icons {
namespace {

constexpr Rgba kViperPolymer = 0xff423c3c;       // receiver, magazine and grip faces
constexpr Rgba kViperPolymerLight = 0xff605858;  // their lighter strips
constexpr Rgba kViperPolymerDark = 0xff262020;   // their darker strips, the seam, the base plate strip

constexpr auto kViperDrawing = std::to_array<IconFill>({
    {8, 38, 32, 14, kWeaponOutline},      // barrel outline
    {10, 40, 28, 10, kWeaponBody},        // barrel face
    {10, 40, 28, 2, kWeaponLight},        // barrel top strip
    {10, 48, 28, 2, kWeaponShade},        // barrel bottom strip
    {8, 38, 4, 14, kWeaponOutline},       // muzzle cap outline
    {10, 40, 2, 10, kWeaponDark},         // muzzle bore
    {38, 30, 64, 32, kWeaponOutline},     // receiver outline
    {40, 32, 60, 28, kViperPolymer},      // receiver face
    {40, 32, 60, 2, kViperPolymerLight},  // receiver top strip
    {40, 58, 60, 2, kViperPolymerDark},   // receiver bottom strip
    {42, 46, 56, 2, kViperPolymerDark},   // receiver seam
    {46, 24, 50, 6, kWeaponOutline},      // top rail outline
    {48, 26, 46, 2, kWeaponShade},        // top rail face
    {54, 18, 22, 8, kWeaponOutline},      // sight outline
    {56, 20, 18, 4, kWeaponDark},         // sight face
    {56, 20, 18, 2, kWeaponBody},         // sight top strip
    {48, 62, 18, 4, kWeaponOutline},      // magazine well
    {46, 66, 18, 28, kWeaponOutline},     // magazine outline
    {48, 68, 14, 24, kViperPolymer},      // magazine face
    {48, 68, 2, 24, kViperPolymerLight},  // magazine left strip
    {60, 68, 2, 24, kViperPolymerDark},   // magazine right strip
    {44, 90, 22, 4, kWeaponOutline},      // base plate outline
    {46, 92, 18, 2, kViperPolymerDark},   // base plate strip
    {70, 62, 16, 12, kWeaponOutline},     // trigger guard outline
    {72, 64, 12, 8, kWeaponDark},         // trigger guard opening
    {86, 62, 16, 28, kWeaponOutline},     // pistol grip outline
    {88, 64, 12, 24, kViperPolymer},      // pistol grip face
    {88, 64, 2, 24, kViperPolymerLight},  // pistol grip left strip
    {98, 64, 2, 24, kViperPolymerDark},   // pistol grip right strip
    {90, 72, 8, 2, kWeaponOutline},       // pistol grip upper groove
    {90, 80, 8, 2, kWeaponOutline},       // pistol grip lower groove
    {102, 32, 18, 6, kWeaponOutline},     // upper stock strut outline
    {104, 34, 14, 2, kWeaponLight},       // upper stock strut line
    {102, 42, 18, 6, kWeaponOutline},     // lower stock strut outline
    {104, 44, 14, 2, kWeaponShade},       // lower stock strut line
    {118, 30, 4, 20, kWeaponOutline},     // butt plate outline
    {118, 32, 2, 16, kWeaponShade},       // butt plate strip
});

}  // namespace

std::span<const IconFill> weapon_viper_icon_drawing() {
  return kViperDrawing;
}

void paint_weapon_viper_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kViperDrawing);
}

}  // namespace ferrow::render::icons
