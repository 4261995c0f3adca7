#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The hunter-seeker grenade icon, 64x64.
// An olive device centred on a square body, 32 by 32 pixels with a two-pixel dark outline, on columns 16-47
// and rows 14-45 of the cell. From top to bottom: a small cap, 16 wide and 8 tall with a light top strip,
// stands on the middle of the body's top edge; in the upper part of the body a dark panel holds a red
// horizontal slit; the body is lit along its top and down its left side and shaded down its right side,
// with no shaded strip along its bottom; two narrow dark-faced side pods cling to the lower flanks of the
// body and reach two rows below it; under the body hangs a foot, 20 wide and 10 tall, with a shaded rim
// around a dark face.
namespace ferrow::render::icons {
namespace {

constexpr auto kGrenadeHunterSeekerDrawing = std::to_array<IconFill>({
    {24, 6, 16, 8, kThrowableOutline},     // cap: outline
    {26, 8, 12, 4, kThrowableBase},        // cap: base, inset 2
    {26, 8, 12, 2, kThrowableHighlight},   // cap: highlight strip along the top of the inside
    {16, 14, 32, 32, kThrowableOutline},   // body: outline (the whole body, filled in by the next rectangles)
    {18, 16, 28, 28, kThrowableBase},      // body: base, inset 2
    {18, 16, 2, 28, kThrowableHighlight},  // body: highlight strip down the left side
    {44, 16, 2, 28, kThrowableShadow},     // body: shadow strip down the right side
    {18, 16, 28, 2, kThrowableHighlight},  // body: highlight strip along the top of the inside
    {24, 22, 16, 6, kThrowableDark},       // panel: dark
    {26, 24, 12, 2, kIconRed},             // panel: red slit, inset 2
    {10, 34, 8, 14, kThrowableOutline},    // left pod: outline
    {12, 36, 4, 10, kThrowableDark},       // left pod: dark face, inset 2
    {46, 34, 8, 14, kThrowableOutline},    // right pod: outline
    {48, 36, 4, 10, kThrowableDark},       // right pod: dark face, inset 2
    {22, 46, 20, 10, kThrowableOutline},   // foot: outline
    {24, 48, 16, 6, kThrowableShadow},     // foot: shadow, inset 2
    {26, 50, 12, 4, kThrowableDark},       // foot: dark face
});

}  // namespace

std::span<const IconFill> grenade_hunter_seeker_icon_drawing() {
  return kGrenadeHunterSeekerDrawing;
}

void paint_grenade_hunter_seeker_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                      std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kGrenadeHunterSeekerDrawing);
}

}  // namespace ferrow::render::icons
