#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The incendiary grenade icon, 64x64.
// A squat olive canister, 44 pixels wide and 40 tall with a two-pixel dark outline, standing on columns
// 10-53 and rows 16-55 of the cell. From top to bottom: a small orange fuse light with a bright centre,
// without an outline, on rows 6-11; under it a cap with a dark face standing on the canister's top edge;
// right of the cap a narrow upright lever with a light stripe down its middle, reaching up to row 8 and
// running down through the canister's top edge; the canister itself, lit by a strip along the top of its
// inside, shaded by a strip along the bottom, and crossed at mid-height by a wide orange band eight rows
// tall.
namespace ferrow::render::icons {
namespace {

// Bright orange: the centre of the fuse light.
constexpr Rgba kIncendiaryFuseCentre = 0xff3388ff;

constexpr auto kGrenadeIncendiaryDrawing = std::to_array<IconFill>({
    {10, 16, 44, 40,
     kThrowableOutline},  // canister: outline (the whole canister, filled in by the next rectangles)
    {12, 18, 40, 36, kThrowableBase},      // canister: base, inset 2
    {12, 18, 40, 2, kThrowableHighlight},  // canister: highlight strip along the top of the inside
    {12, 52, 40, 2, kThrowableShadow},     // canister: shadow strip along the bottom of the inside
    {12, 30, 40, 8, kIconOrange},          // orange band across the canister
    {22, 10, 20, 8, kThrowableOutline},    // cap: outline
    {24, 12, 16, 4, kThrowableDark},       // cap: dark face, inset 2
    {40, 8, 6, 14, kThrowableOutline},     // lever: outline
    {42, 10, 2, 10, kThrowableHighlight},  // lever: highlight stripe, inset 2
    {28, 6, 8, 6, kIconOrange},            // fuse light: orange
    {30, 6, 4, 4, kIncendiaryFuseCentre},  // fuse light: bright centre
});

}  // namespace

std::span<const IconFill> grenade_incendiary_icon_drawing() {
  return kGrenadeIncendiaryDrawing;
}

void paint_grenade_incendiary_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kGrenadeIncendiaryDrawing);
}

}  // namespace ferrow::render::icons
