#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Nomad icon, a scoped precision rifle, 256x128, muzzle to the left.
// A long thin barrel with a muzzle cap and a shroud halfway along it; a box receiver; a long scope
// standing free above it, with a light front lens, a shaded rear lens and a turret; under the receiver
// the magazine and base plate, the trigger guard and the pistol grip; a stock with a cheek rest and a
// butt plate.
namespace ferrow::render::icons {
namespace {

constexpr auto kNomadDrawing = std::to_array<IconFill>({
    {8, 54, 110, 8, kWeaponOutline},     // barrel outline
    {10, 56, 106, 4, kWeaponBody},       // barrel face
    {10, 56, 106, 2, kWeaponLight},      // barrel top strip
    {8, 52, 6, 12, kWeaponOutline},      // muzzle cap outline
    {10, 54, 2, 8, kWeaponDark},         // muzzle bore
    {28, 50, 50, 14, kWeaponOutline},    // barrel shroud outline
    {30, 52, 46, 10, kWeaponBody},       // barrel shroud face
    {30, 52, 46, 2, kWeaponLight},       // barrel shroud top strip
    {30, 60, 46, 2, kWeaponShade},       // barrel shroud bottom strip
    {116, 48, 80, 24, kWeaponOutline},   // receiver outline
    {118, 50, 76, 20, kWeaponBody},      // receiver face
    {118, 50, 76, 2, kWeaponLight},      // receiver top strip
    {118, 68, 76, 2, kWeaponShade},      // receiver bottom strip
    {102, 30, 100, 14, kWeaponOutline},  // scope tube outline
    {104, 32, 96, 10, kWeaponDark},      // scope tube face
    {104, 32, 96, 2, kWeaponBody},       // scope tube top strip
    {98, 28, 8, 18, kWeaponOutline},     // front bell outline
    {100, 30, 4, 14, kWeaponLight},      // front lens
    {196, 28, 8, 18, kWeaponOutline},    // rear bell outline
    {198, 30, 4, 14, kWeaponShade},      // rear lens
    {146, 24, 8, 6, kWeaponOutline},     // turret outline
    {148, 26, 4, 2, kWeaponDark},        // turret cap
    {136, 72, 14, 24, kWeaponOutline},   // magazine outline
    {138, 74, 10, 20, kWeaponDark},      // magazine face
    {138, 74, 2, 20, kWeaponBody},       // magazine left strip
    {132, 94, 22, 4, kWeaponOutline},    // magazine base plate
    {154, 72, 14, 10, kWeaponOutline},   // trigger guard outline
    {156, 74, 10, 6, kWeaponDark},       // trigger guard opening
    {170, 72, 14, 24, kWeaponOutline},   // pistol grip outline
    {172, 74, 10, 20, kWeaponBody},      // pistol grip face
    {172, 74, 2, 20, kWeaponLight},      // pistol grip left strip
    {180, 74, 2, 20, kWeaponShade},      // pistol grip right strip
    {196, 48, 52, 24, kWeaponOutline},   // stock outline
    {198, 50, 48, 20, kWeaponBody},      // stock face
    {198, 50, 48, 2, kWeaponLight},      // stock top strip
    {198, 68, 48, 2, kWeaponShade},      // stock bottom strip
    {208, 42, 26, 8, kWeaponOutline},    // cheek rest outline
    {210, 44, 22, 4, kWeaponBody},       // cheek rest face
    {246, 48, 4, 24, kWeaponOutline},    // butt plate outline
    {246, 50, 2, 20, kWeaponShade},      // butt plate strip
});

}  // namespace

std::span<const IconFill> weapon_nomad_icon_drawing() {
  return kNomadDrawing;
}

void paint_weapon_nomad_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kNomadDrawing);
}

}  // namespace ferrow::render::icons
