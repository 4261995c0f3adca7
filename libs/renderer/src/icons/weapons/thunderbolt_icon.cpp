#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Thunderbolt icon, a long scoped rifle on a bipod, 256x128, muzzle to the left.
// A long barrel with a thin top rail and a ported muzzle brake; a box receiver with a short post on
// top; a scope standing free above it with objective, eyepiece and turret; under the receiver the
// magazine and base plate, the trigger and the grip; a stock with a cheek rest and a butt plate that
// reaches the cell's right edge; a two-legged bipod with feet under the barrel.
namespace ferrow::render::icons {
namespace {

constexpr auto kThunderboltDrawing = std::to_array<IconFill>({
    {6, 44, 130, 14, kWeaponOutline},   // barrel: outline
    {8, 46, 126, 10, kWeaponBody},      // barrel: face
    {8, 46, 126, 2, kWeaponLight},      // barrel: top highlight
    {8, 54, 126, 2, kWeaponShade},      // barrel: bottom shade
    {6, 40, 12, 22, kWeaponOutline},    // muzzle brake: outline
    {8, 42, 8, 18, kWeaponDark},        // muzzle brake: face
    {8, 42, 8, 2, kWeaponBody},         // muzzle brake: top strip
    {10, 46, 4, 2, kWeaponOutline},     // muzzle brake: upper port
    {10, 52, 4, 2, kWeaponOutline},     // muzzle brake: lower port
    {18, 40, 118, 6, kWeaponOutline},   // top rail: outline
    {20, 42, 114, 2, kWeaponShade},     // top rail: groove
    {114, 34, 86, 36, kWeaponOutline},  // receiver: outline
    {116, 36, 82, 32, kWeaponBody},     // receiver: face
    {116, 36, 82, 2, kWeaponLight},     // receiver: top highlight
    {116, 66, 82, 2, kWeaponShade},     // receiver: bottom shade
    {174, 30, 6, 10, kWeaponOutline},   // receiver post: outline
    {176, 32, 2, 6, kWeaponLight},      // receiver post: face
    {98, 10, 114, 18, kWeaponOutline},  // scope tube: outline
    {100, 12, 110, 14, kWeaponDark},    // scope tube: face
    {100, 12, 110, 2, kWeaponBody},     // scope tube: top strip
    {92, 8, 10, 22, kWeaponOutline},    // objective: outline
    {94, 10, 6, 18, kWeaponLight},      // objective: lens
    {208, 8, 10, 22, kWeaponOutline},   // eyepiece: outline
    {210, 10, 6, 18, kWeaponShade},     // eyepiece: lens
    {142, 2, 10, 8, kWeaponOutline},    // turret: outline
    {144, 4, 6, 4, kWeaponDark},        // turret: face
    {128, 70, 22, 20, kWeaponOutline},  // magazine: outline
    {130, 72, 18, 16, kWeaponDark},     // magazine: face
    {130, 72, 2, 16, kWeaponBody},      // magazine: left strip
    {126, 88, 26, 4, kWeaponOutline},   // magazine base plate
    {154, 70, 16, 10, kWeaponOutline},  // trigger: outline
    {156, 72, 12, 6, kWeaponDark},      // trigger: face
    {170, 70, 18, 28, kWeaponOutline},  // grip: outline
    {172, 72, 14, 24, kWeaponBody},     // grip: face
    {172, 72, 2, 24, kWeaponLight},     // grip: left highlight
    {184, 72, 2, 24, kWeaponShade},     // grip: right shade
    {200, 36, 54, 30, kWeaponOutline},  // stock: outline
    {202, 38, 50, 26, kWeaponBody},     // stock: face
    {202, 38, 50, 2, kWeaponLight},     // stock: top highlight
    {202, 62, 50, 2, kWeaponShade},     // stock: bottom shade
    {214, 28, 30, 10, kWeaponOutline},  // cheek rest: outline
    {216, 30, 26, 6, kWeaponBody},      // cheek rest: face
    {252, 34, 4, 34, kWeaponOutline},   // butt plate: outline
    {252, 36, 2, 30, kWeaponShade},     // butt plate: strip
    {42, 58, 4, 48, kWeaponOutline},    // left bipod leg: outline
    {44, 60, 2, 44, kWeaponDark},       // left bipod leg: face
    {38, 102, 12, 4, kWeaponOutline},   // left bipod foot: outline
    {40, 102, 8, 2, kWeaponShade},      // left bipod foot: top strip
    {58, 58, 4, 48, kWeaponOutline},    // right bipod leg: outline
    {60, 60, 2, 44, kWeaponDark},       // right bipod leg: face
    {54, 102, 12, 4, kWeaponOutline},   // right bipod foot: outline
    {56, 102, 8, 2, kWeaponShade},      // right bipod foot: top strip
});

}  // namespace

std::span<const IconFill> weapon_thunderbolt_icon_drawing() {
  return kThunderboltDrawing;
}

void paint_weapon_thunderbolt_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kThunderboltDrawing);
}

}  // namespace ferrow::render::icons
