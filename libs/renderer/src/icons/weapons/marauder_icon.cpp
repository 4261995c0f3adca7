#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Marauder icon, a full-auto assault rifle, 192x128, muzzle to the left.
// A short barrel with a muzzle cap and a front sight post; a long receiver carrying a large box sight
// with a dark window, on two mounts and topped by a small knob; under the receiver the magazine and
// base plate, the trigger guard and the grip; a stock with a butt plate.
namespace ferrow::render::icons {
namespace {

constexpr auto kMarauderDrawing = std::to_array<IconFill>({
    {6, 54, 54, 10, kWeaponOutline},    // barrel: outline
    {8, 56, 50, 6, kWeaponBody},        // barrel: face
    {8, 56, 50, 2, kWeaponLight},       // barrel: top strip
    {8, 60, 50, 2, kWeaponShade},       // barrel: bottom strip
    {6, 52, 4, 14, kWeaponOutline},     // muzzle cap: outline
    {8, 54, 2, 10, kWeaponDark},        // muzzle cap: face
    {20, 40, 6, 14, kWeaponOutline},    // front sight: outline
    {22, 42, 2, 12, kWeaponBody},       // front sight: face
    {58, 48, 90, 26, kWeaponOutline},   // receiver: outline
    {60, 50, 86, 22, kWeaponBody},      // receiver: face
    {60, 50, 86, 2, kWeaponLight},      // receiver: top strip
    {60, 70, 86, 2, kWeaponShade},      // receiver: bottom strip
    {72, 22, 60, 26, kWeaponOutline},   // sight housing: outline
    {74, 24, 56, 22, kWeaponBody},      // sight housing: face
    {74, 24, 56, 2, kWeaponLight},      // sight housing: top strip
    {80, 30, 44, 14, kWeaponDark},      // sight housing: window
    {82, 32, 40, 10, kWeaponShade},     // sight housing: glass
    {72, 48, 4, 4, kWeaponOutline},     // sight mount: front
    {128, 48, 4, 4, kWeaponOutline},    // sight mount: rear
    {121, 16, 6, 6, kWeaponOutline},    // sight knob: outline
    {123, 18, 2, 2, kWeaponBody},       // sight knob: centre
    {84, 74, 16, 28, kWeaponOutline},   // magazine: outline
    {86, 76, 12, 24, kWeaponDark},      // magazine: face
    {86, 76, 2, 24, kWeaponBody},       // magazine: left strip
    {80, 100, 24, 4, kWeaponOutline},   // magazine base plate
    {106, 74, 14, 10, kWeaponOutline},  // trigger guard: outline
    {108, 76, 10, 6, kWeaponDark},      // trigger guard: face
    {122, 74, 14, 28, kWeaponOutline},  // grip: outline
    {124, 76, 10, 24, kWeaponBody},     // grip: face
    {124, 76, 2, 24, kWeaponLight},     // grip: left strip
    {132, 76, 2, 24, kWeaponShade},     // grip: right strip
    {148, 48, 38, 26, kWeaponOutline},  // stock: outline
    {150, 50, 34, 22, kWeaponBody},     // stock: face
    {150, 50, 34, 2, kWeaponLight},     // stock: top strip
    {150, 70, 34, 2, kWeaponShade},     // stock: bottom strip
    {184, 46, 4, 28, kWeaponOutline},   // butt plate: outline
    {184, 48, 2, 24, kWeaponShade},     // butt plate: strip
});

}  // namespace

std::span<const IconFill> weapon_marauder_icon_drawing() {
  return kMarauderDrawing;
}

void paint_weapon_marauder_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kMarauderDrawing);
}

}  // namespace ferrow::render::icons
