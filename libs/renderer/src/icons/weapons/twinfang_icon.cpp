#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Twinfang icon, a double-barrel buckshot pistol, 128x64, muzzle to the left.
// Two stacked barrels closed by a muzzle block showing both bores, a top rib, a hinge block with its
// pin, the frame with a rear sight and a trigger guard with its trigger, and a grooved grip with a
// butt cap and lanyard hole.
namespace ferrow::render::icons {
namespace {

constexpr auto kTwinfangDrawing = std::to_array<IconFill>({
    {16, 16, 44, 12, kWeaponOutline},  // upper barrel outline
    {18, 18, 40, 8, kWeaponBody},      // upper barrel face
    {18, 18, 40, 2, kWeaponLight},     // upper barrel top strip
    {18, 24, 40, 2, kWeaponShade},     // upper barrel bottom strip
    {16, 32, 44, 12, kWeaponOutline},  // lower barrel outline
    {18, 34, 40, 8, kWeaponBody},      // lower barrel face
    {18, 34, 40, 2, kWeaponLight},     // lower barrel top strip
    {18, 40, 40, 2, kWeaponShade},     // lower barrel bottom strip
    {16, 28, 44, 4, kWeaponOutline},   // rib between the barrels
    {8, 16, 10, 28, kWeaponOutline},   // muzzle block outline
    {10, 18, 6, 2, kWeaponLight},      // muzzle block top strip
    {10, 20, 6, 6, kWeaponDark},       // upper bore
    {10, 36, 6, 6, kWeaponDark},       // lower bore
    {10, 40, 6, 2, kWeaponShade},      // muzzle block bottom strip
    {60, 14, 10, 34, kWeaponOutline},  // hinge block outline
    {62, 16, 6, 30, kWeaponBody},      // hinge block face
    {62, 16, 6, 2, kWeaponLight},      // hinge block top strip
    {62, 44, 6, 2, kWeaponShade},      // hinge block bottom strip
    {64, 28, 4, 4, kWeaponDark},       // hinge pin
    {28, 14, 20, 2, kWeaponOutline},   // top rib
    {70, 18, 20, 26, kWeaponOutline},  // frame outline
    {72, 20, 16, 22, kWeaponBody},     // frame face
    {72, 20, 16, 2, kWeaponLight},     // frame top strip
    {72, 40, 16, 2, kWeaponShade},     // frame bottom strip
    {82, 12, 6, 6, kWeaponOutline},    // rear sight
    {84, 14, 2, 2, kWeaponLight},      // rear sight aperture
    {72, 44, 16, 10, kWeaponOutline},  // trigger guard outline
    {74, 46, 12, 6, kWeaponDark},      // trigger guard opening
    {78, 46, 2, 4, kWeaponOutline},    // trigger
    {88, 20, 18, 32, kWeaponOutline},  // grip outline
    {90, 22, 14, 28, kWeaponDark},     // grip face
    {90, 22, 2, 28, kWeaponBody},      // grip left strip
    {102, 22, 2, 28, kWeaponShade},    // grip right strip
    {90, 30, 14, 2, kWeaponOutline},   // grip groove, upper
    {90, 40, 14, 2, kWeaponOutline},   // grip groove, lower
    {92, 50, 10, 4, kWeaponOutline},   // butt cap
    {95, 51, 4, 2, kWeaponDark},       // lanyard hole
});

}  // namespace

std::span<const IconFill> weapon_twinfang_icon_drawing() {
  return kTwinfangDrawing;
}

void paint_weapon_twinfang_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kTwinfangDrawing);
}

}  // namespace ferrow::render::icons
