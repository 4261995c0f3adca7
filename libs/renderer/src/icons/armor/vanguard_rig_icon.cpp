#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The vanguard rig icon, 128x192.
// A steel-blue armour rig seen from the front, built of outlined plates lit from the top left (light top or
// left edges, darker bottom or right edges), and mirror-symmetric in shape about the cell's vertical centre
// line. From top to bottom: a collar with a black neck opening in the middle of its top edge, the two upper
// corner pixels of the opening cleared to full transparency; the outer ends of two shoulder pads on both
// sides; a broad chest plate divided into four panels by a dark cross, with a short shadow-coloured side
// piece hanging below each shoulder pad against the chest plate's side; a narrower abdomen plate with a
// dark belt band across its top, three dark pouches hanging from the belt, and a rim with a shadow stripe
// along its bottom; and a still narrower lower plate split by a dark centre seam.
namespace ferrow::render::icons {
namespace {

constexpr auto kVanguardRigDrawing = std::to_array<IconFill>({
    {42, 6, 44, 12, kArmorOutline},   // collar: outline
    {44, 8, 40, 8, kArmorBase},       // collar: base, inset 2 pixels
    {44, 8, 40, 2, kArmorHighlight},  // collar: highlight, top 2 rows
    {52, 6, 24, 6, kArmorOutline},    // neck opening: outline, over the middle of the collar's top edge
    {54, 8, 20, 4, kIconBlack},  // neck opening: black, 2 pixels in from the outline's top and sides, down to
                                 // its bottom row
    {54, 8, 1, 1, kIconCleared},       // neck opening: top-left corner pixel, fully transparent
    {73, 8, 1, 1, kIconCleared},       // neck opening: top-right corner pixel, fully transparent
    {12, 18, 30, 18, kArmorOutline},   // left shoulder pad: outline
    {14, 20, 26, 14, kArmorBase},      // left shoulder pad: base
    {14, 20, 26, 2, kArmorHighlight},  // left shoulder pad: highlight, top
    {14, 32, 26, 2, kArmorShadow},     // left shoulder pad: shadow, bottom
    {86, 18, 30, 18, kArmorOutline},   // right shoulder pad: outline
    {88, 20, 26, 14, kArmorBase},      // right shoulder pad: base
    {88, 20, 26, 2, kArmorHighlight},  // right shoulder pad: highlight, top
    {88, 32, 26, 2, kArmorShadow},     // right shoulder pad: shadow, bottom
    {24, 18, 80, 60, kArmorOutline},   // chest plate: outline
    {26, 20, 76, 56, kArmorBase},      // chest plate: base
    {26, 20, 76, 2, kArmorHighlight},  // chest plate: highlight, top
    {26, 74, 76, 2, kArmorShadow},     // chest plate: shadow, bottom
    {26, 20, 2, 56, kArmorHighlight},  // chest plate: highlight, left
    {100, 20, 2, 56, kArmorShadow},    // chest plate: shadow, right
    {63, 22, 2, 52, kArmorDark},       // chest plate: dark vertical centre seam
    {28, 48, 72, 2, kArmorDark},       // chest plate: dark horizontal seam
    {28, 78, 72, 50, kArmorOutline},   // abdomen plate: outline
    {30, 80, 68, 46, kArmorBase},      // abdomen plate: base
    {30, 80, 2, 46, kArmorHighlight},  // abdomen plate: highlight, left
    {96, 80, 2, 46, kArmorShadow},     // abdomen plate: shadow, right
    {28, 78, 72, 6, kArmorOutline},    // belt: outline band over the abdomen plate's top 6 rows
    {30, 80, 68, 2, kArmorDark},       // belt: dark stripe
    {32, 84, 14, 12, kArmorOutline},   // left pouch: outline
    {34, 86, 10, 8, kArmorDark},       // left pouch: dark fill
    {34, 86, 10, 2, kArmorBase},       // left pouch: base-coloured top 2 rows
    {56, 84, 16, 12, kArmorOutline},   // middle pouch: outline
    {58, 86, 12, 8, kArmorDark},       // middle pouch: dark fill
    {58, 86, 12, 2, kArmorBase},       // middle pouch: base-coloured top 2 rows
    {82, 84, 14, 12, kArmorOutline},   // right pouch: outline
    {84, 86, 10, 8, kArmorDark},       // right pouch: dark fill
    {84, 86, 10, 2, kArmorBase},       // right pouch: base-coloured top 2 rows
    {28, 126, 72, 4,
     kArmorOutline},  // rim: outline over the abdomen plate's bottom 2 rows and 2 rows below them
    {30, 126, 68, 2, kArmorShadow},     // rim: shadow stripe
    {16, 36, 10, 20, kArmorOutline},    // left side piece: outline
    {18, 38, 8, 16, kArmorShadow},      // left side piece: shadow fill, reaching the outline's right edge
    {102, 36, 10, 20, kArmorOutline},   // right side piece: outline
    {102, 38, 8, 16, kArmorShadow},     // right side piece: shadow fill, reaching the outline's left edge
    {34, 130, 60, 40, kArmorOutline},   // lower plate: outline
    {36, 132, 56, 36, kArmorBase},      // lower plate: base
    {36, 132, 2, 36, kArmorHighlight},  // lower plate: highlight, left
    {90, 132, 2, 36, kArmorShadow},     // lower plate: shadow, right
    {36, 166, 56, 2, kArmorShadow},     // lower plate: shadow, bottom
    {63, 132, 2, 34, kArmorDark},       // lower plate: dark centre seam
});

}  // namespace

std::span<const IconFill> armor_vanguard_rig_icon_drawing() {
  return kVanguardRigDrawing;
}

void paint_armor_vanguard_rig_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                   std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kVanguardRigDrawing);
}

}  // namespace ferrow::render::icons
