#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The wraith shroud icon, 128x192.
// A tall, narrow steel-blue shroud seen from the front, built of stacked outlined shapes lit from the top
// left (light left and top edges, darker right and bottom edges). From top to bottom: a small cap; a hood
// with a black opening in a dark frame; a shoulder band, the widest shape; a long body crossed lengthwise
// by two thin shadow fold lines and a dark centre line, with three pale specks near its top; a narrower
// lower panel closed by a deep outline hem; and two small tabs under the hem. The shapes are mirrored about
// the cell's vertical centre line (a rectangle spanning columns a to b is matched by one spanning columns
// 127 - b to 127 - a, or is its own match), except the two fold lines and the three specks; the shading
// differs between the left and right sides.
namespace ferrow::render::icons {
namespace {

// The pale specks near the top of the body.
constexpr Rgba kWraithSpeck = 0xffe8d8c0;

constexpr auto kWraithShroudDrawing = std::to_array<IconFill>({
    {56, 4, 16, 6, kArmorOutline},      // cap: outline
    {58, 6, 12, 4, kArmorBase},         // cap: base, down to the cap's bottom row
    {58, 6, 12, 2, kArmorHighlight},    // cap: highlight, top 2 rows of the base
    {50, 10, 28, 22, kArmorOutline},    // hood: outline
    {52, 12, 24, 18, kArmorBase},       // hood: base, inset 2 pixels
    {52, 12, 2, 18, kArmorHighlight},   // hood: highlight, left 2 columns
    {74, 12, 2, 18, kArmorShadow},      // hood: shadow, right 2 columns
    {56, 18, 16, 12, kArmorDark},       // hood opening: dark frame, down to the hood's bottom outline
    {58, 20, 12, 8, kIconBlack},        // hood opening: black, inset 2 pixels
    {38, 32, 52, 12, kArmorOutline},    // shoulder band: outline
    {40, 34, 48, 8, kArmorBase},        // shoulder band: base, inset 2 pixels
    {40, 34, 48, 2, kArmorHighlight},   // shoulder band: highlight, top 2 rows
    {40, 40, 48, 2, kArmorShadow},      // shoulder band: shadow, bottom 2 rows
    {42, 44, 44, 100, kArmorOutline},   // body: outline
    {44, 46, 40, 96, kArmorBase},       // body: base, inset 2 pixels
    {44, 46, 2, 96, kArmorHighlight},   // body: highlight, left 2 columns
    {82, 46, 2, 96, kArmorShadow},      // body: shadow, right 2 columns
    {52, 50, 1, 86, kArmorShadow},      // body: left fold line, 1 pixel wide
    {74, 50, 1, 86, kArmorShadow},      // body: right fold line, 1 pixel wide
    {63, 50, 2, 86, kArmorDark},        // body: dark centre line
    {46, 144, 36, 34, kArmorOutline},   // lower panel: outline
    {48, 146, 32, 30, kArmorBase},      // lower panel: base, inset 2 pixels
    {48, 146, 2, 30, kArmorHighlight},  // lower panel: highlight, left 2 columns
    {78, 146, 2, 30, kArmorShadow},     // lower panel: shadow, right 2 columns
    {46, 178, 36, 4, kArmorOutline},    // hem: outline band below the lower panel
    {52, 182, 6, 4, kArmorOutline},     // left tab: outline
    {70, 182, 6, 4, kArmorOutline},     // right tab: outline
    {52, 182, 6, 2, kArmorShadow},      // left tab: shadow, top 2 rows
    {70, 182, 6, 2, kArmorShadow},      // right tab: shadow, top 2 rows
    {57, 54, 1, 1, kWraithSpeck},       // body: pale speck
    {69, 58, 1, 1, kWraithSpeck},       // body: pale speck
    {63, 66, 1, 1, kWraithSpeck},       // body: pale speck on the centre line
});

}  // namespace

std::span<const IconFill> armor_wraith_shroud_icon_drawing() {
  return kWraithShroudDrawing;
}

void paint_armor_wraith_shroud_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                    std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kWraithShroudDrawing);
}

}  // namespace ferrow::render::icons
