#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The medi-kit icon, 64x64.
// A light box seen from the front, centred in the cell, with a dark outline two pixels thick and a red
// cross in its middle. Inside the outline a white strip runs along the top and a grey strip along the
// bottom; down each side runs a grey strip closed above and below by a short dark notch.
namespace ferrow::render::icons {
namespace {

constexpr auto kMediKitDrawing = std::to_array<IconFill>({
    {8, 10, 48, 44, kIconOutline},    // box: outline
    {10, 12, 44, 40, kIconPaleGrey},  // box: light face, inset 2
    {10, 12, 44, 2, kIconWhite},      // box: white strip along the top
    {10, 50, 44, 2, kIconLightGrey},  // box: grey strip along the bottom
    {26, 20, 12, 24, kIconRed},       // cross: upright bar
    {20, 26, 24, 12, kIconRed},       // cross: crossbar
    {8, 16, 4, 32, kIconOutline},     // left side: dark thickening of the outline
    {10, 18, 2, 28, kIconLightGrey},  // left side: grey strip
    {52, 16, 4, 32, kIconOutline},    // right side: dark thickening of the outline
    {52, 18, 2, 28, kIconLightGrey},  // right side: grey strip
});

}  // namespace

std::span<const IconFill> medi_kit_icon_drawing() {
  return kMediKitDrawing;
}

void paint_medi_kit_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kMediKitDrawing);
}

}  // namespace ferrow::render::icons
