#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Stinger icon, a light carbine, 192x128, muzzle to the left.
// A long barrel with a muzzle cap and a front sight post; a box receiver; a scope tube with a turret
// standing free above the receiver; under it the magazine and base plate, the trigger guard and the
// pistol grip; a solid stock ending in a butt plate.
namespace ferrow::render::icons {
namespace {

constexpr auto kStingerDrawing = std::to_array<IconFill>({
    {6, 50, 60, 12, kWeaponOutline},    // barrel outline
    {8, 52, 56, 8, kWeaponBody},        // barrel face
    {8, 52, 56, 2, kWeaponLight},       // barrel top strip
    {8, 58, 56, 2, kWeaponShade},       // barrel bottom strip
    {6, 52, 6, 8, kWeaponOutline},      // muzzle cap outline
    {8, 54, 2, 4, kWeaponDark},         // muzzle cap face
    {20, 44, 4, 6, kWeaponOutline},     // front sight post
    {64, 44, 70, 26, kWeaponOutline},   // receiver outline
    {66, 46, 66, 22, kWeaponBody},      // receiver face
    {66, 46, 66, 2, kWeaponLight},      // receiver top strip
    {66, 66, 66, 2, kWeaponShade},      // receiver bottom strip
    {74, 30, 52, 6, kWeaponOutline},    // scope tube outline
    {76, 32, 48, 2, kWeaponShade},      // scope tube face
    {88, 22, 24, 8, kWeaponOutline},    // turret outline
    {90, 24, 20, 4, kWeaponDark},       // turret face
    {90, 24, 20, 2, kWeaponBody},       // turret top strip
    {78, 70, 14, 26, kWeaponOutline},   // magazine outline
    {80, 72, 10, 22, kWeaponDark},      // magazine face
    {80, 72, 2, 22, kWeaponBody},       // magazine left strip
    {76, 94, 18, 4, kWeaponOutline},    // magazine base plate
    {96, 70, 16, 10, kWeaponOutline},   // trigger guard outline
    {98, 72, 12, 6, kWeaponDark},       // trigger guard opening
    {114, 70, 14, 24, kWeaponOutline},  // pistol grip outline
    {116, 72, 10, 20, kWeaponBody},     // pistol grip face
    {116, 72, 2, 20, kWeaponLight},     // pistol grip left strip
    {124, 72, 2, 20, kWeaponShade},     // pistol grip right strip
    {134, 46, 48, 20, kWeaponOutline},  // stock outline
    {136, 48, 44, 16, kWeaponBody},     // stock face
    {136, 48, 44, 2, kWeaponLight},     // stock top strip
    {136, 62, 44, 2, kWeaponShade},     // stock bottom strip
    {180, 46, 4, 20, kWeaponOutline},   // butt plate outline
    {180, 48, 2, 16, kWeaponShade},     // butt plate strip
});

}  // namespace

std::span<const IconFill> weapon_stinger_icon_drawing() {
  return kStingerDrawing;
}

void paint_weapon_stinger_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                               std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kStingerDrawing);
}

}  // namespace ferrow::render::icons
