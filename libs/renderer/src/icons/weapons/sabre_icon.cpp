#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Sabre icon, a scoped battle rifle with wooden furniture, 256x128, muzzle to the left.
// A long thin barrel with a muzzle cap and a pinned wooden fore-end under it; a box receiver; a scope
// on two mounts with a light front lens, a shaded rear lens and a turret; under the receiver the
// magazine and base plate, the trigger guard and a wooden pistol grip; a wooden stock with a wooden
// cheek rest, ending in a butt plate.
namespace ferrow::render::icons {
namespace {

constexpr Rgba kSabreWood = 0xff28486a;       // the faces of the wooden parts
constexpr Rgba kSabreWoodLight = 0xff345c86;  // their lighter strips
constexpr Rgba kSabreWoodDark = 0xff1c3048;   // their darker strips and the fore-end pins

constexpr auto kSabreDrawing = std::to_array<IconFill>({
    {8, 54, 104, 8, kWeaponOutline},    // barrel outline
    {10, 56, 100, 4, kWeaponBody},      // barrel face
    {10, 56, 100, 2, kWeaponLight},     // barrel top strip
    {8, 52, 6, 12, kWeaponOutline},     // muzzle cap outline
    {10, 54, 2, 8, kWeaponDark},        // muzzle bore
    {26, 62, 68, 10, kWeaponOutline},   // fore-end outline
    {28, 64, 64, 6, kSabreWood},        // fore-end face
    {28, 64, 64, 2, kSabreWoodLight},   // fore-end top strip
    {28, 68, 64, 2, kSabreWoodDark},    // fore-end bottom strip
    {38, 66, 2, 2, kSabreWoodDark},     // first fore-end pin
    {58, 66, 2, 2, kSabreWoodDark},     // second fore-end pin
    {78, 66, 2, 2, kSabreWoodDark},     // third fore-end pin
    {108, 50, 90, 22, kWeaponOutline},  // receiver outline
    {110, 52, 86, 18, kWeaponBody},     // receiver face
    {110, 52, 86, 2, kWeaponLight},     // receiver top strip
    {110, 68, 86, 2, kWeaponShade},     // receiver bottom strip
    {118, 42, 6, 12, kWeaponOutline},   // front scope mount outline
    {120, 44, 2, 10, kWeaponDark},      // front scope mount face
    {188, 42, 6, 12, kWeaponOutline},   // rear scope mount outline
    {190, 44, 2, 10, kWeaponDark},      // rear scope mount face
    {110, 28, 92, 12, kWeaponOutline},  // scope tube outline
    {112, 30, 88, 8, kWeaponDark},      // scope tube face
    {112, 30, 88, 2, kWeaponBody},      // scope tube top strip
    {152, 22, 8, 6, kWeaponOutline},    // turret outline
    {154, 24, 4, 2, kWeaponDark},       // turret cap
    {106, 26, 8, 16, kWeaponOutline},   // front bell outline
    {108, 28, 4, 12, kWeaponLight},     // front lens
    {200, 26, 8, 16, kWeaponOutline},   // rear bell outline
    {202, 28, 4, 12, kWeaponShade},     // rear lens
    {124, 72, 14, 22, kWeaponOutline},  // magazine outline
    {126, 74, 10, 18, kWeaponDark},     // magazine face
    {126, 74, 2, 18, kWeaponBody},      // magazine left strip
    {120, 92, 22, 4, kWeaponOutline},   // magazine base plate
    {142, 72, 14, 10, kWeaponOutline},  // trigger guard outline
    {144, 74, 10, 6, kWeaponDark},      // trigger guard opening
    {158, 72, 14, 24, kWeaponOutline},  // pistol grip outline
    {160, 74, 10, 20, kSabreWood},      // pistol grip face
    {160, 74, 2, 20, kSabreWoodLight},  // pistol grip left strip
    {168, 74, 2, 20, kSabreWoodDark},   // pistol grip right strip
    {196, 50, 54, 24, kWeaponOutline},  // stock outline
    {198, 52, 50, 20, kSabreWood},      // stock face
    {198, 52, 50, 2, kSabreWoodLight},  // stock top strip
    {198, 70, 50, 2, kSabreWoodDark},   // stock bottom strip
    {206, 44, 30, 8, kWeaponOutline},   // cheek rest outline
    {208, 46, 26, 4, kSabreWood},       // cheek rest face
    {248, 48, 4, 26, kWeaponOutline},   // butt plate outline
    {248, 50, 2, 22, kWeaponShade},     // butt plate strip
});

}  // namespace

std::span<const IconFill> weapon_sabre_icon_drawing() {
  return kSabreDrawing;
}

void paint_weapon_sabre_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kSabreDrawing);
}

}  // namespace ferrow::render::icons
