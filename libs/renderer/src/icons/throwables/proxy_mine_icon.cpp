#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The proximity mine icon, 64x64.
// An olive, box-shaped device on two legs with an upright rod on top, mirror-symmetric about the line
// between columns 31 and 32, on columns 6-57 and rows 6-57 of the cell. From top to bottom: a small
// outlined cap with a red light, on rows 6-9; a thin shaded rod in a narrow outline running down from the
// cap to the body; the body, a wide box 52 by 24 pixels with a two-pixel dark outline, whose top carries a
// plate in the outline colour with a dark strip along it and whose front holds a dark panel framing a red
// window; its inside shows highlight only at the two ends of its top two rows and is shaded along its
// bottom; under the body, two outlined legs with dark faces.
namespace ferrow::render::icons {
namespace {

constexpr auto kProxyMineDrawing = std::to_array<IconFill>({
    {30, 6, 4, 14, kThrowableOutline},    // rod: outline, from the top of the cap down to the body
    {31, 8, 2, 10, kThrowableShadow},     // rod: shadow, one pixel in from each side
    {28, 6, 8, 4, kThrowableOutline},     // cap: outline
    {30, 8, 4, 2, kIconRed},              // cap: red light
    {6, 20, 52, 24, kThrowableOutline},   // body: outline (the whole body, filled in by the next rectangles)
    {8, 22, 48, 20, kThrowableBase},      // body: base, inset 2
    {8, 22, 48, 2, kThrowableHighlight},  // body: highlight strip along the top of the inside
    {8, 40, 48, 2, kThrowableShadow},     // body: shadow strip along the bottom of the inside
    {24, 28, 16, 8, kThrowableDark},      // panel: dark
    {26, 30, 12, 4, kIconRed},            // panel: red window, inset 2
    {10, 20, 44, 4,
     kThrowableOutline},  // top plate: outline colour, over the body's top edge and the first two inside rows
    {12, 22, 40, 2, kThrowableDark},      // top plate: dark strip
    {14, 44, 10, 14, kThrowableOutline},  // left leg: outline
    {16, 46, 6, 10, kThrowableDark},      // left leg: dark face, inset 2
    {40, 44, 10, 14, kThrowableOutline},  // right leg: outline
    {42, 46, 6, 10, kThrowableDark},      // right leg: dark face, inset 2
});

}  // namespace

std::span<const IconFill> proxy_mine_icon_drawing() {
  return kProxyMineDrawing;
}

void paint_proxy_mine_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                           std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kProxyMineDrawing);
}

}  // namespace ferrow::render::icons
