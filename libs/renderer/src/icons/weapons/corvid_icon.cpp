#include <array>

#include "ferrow/renderer/icons/weapon_icons.hpp"

#include "icons/weapons/weapon_palette.hpp"

// The Corvid icon, a heavy revolver, 128x64, muzzle to the left.
// A long barrel with a front sight; a large stepped cylinder with three chambers; a trigger guard
// under the cylinder; a grip at the right with a small block behind the cylinder above it.
namespace ferrow::render::icons {
namespace {

constexpr auto kCorvidDrawing = std::to_array<IconFill>({
    {6, 22, 38, 12, kWeaponOutline},   // barrel outline
    {8, 24, 34, 8, kWeaponBody},       // barrel face
    {8, 24, 34, 2, kWeaponLight},      // barrel top strip
    {8, 30, 34, 2, kWeaponShade},      // barrel bottom strip
    {6, 22, 4, 12, kWeaponOutline},    // muzzle cap outline
    {8, 24, 2, 8, kWeaponDark},        // muzzle bore
    {16, 18, 4, 4, kWeaponOutline},    // front sight
    {48, 12, 28, 4, kWeaponOutline},   // cylinder outline, top step
    {44, 16, 36, 4, kWeaponOutline},   // cylinder outline, upper step
    {42, 20, 40, 20, kWeaponOutline},  // cylinder outline, middle
    {44, 40, 36, 4, kWeaponOutline},   // cylinder outline, lower step
    {48, 44, 28, 4, kWeaponOutline},   // cylinder outline, bottom step
    {50, 14, 24, 2, kWeaponBody},      // cylinder face, top band
    {46, 18, 32, 2, kWeaponBody},      // cylinder face, second band
    {44, 22, 36, 16, kWeaponBody},     // cylinder face, middle band
    {46, 38, 32, 2, kWeaponBody},      // cylinder face, fourth band
    {50, 42, 24, 2, kWeaponBody},      // cylinder face, fifth band
    {50, 14, 24, 2, kWeaponLight},     // cylinder light, top band
    {46, 18, 20, 2, kWeaponLight},     // cylinder light, second band (left part)
    {44, 22, 4, 10, kWeaponLight},     // cylinder light, middle band left strip
    {58, 38, 20, 2, kWeaponShade},     // cylinder shade, fourth band (right part)
    {50, 42, 24, 2, kWeaponShade},     // cylinder shade, fifth band
    {76, 22, 4, 14, kWeaponShade},     // cylinder shade, middle band right strip
    {52, 24, 4, 4, kWeaponDark},       // chamber, upper left
    {64, 24, 4, 4, kWeaponDark},       // chamber, upper right
    {58, 32, 4, 4, kWeaponDark},       // chamber, lower
    {56, 48, 16, 8, kWeaponOutline},   // trigger guard outline
    {58, 50, 12, 4, kWeaponDark},      // trigger guard opening
    {76, 40, 18, 22, kWeaponOutline},  // grip outline
    {78, 42, 14, 18, kWeaponDark},     // grip face
    {78, 42, 2, 18, kWeaponBody},      // grip left strip
    {90, 42, 2, 18, kWeaponShade},     // grip right strip
    {82, 36, 8, 4, kWeaponOutline},    // block behind the cylinder
});

}  // namespace

std::span<const IconFill> weapon_corvid_icon_drawing() {
  return kCorvidDrawing;
}

void paint_weapon_corvid_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kCorvidDrawing);
}

}  // namespace ferrow::render::icons
