#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The flare grenade icon, 64x64.
// An upright olive cylinder, 32 pixels wide and 48 tall, with a two-pixel dark outline, centred left to
// right in the cell. From top to bottom: a small stem on the middle of the top edge, whose shaded core runs
// down through the top outline; an orange cap filling the top ten inside rows; the olive body with a light
// strip down its left side and a shadow strip down its right side; at the bottom a narrower foot, 24 pixels
// wide, that shows a dark recess and reaches two rows below the body.
namespace ferrow::render::icons {
namespace {

constexpr auto kGrenadeFlareDrawing = std::to_array<IconFill>({
    {16, 10, 32, 48,
     kThrowableOutline},  // cylinder: outline (the whole cylinder, filled in by the next rectangles)
    {18, 12, 28, 44, kThrowableBase},      // cylinder: base, inset 2
    {18, 12, 2, 44, kThrowableHighlight},  // cylinder: highlight strip down the left side
    {44, 12, 2, 44, kThrowableShadow},     // cylinder: shadow strip down the right side
    {18, 12, 28, 2, kThrowableHighlight},  // cylinder: highlight strip along the top of the inside
    {18, 12, 28, 10, kIconOrange},         // cap: orange, the top ten inside rows
    {20, 54, 24, 6, kThrowableOutline},    // foot: outline
    {22, 54, 20, 4, kThrowableDark},       // foot: dark recess
    {28, 6, 8, 6, kThrowableOutline},      // stem: outline
    {30, 8, 4, 4, kThrowableShadow},       // stem: shadow core
});

}  // namespace

std::span<const IconFill> grenade_flare_icon_drawing() {
  return kGrenadeFlareDrawing;
}

void paint_grenade_flare_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kGrenadeFlareDrawing);
}

}  // namespace ferrow::render::icons
