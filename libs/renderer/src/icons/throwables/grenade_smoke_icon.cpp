#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The smoke grenade icon, 64x64.
// An upright olive canister, 40 pixels wide and 46 tall, with a two-pixel dark outline, centred left to
// right in the cell. From top to bottom: a small square knob with a light face, standing on the top edge
// near the left and reaching six rows above it; under the top edge a dark strip framed by short outline
// stubs; the body, lit by a light strip down its left side and shaded by a strip down its right side,
// crossed at mid-height by a dark band; over the bottom edge a shaded strip framed by outline stubs.
namespace ferrow::render::icons {
namespace {

constexpr auto kGrenadeSmokeDrawing = std::to_array<IconFill>({
    {12, 12, 40, 46,
     kThrowableOutline},  // canister: outline (the whole canister, filled in by the next rectangles)
    {14, 14, 36, 42, kThrowableBase},      // canister: base, inset 2
    {14, 14, 36, 2, kThrowableHighlight},  // canister: highlight strip along the top of the inside
    {14, 54, 36, 2, kThrowableShadow},     // canister: shadow strip along the bottom of the inside
    {14, 14, 2, 42, kThrowableHighlight},  // canister: highlight strip down the left side
    {48, 14, 2, 42, kThrowableShadow},     // canister: shadow strip down the right side
    {16, 12, 32, 4, kThrowableOutline},    // top rim: outline
    {18, 14, 28, 2, kThrowableDark},       // top rim: dark strip
    {16, 6, 8, 8, kThrowableOutline},      // knob: outline
    {18, 8, 4, 4, kThrowableHighlight},    // knob: highlight face, inset 2
    {16, 32, 32, 4, kThrowableDark},       // dark band across the middle
    {16, 54, 32, 4, kThrowableOutline},    // bottom rim: outline
    {18, 54, 28, 2, kThrowableShadow},     // bottom rim: shadow strip
});

}  // namespace

std::span<const IconFill> grenade_smoke_icon_drawing() {
  return kGrenadeSmokeDrawing;
}

void paint_grenade_smoke_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                              std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kGrenadeSmokeDrawing);
}

}  // namespace ferrow::render::icons
