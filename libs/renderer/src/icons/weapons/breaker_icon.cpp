#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Breaker icon, a close-quarters combat shotgun, 192x128, muzzle to the left.
// A wide barrel with a muzzle cap and a vented rib along its top; a grooved fore-end under it; a box
// receiver with an ejection port; under it a drum magazine with a hub, the trigger guard and the
// pistol grip; a stock, set apart from the receiver, ending in a butt plate.
namespace ferrow::render::icons {
namespace {

constexpr auto kBreakerDrawing = std::to_array<IconFill>({
    {6, 46, 70, 16, kWeaponOutline},    // barrel outline
    {8, 48, 66, 12, kWeaponBody},       // barrel face
    {8, 48, 66, 2, kWeaponLight},       // barrel top strip
    {8, 58, 66, 2, kWeaponShade},       // barrel bottom strip
    {16, 42, 50, 4, kWeaponOutline},    // rib outline
    {18, 43, 46, 2, kWeaponShade},      // rib face
    {22, 42, 2, 4, kWeaponDark},        // rib vent 1
    {30, 42, 2, 4, kWeaponDark},        // rib vent 2
    {38, 42, 2, 4, kWeaponDark},        // rib vent 3
    {46, 42, 2, 4, kWeaponDark},        // rib vent 4
    {54, 42, 2, 4, kWeaponDark},        // rib vent 5
    {62, 42, 2, 4, kWeaponDark},        // rib vent 6
    {6, 46, 6, 16, kWeaponOutline},     // muzzle cap outline
    {8, 48, 2, 12, kWeaponDark},        // muzzle cap face
    {34, 62, 30, 14, kWeaponOutline},   // fore-end outline
    {36, 64, 26, 10, kWeaponDark},      // fore-end face
    {36, 64, 26, 2, kWeaponBody},       // fore-end top strip
    {36, 72, 26, 2, kWeaponShade},      // fore-end bottom strip
    {42, 66, 2, 6, kWeaponOutline},     // fore-end groove 1
    {48, 66, 2, 6, kWeaponOutline},     // fore-end groove 2
    {54, 66, 2, 6, kWeaponOutline},     // fore-end groove 3
    {74, 44, 60, 24, kWeaponOutline},   // receiver outline
    {76, 46, 56, 20, kWeaponBody},      // receiver face
    {76, 46, 56, 2, kWeaponLight},      // receiver top strip
    {76, 64, 56, 2, kWeaponShade},      // receiver bottom strip
    {84, 54, 30, 8, kWeaponDark},       // ejection port
    {84, 68, 28, 4, kWeaponOutline},    // drum top band
    {80, 72, 36, 24, kWeaponOutline},   // drum outline
    {84, 96, 28, 4, kWeaponOutline},    // drum bottom band
    {82, 74, 32, 20, kWeaponBody},      // drum face
    {82, 74, 4, 20, kWeaponLight},      // drum left strip
    {110, 74, 4, 20, kWeaponShade},     // drum right strip
    {92, 80, 12, 8, kWeaponDark},       // drum hub
    {94, 82, 8, 4, kWeaponOutline},     // drum hub centre
    {116, 68, 14, 10, kWeaponOutline},  // trigger guard outline
    {118, 70, 10, 6, kWeaponDark},      // trigger guard opening
    {130, 68, 14, 24, kWeaponOutline},  // pistol grip outline
    {132, 70, 10, 20, kWeaponBody},     // pistol grip face
    {132, 70, 2, 20, kWeaponLight},     // pistol grip left strip
    {140, 70, 2, 20, kWeaponShade},     // pistol grip right strip
    {144, 46, 42, 22, kWeaponOutline},  // stock outline
    {146, 48, 38, 18, kWeaponBody},     // stock face
    {146, 48, 38, 2, kWeaponLight},     // stock top strip
    {146, 64, 38, 2, kWeaponShade},     // stock bottom strip
    {184, 44, 4, 26, kWeaponOutline},   // butt plate outline
    {184, 46, 2, 22, kWeaponShade},     // butt plate face
});

}  // namespace

std::span<const IconFill> weapon_breaker_icon_drawing() {
  return kBreakerDrawing;
}

void paint_weapon_breaker_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                               std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kBreakerDrawing);
}

}  // namespace ferrow::render::icons
