#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The vapor vest icon, 128x192.
// A steel-blue vest seen from the front, built of stacked outlined panels lit from the top left (light top
// and left edges, darker bottom and right edges). From top to bottom: a narrow dark collar with a black
// neck opening in the middle of its top edge, the two upper corner pixels of the opening cleared to full
// transparency; a wide shoulder band; a chest panel with a small dark flap hanging under each end of the
// shoulder band; a narrower lower panel closed by a shadowed hem; and a dark centre seam running down the
// chest and lower panels. Every shape is mirrored about the cell's vertical centre line (a rectangle
// spanning columns a to b is matched by one spanning columns 127 - b to 127 - a, or is its own match); only
// the shading differs between the left and right sides.
namespace ferrow::render::icons {
namespace {

constexpr auto kVaporVestDrawing = std::to_array<IconFill>({
    {48, 8, 32, 10, kArmorOutline},    // collar: outline
    {50, 10, 28, 6, kArmorDark},       // collar: dark fill, inset 2 pixels
    {50, 10, 28, 2, kArmorBase},       // collar: base stripe, top 2 rows of the fill
    {56, 8, 16, 6, kArmorOutline},     // neck opening: outline, over the middle of the collar's top edge
    {58, 10, 12, 4, kIconBlack},       // neck opening: black
    {58, 10, 1, 1, kIconCleared},      // neck opening: top-left corner pixel, fully transparent
    {69, 10, 1, 1, kIconCleared},      // neck opening: top-right corner pixel, fully transparent
    {30, 18, 68, 20, kArmorOutline},   // shoulder band: outline
    {32, 20, 64, 16, kArmorBase},      // shoulder band: base, inset 2 pixels
    {32, 20, 64, 2, kArmorHighlight},  // shoulder band: highlight, top 2 rows
    {32, 34, 64, 2, kArmorShadow},     // shoulder band: shadow, bottom 2 rows
    {34, 38, 60, 50, kArmorOutline},   // chest panel: outline
    {36, 40, 56, 46, kArmorBase},      // chest panel: base, inset 2 pixels
    {36, 40, 2, 46, kArmorHighlight},  // chest panel: highlight, left 2 columns
    {90, 40, 2, 46, kArmorShadow},     // chest panel: shadow, right 2 columns
    {36, 40, 56, 2, kArmorHighlight},  // chest panel: highlight, top 2 rows
    {40, 88, 48, 60, kArmorOutline},   // lower panel: outline
    {42, 90, 44, 56, kArmorBase},      // lower panel: base, inset 2 pixels
    {42, 90, 2, 56, kArmorHighlight},  // lower panel: highlight, left 2 columns
    {84, 90, 2, 56, kArmorShadow},     // lower panel: shadow, right 2 columns
    {40, 146, 48, 4,
     kArmorOutline},                 // hem: outline over the lower panel's bottom outline and 2 rows below it
    {42, 146, 44, 2, kArmorShadow},  // hem: shadow stripe
    {30, 36, 6, 16, kArmorOutline},  // left side flap: outline
    {32, 38, 4, 12, kArmorShadow},   // left side flap: shadow
    {92, 36, 6, 16, kArmorOutline},  // right side flap: outline
    {92, 38, 4, 12, kArmorShadow},   // right side flap: shadow
    {63, 42, 2, 100, kArmorDark},    // dark centre seam down the chest and lower panels
});

}  // namespace

std::span<const IconFill> armor_vapor_vest_icon_drawing() {
  return kVaporVestDrawing;
}

void paint_armor_vapor_vest_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                 std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kVaporVestDrawing);
}

}  // namespace ferrow::render::icons
