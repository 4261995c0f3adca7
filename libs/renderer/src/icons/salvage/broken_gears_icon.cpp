#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The broken gears icon, 64x128: covers columns 12-53, rows 6-119.
// Two grey gears stand one above the other, the upper one smaller; three short light bars lie stacked
// between them, and each gear carries a dark chipped notch (the upper one at its right edge, the lower
// one at its lower left).
namespace ferrow::render::icons {
namespace {

// The gears' anchors (the pixel corner at the gear's middle) relative to the cell, and half-sizes.
constexpr std::uint64_t kUpperGearX = 30, kUpperGearY = 24, kUpperGearHalf = 16;
constexpr std::uint64_t kLowerGearX = 34, kLowerGearY = 100, kLowerGearHalf = 18;

// Drawn after the upper gear: its notch and the bars.
constexpr auto kUpperNotchAndBars = std::to_array<IconFill>({
    {38, 18, 10, 4, kSalvageOutline},    // upper notch
    {40, 20, 6, 2, kSalvageGearDark},    //   its fill, no border at its bottom
    {20, 58, 24, 4, kSalvageOutline},    // bar 1
    {20, 64, 24, 4, kSalvageOutline},    // bar 2
    {20, 70, 24, 4, kSalvageOutline},    // bar 3
    {22, 59, 20, 2, kSalvageGearLight},  // bar 1 strip
    {22, 65, 20, 2, kSalvageGearLight},  // bar 2 strip
    {22, 71, 20, 2, kSalvageGearLight},  // bar 3 strip
});

// Drawn after the lower gear.
constexpr auto kLowerNotch = std::to_array<IconFill>({
    {16, 108, 6, 4, kSalvageOutline},   // lower notch
    {17, 109, 4, 2, kSalvageGearDark},  //   its fill, a 1-pixel border all round
});

}  // namespace

void paint_salvage_broken_gears_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                     std::uint64_t cell_y) {
  paint_gear(pixels, stride, saturating_add(cell_x, kUpperGearX), saturating_add(cell_y, kUpperGearY),
             kUpperGearHalf);
  paint_fills(pixels, stride, cell_x, cell_y, kUpperNotchAndBars);
  paint_gear(pixels, stride, saturating_add(cell_x, kLowerGearX), saturating_add(cell_y, kLowerGearY),
             kLowerGearHalf);
  paint_fills(pixels, stride, cell_x, cell_y, kLowerNotch);
}

}  // namespace ferrow::render::icons
