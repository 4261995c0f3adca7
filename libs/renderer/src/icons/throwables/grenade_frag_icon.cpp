#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The frag grenade icon, 64x64.
// A squat olive grenade body, 44 pixels wide and 38 tall with a two-pixel dark outline, standing on columns
// 10-53 and rows 18-55 of the cell. From top to bottom: at the top right a small outlined square ring with
// a light centre, and beside it, on its left, a narrow upright lever with a light stripe down its middle,
// both reaching up to row 8; left of the lever a wide cap with a dark face under a base-coloured top strip,
// standing on the body's top edge; the lever runs down past the cap through the body's top edge into the
// body; the body itself is lit by light strips along the top and down the left side of its inside, shaded
// by strips along the bottom and down the right side, and crossed at mid-height by a dark band four rows
// tall.
namespace ferrow::render::icons {
namespace {

constexpr auto kGrenadeFragDrawing = std::to_array<IconFill>({
    {10, 18, 44, 38, kThrowableOutline},   // body: outline (the whole body, filled in by the next rectangles)
    {12, 20, 40, 34, kThrowableBase},      // body: base, inset 2
    {12, 20, 40, 2, kThrowableHighlight},  // body: highlight strip along the top of the inside
    {12, 52, 40, 2, kThrowableShadow},     // body: shadow strip along the bottom of the inside
    {12, 20, 2, 34, kThrowableHighlight},  // body: highlight strip down the left side
    {50, 20, 2, 34, kThrowableShadow},     // body: shadow strip down the right side
    {12, 34, 40, 4, kThrowableDark},       // dark band across the body
    {20, 10, 24, 10, kThrowableOutline},   // cap: outline
    {22, 12, 20, 6, kThrowableDark},       // cap: dark face, inset 2
    {22, 12, 20, 2, kThrowableBase},       // cap: base strip along the top of the face
    {40, 8, 6, 16, kThrowableOutline},     // lever: outline
    {42, 10, 2, 12, kThrowableHighlight},  // lever: highlight stripe, inset 2
    {46, 8, 6, 6, kThrowableOutline},      // ring: outline
    {48, 10, 2, 2, kThrowableHighlight},   // ring: highlight centre, inset 2
});

}  // namespace

std::span<const IconFill> grenade_frag_icon_drawing() {
  return kGrenadeFragDrawing;
}

void paint_grenade_frag_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kGrenadeFragDrawing);
}

}  // namespace ferrow::render::icons
