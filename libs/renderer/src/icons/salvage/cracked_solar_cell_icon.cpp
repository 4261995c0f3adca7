#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The cracked solar cell icon, 64x64: covers columns 8-55, rows 10-59.
// A blue solar panel, lit along its top and left edges and shaded along its bottom and right edges, is
// divided by thin dark lines into four columns and four rows of cells; a crack of seven short dark dashes
// runs stepwise from the upper left towards the lower right, and the panel stands on a dark stand of two
// legs and a foot bar.
namespace ferrow::render::icons {
namespace {

constexpr auto kCrackedSolarCellDrawing = std::to_array<IconFill>({
    {8, 10, 48, 44, kSalvageOutline},      // panel
    {10, 12, 44, 40, kSalvageCobalt},
    {10, 12, 44, 2, kSalvageCobaltLight},
    {10, 50, 44, 2, kSalvageCobaltDark},
    {10, 12, 2, 40, kSalvageCobaltLight},
    {52, 12, 2, 40, kSalvageCobaltDark},
    {22, 12, 1, 40, kSalvageCobaltDark},   // grid, line 1
    {32, 12, 1, 40, kSalvageCobaltDark},   // line 2
    {42, 12, 1, 40, kSalvageCobaltDark},   // line 3
    {10, 22, 44, 1, kSalvageCobaltDark},   // line 1
    {10, 32, 44, 1, kSalvageCobaltDark},   // line 2
    {10, 42, 44, 1, kSalvageCobaltDark},   // line 3
    {14, 18, 4, 2, kSalvageOutline},       // crack
    {18, 20, 4, 2, kSalvageOutline},
    {22, 24, 4, 2, kSalvageOutline},
    {26, 28, 6, 2, kSalvageOutline},
    {32, 34, 4, 2, kSalvageOutline},
    {36, 40, 4, 2, kSalvageOutline},
    {40, 44, 6, 2, kSalvageOutline},
    {22, 58, 28, 2, kSalvageOutline},      // stand
    {22, 54, 4, 4, kSalvageOutline},
    {46, 54, 4, 4, kSalvageOutline},
});

}  // namespace

std::span<const IconFill> salvage_cracked_solar_cell_icon_drawing() {
  return kCrackedSolarCellDrawing;
}

void paint_salvage_cracked_solar_cell_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kCrackedSolarCellDrawing);
}

}  // namespace ferrow::render::icons
