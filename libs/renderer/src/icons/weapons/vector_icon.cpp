#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Vector icon, a burst-fire rifle, 192x128, muzzle to the left.
// A thin barrel with a muzzle cap; a long receiver with a top rail and a sight standing on the rail;
// under it the magazine with its catch and base plate, the trigger guard and the grip; a stock ending
// in a butt plate.
namespace ferrow::render::icons {
namespace {

constexpr auto kVectorDrawing = std::to_array<IconFill>({
    {6, 50, 50, 10, kWeaponOutline},    // barrel outline
    {8, 52, 46, 6, kWeaponBody},        // barrel
    {8, 52, 46, 2, kWeaponLight},       // barrel highlight
    {6, 48, 8, 14, kWeaponOutline},     // muzzle cap outline
    {8, 50, 4, 10, kWeaponDark},        // muzzle cap
    {54, 42, 80, 8, kWeaponOutline},    // top rail outline
    {56, 44, 76, 4, kWeaponShade},      // top rail
    {56, 44, 76, 2, kWeaponBody},       // top rail highlight
    {74, 28, 26, 14, kWeaponOutline},   // sight outline
    {76, 30, 22, 10, kWeaponDark},      // sight housing
    {76, 30, 22, 2, kWeaponBody},       // sight highlight
    {84, 34, 6, 4, kWeaponLight},       // sight lens
    {54, 48, 80, 22, kWeaponOutline},   // receiver outline
    {56, 50, 76, 18, kWeaponBody},      // receiver
    {56, 50, 76, 2, kWeaponLight},      // receiver highlight
    {56, 66, 76, 2, kWeaponShade},      // receiver shadow
    {64, 70, 16, 24, kWeaponOutline},   // magazine outline
    {62, 72, 16, 4, kWeaponOutline},    // magazine catch
    {66, 72, 10, 20, kWeaponDark},      // magazine
    {66, 72, 2, 20, kWeaponBody},       // magazine highlight
    {60, 94, 22, 4, kWeaponOutline},    // magazine base plate
    {88, 70, 14, 8, kWeaponOutline},    // trigger guard outline
    {90, 72, 10, 4, kWeaponDark},       // trigger guard
    {102, 70, 16, 26, kWeaponOutline},  // grip outline
    {104, 72, 12, 22, kWeaponBody},     // grip
    {104, 72, 2, 22, kWeaponLight},     // grip highlight
    {114, 72, 2, 22, kWeaponShade},     // grip shadow
    {134, 46, 50, 24, kWeaponOutline},  // stock outline
    {136, 48, 46, 20, kWeaponBody},     // stock
    {136, 48, 46, 2, kWeaponLight},     // stock highlight
    {136, 66, 46, 2, kWeaponShade},     // stock shadow
    {182, 48, 4, 20, kWeaponOutline},   // butt plate outline
    {182, 50, 2, 16, kWeaponShade},     // butt plate
});

}  // namespace

std::span<const IconFill> weapon_vector_icon_drawing() {
  return kVectorDrawing;
}

void paint_weapon_vector_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kVectorDrawing);
}

}  // namespace ferrow::render::icons
