#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The bulwark plate icon, 128x192.
// A heavy suit of steel-blue plate armour seen from the front, built of stacked outlined plates, each lit
// from the top left (light top and left edges, darker bottom and right edges). From top to bottom: a wide
// collar with a black neck opening in the middle of its top edge, the two upper corner pixels of the
// opening cleared to full transparency; the short outer ends of two shoulder plates sticking out on both
// sides; a broad chest plate crossed by three dark horizontal lines and a dark centre seam, with a darker
// strip down each side; a slightly narrower abdomen plate with a dark belt across its top, a small buckle
// in the middle of the belt and one dark line lower down; a broad lower plate with a dark centre seam and
// one dark line, closed by a two-stripe rim; and a small plate with a centre seam hanging below the middle
// of the rim.
namespace ferrow::render::icons {
namespace {

constexpr auto kBulwarkPlateDrawing = std::to_array<IconFill>({
    {38, 4, 52, 16, kArmorOutline},     // collar: outline
    {40, 6, 48, 12, kArmorBase},        // collar: base, inset 2 pixels
    {40, 6, 48, 2, kArmorHighlight},    // collar: highlight, top 2 rows
    {40, 16, 48, 2, kArmorShadow},      // collar: shadow, bottom 2 rows
    {50, 4, 28, 8, kArmorOutline},      // neck opening: outline, over the middle of the collar's top edge
    {52, 6, 24, 6, kIconBlack},         // neck opening: black, inset 2 pixels
    {52, 6, 1, 1, kIconCleared},        // neck opening: top-left corner pixel, fully transparent
    {75, 6, 1, 1, kIconCleared},        // neck opening: top-right corner pixel, fully transparent
    {6, 18, 40, 24, kArmorOutline},     // left shoulder plate: outline
    {8, 20, 36, 20, kArmorBase},        // left shoulder plate: base
    {8, 20, 36, 2, kArmorHighlight},    // left shoulder plate: highlight, top
    {8, 38, 36, 2, kArmorShadow},       // left shoulder plate: shadow, bottom
    {8, 30, 36, 2, kArmorDark},         // left shoulder plate: dark band across the middle
    {82, 18, 40, 24, kArmorOutline},    // right shoulder plate: outline
    {84, 20, 36, 20, kArmorBase},       // right shoulder plate: base
    {84, 20, 36, 2, kArmorHighlight},   // right shoulder plate: highlight, top
    {84, 38, 36, 2, kArmorShadow},      // right shoulder plate: shadow, bottom
    {84, 30, 36, 2, kArmorDark},        // right shoulder plate: dark band across the middle
    {14, 20, 100, 50, kArmorOutline},   // chest plate: outline
    {16, 22, 96, 46, kArmorBase},       // chest plate: base
    {16, 22, 96, 2, kArmorHighlight},   // chest plate: highlight, top
    {16, 66, 96, 2, kArmorShadow},      // chest plate: shadow, bottom
    {16, 22, 2, 46, kArmorHighlight},   // chest plate: highlight, left
    {110, 22, 2, 46, kArmorShadow},     // chest plate: shadow, right
    {18, 34, 92, 2, kArmorDark},        // chest plate: upper dark line
    {18, 48, 92, 2, kArmorDark},        // chest plate: middle dark line
    {18, 60, 92, 2, kArmorDark},        // chest plate: lower dark line
    {63, 24, 2, 42, kArmorDark},        // chest plate: dark centre seam
    {16, 70, 96, 40, kArmorOutline},    // abdomen plate: outline
    {18, 72, 92, 36, kArmorBase},       // abdomen plate: base
    {18, 72, 2, 36, kArmorHighlight},   // abdomen plate: highlight, left
    {108, 72, 2, 36, kArmorShadow},     // abdomen plate: shadow, right
    {16, 70, 96, 6, kArmorOutline},     // belt: outline band over the abdomen plate's top 6 rows
    {18, 72, 92, 2, kArmorDark},        // belt: dark stripe
    {56, 72, 16, 6, kArmorOutline},     // buckle: outline
    {58, 74, 12, 2, kArmorHighlight},   // buckle: highlight bar
    {18, 90, 92, 2, kArmorDark},        // abdomen plate: dark line
    {14, 110, 100, 54, kArmorOutline},  // lower plate: outline
    {16, 112, 96, 50, kArmorBase},      // lower plate: base
    {16, 112, 2, 50, kArmorHighlight},  // lower plate: highlight, left
    {110, 112, 2, 50, kArmorShadow},    // lower plate: shadow, right
    {16, 160, 96, 2, kArmorShadow},     // lower plate: shadow, bottom
    {63, 112, 2, 48, kArmorDark},       // lower plate: dark centre seam
    {18, 136, 92, 2, kArmorDark},       // lower plate: dark line
    {14, 42, 6, 30, kArmorOutline},     // left side strip: outline
    {16, 44, 4, 26, kArmorShadow},      // left side strip: shadow
    {108, 42, 6, 30, kArmorOutline},    // right side strip: outline
    {108, 44, 4, 26, kArmorShadow},     // right side strip: shadow
    {14, 162, 100, 6, kArmorOutline},   // rim: outline
    {16, 164, 96, 2, kArmorShadow},     // rim: shadow stripe
    {40, 168, 48, 16, kArmorOutline},   // hanging plate: outline
    {42, 170, 44, 12, kArmorBase},      // hanging plate: base
    {42, 170, 44, 2, kArmorHighlight},  // hanging plate: highlight, top
    {42, 180, 44, 2, kArmorShadow},     // hanging plate: shadow, bottom
    {63, 170, 2, 10, kArmorDark},       // hanging plate: dark centre seam
});

}  // namespace

std::span<const IconFill> armor_bulwark_plate_icon_drawing() {
  return kBulwarkPlateDrawing;
}

void paint_armor_bulwark_plate_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                    std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kBulwarkPlateDrawing);
}

}  // namespace ferrow::render::icons
