#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The stim pack icon, 64x64.
// An upright syringe whose axis lies between columns 29 and 30, two pixels left of the cell's centre. From
// top to bottom: a wide dark top bar with a grey face in its lower half; a narrow dark neck with a light
// window; a tall barrel outlined in dark grey, light inside, with a white strip down its left side and
// along its top and a grey strip down its right side, its lower part filled red; below the barrel a narrow
// dark needle with a grey core.
namespace ferrow::render::icons {
namespace {

constexpr auto kStimPackDrawing = std::to_array<IconFill>({
    {22, 6, 16, 4, kIconOutline},     // top bar: outline
    {24, 8, 12, 2, kIconLightGrey},   // top bar: grey face, lower half
    {26, 10, 8, 10, kIconOutline},    // neck: outline
    {28, 12, 4, 6, kIconPaleGrey},    // neck: light window, inset 2
    {22, 20, 16, 28, kIconOutline},   // barrel: outline
    {24, 22, 12, 24, kIconPaleGrey},  // barrel: light inside, inset 2
    {24, 22, 2, 24, kIconWhite},      // barrel: white strip, left side
    {34, 22, 2, 24, kIconLightGrey},  // barrel: grey strip, right side
    {24, 22, 12, 2, kIconWhite},      // barrel: white strip, top
    {26, 32, 8, 14, kIconRed},        // barrel: red fill, lower part
    {28, 48, 4, 12, kIconOutline},    // needle: outline
    {29, 50, 2, 8, kIconLightGrey},   // needle: grey core
    {29, 58, 2, 2, kIconOutline},     // needle: dark tip
});

}  // namespace

std::span<const IconFill> stim_pack_icon_drawing() {
  return kStimPackDrawing;
}

void paint_stim_pack_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                          std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kStimPackDrawing);
}

}  // namespace ferrow::render::icons
