#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The bandage icon, 64x64.
// A long cream strip lying across the cell: a dark brown outline one pixel thick, a tan band along its
// lower part, and short black marks on both ends, two on each end with a gap between them. A small outlined
// tab, cream above and tan below, sits on the strip's top edge a little right of its middle, overlapping it
// by two rows. Three small red-brown stains of different sizes lie on the strip's face.
namespace ferrow::render::icons {
namespace {

// Dark brown: the one-pixel outline.
constexpr Rgba kBandageOutline = 0xff304a5a;
// Cream: the strip and the tab.
constexpr Rgba kBandageBody = 0xffb8d8e6;
// Tan: the band along the strip's lower part.
constexpr Rgba kBandageShade = 0xff82a6b8;
// Red-brown: the stains.
constexpr Rgba kBandageStain = 0xff1c3a7a;

constexpr auto kBandageDrawing = std::to_array<IconFill>({
    {6, 22, 52, 18, kBandageOutline},  // strip: outline (the whole strip, filled in by the next rectangles)
    {7, 23, 50, 16, kBandageBody},     // strip: cream body, inset 1 pixel
    {7, 36, 50, 2, kBandageShade},  // strip: tan band, with one cream row between it and the bottom outline
    {6, 22, 2, 4, kIconBlack},      // left end: upper mark
    {6, 32, 2, 8, kIconBlack},      // left end: lower mark
    {56, 22, 2, 8, kIconBlack},     // right end: upper mark
    {56, 36, 2, 4, kIconBlack},     // right end: lower mark
    {28, 18, 16, 6, kBandageOutline},  // tab: outline
    {29, 19, 14, 4, kBandageBody},     // tab: cream body, inset 1 pixel
    {29, 21, 14, 2, kBandageShade},    // tab: tan lower half
    {18, 26, 4, 3, kBandageStain},     // stain, left
    {40, 30, 5, 4, kBandageStain},     // stain, right of centre, lower
    {48, 24, 3, 3, kBandageStain},     // stain, right, upper
});

}  // namespace

std::span<const IconFill> bandage_icon_drawing() {
  return kBandageDrawing;
}

void paint_bandage_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kBandageDrawing);
}

}  // namespace ferrow::render::icons
