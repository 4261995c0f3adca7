#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The damaged data slate icon, 64x64: covers columns 10-53, rows 6-57.
// An upright dark blue slate with a lit top edge holds a blue screen in a dark bezel; the screen is
// crossed by a stepped crack from its upper left towards its lower right, two short dark cracks rise from
// its lower edge, and a light button sits below the screen.
namespace ferrow::render::icons {
namespace {

constexpr auto kDamagedDataSlateDrawing = std::to_array<IconFill>({
    {10, 6, 44, 52, kSalvageOutline},      // casing
    {12, 8, 40, 48, kSalvageCobaltDark},
    {12, 8, 40, 2, kSalvageCobaltLight},
    {16, 12, 32, 36, kSalvageOutline},     // bezel and screen
    {18, 14, 28, 32, kSalvageCobalt},
    {18, 14, 28, 2, kSalvageCobaltLight},
    {22, 18, 4, 2, kSalvageOutline},       // stepped crack
    {26, 20, 4, 2, kSalvageOutline},
    {30, 24, 4, 2, kSalvageOutline},
    {28, 28, 4, 2, kSalvageOutline},
    {32, 32, 4, 2, kSalvageOutline},
    {36, 36, 6, 2, kSalvageOutline},
    {20, 40, 2, 6, kSalvageOutline},       // short cracks
    {40, 42, 2, 4, kSalvageOutline},
    {28, 50, 8, 2, kSalvageCobaltLight},   // button
});

}  // namespace

std::span<const IconFill> salvage_damaged_data_slate_icon_drawing() {
  return kDamagedDataSlateDrawing;
}

void paint_salvage_damaged_data_slate_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kDamagedDataSlateDrawing);
}

}  // namespace ferrow::render::icons
