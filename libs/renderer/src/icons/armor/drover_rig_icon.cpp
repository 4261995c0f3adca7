#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The drover rig icon, 128x192.
// A steel-blue armour rig seen from the front, lit from the top left (light top and left edges, darker
// bottom and right edges); its shapes are mirror-symmetric about the cell's vertical centre line, between
// columns 63 and 64. From top to bottom: a narrow collar bar with a black neck slot in the middle of its
// top edge; two shoulder pads, each with a small dark box, showing beside the top of the torso; the tall
// torso panel, crossed by two stepped diagonal lines of short dark dashes that meet in an X, with a dark
// chest box carrying a small square catch on its bottom edge; a dark belt across the torso with three
// square pouches hanging from it; and, below the torso, a separate lower panel split by a dark centre seam.
// Two side pieces in the shadow colour hang under the shoulder pads along the torso's flanks.
namespace ferrow::render::icons {
namespace {

constexpr auto kDroverRigDrawing = std::to_array<IconFill>({
    {46, 6, 36, 10, kArmorOutline},     // collar: outline
    {48, 8, 32, 6, kArmorBase},         // collar: base, inset 2 pixels
    {48, 8, 32, 2, kArmorHighlight},    // collar: highlight, top 2 rows
    {56, 6, 16, 6, kArmorOutline},      // neck slot: outline frame, over the middle of the collar's top edge
    {58, 8, 12, 4, kIconBlack},         // neck slot: black
    {18, 16, 26, 20, kArmorOutline},    // left shoulder pad: outline
    {20, 18, 22, 16, kArmorBase},       // left shoulder pad: base
    {20, 18, 22, 2, kArmorHighlight},   // left shoulder pad: highlight, top
    {20, 32, 22, 2, kArmorShadow},      // left shoulder pad: shadow, bottom
    {84, 16, 26, 20, kArmorOutline},    // right shoulder pad: outline
    {86, 18, 22, 16, kArmorBase},       // right shoulder pad: base
    {86, 18, 22, 2, kArmorHighlight},   // right shoulder pad: highlight, top
    {86, 32, 22, 2, kArmorShadow},      // right shoulder pad: shadow, bottom
    {22, 22, 12, 10, kArmorOutline},    // left pad box: outline
    {24, 24, 8, 6, kArmorDark},         // left pad box: dark face
    {24, 24, 8, 2, kArmorBase},         // left pad box: base strip, top
    {94, 22, 12, 10, kArmorOutline},    // right pad box: outline
    {96, 24, 8, 6, kArmorDark},         // right pad box: dark face
    {96, 24, 8, 2, kArmorBase},         // right pad box: base strip, top
    {28, 18, 72, 112, kArmorOutline},   // torso: outline
    {30, 20, 68, 108, kArmorBase},      // torso: base
    {30, 20, 2, 108, kArmorHighlight},  // torso: highlight, left
    {96, 20, 2, 108, kArmorShadow},     // torso: shadow, right
    {30, 20, 68, 2, kArmorHighlight},   // torso: highlight, top
    {30, 126, 68, 2, kArmorShadow},     // torso: shadow, bottom
    {34, 36, 2, 10, kArmorDark},        // X, falling line: dash 1
    {42, 46, 2, 12, kArmorDark},        // X, falling line: dash 2
    {52, 58, 2, 12, kArmorDark},        // X, falling line: dash 3
    {62, 70, 2, 12, kArmorDark},        // X, falling line: dash 4 (left half of the crossing)
    {72, 82, 2, 12, kArmorDark},        // X, falling line: dash 5
    {92, 36, 2, 10, kArmorDark},        // X, rising line: dash 1
    {84, 46, 2, 12, kArmorDark},        // X, rising line: dash 2
    {74, 58, 2, 12, kArmorDark},        // X, rising line: dash 3
    {64, 70, 2, 12, kArmorDark},        // X, rising line: dash 4 (right half of the crossing)
    {54, 82, 2, 12, kArmorDark},        // X, rising line: dash 5
    {50, 32, 28, 22, kArmorOutline},    // chest box: outline
    {52, 34, 24, 18, kArmorDark},       // chest box: dark face
    {52, 34, 24, 2, kArmorBase},        // chest box: base strip, top
    {52, 50, 24, 2, kArmorOutline},     // chest box: bottom edge thickened to 4 rows
    {62, 48, 4, 4, kArmorOutline},      // chest box: square catch on the bottom edge
    {28, 96, 72, 8, kArmorOutline},     // belt: outline
    {30, 98, 68, 4, kArmorDark},        // belt: dark band
    {32, 104, 16, 16, kArmorOutline},   // left pouch: outline
    {34, 106, 12, 12, kArmorDark},      // left pouch: dark face
    {34, 106, 12, 2, kArmorBase},       // left pouch: base strip, top (flap)
    {56, 104, 16, 16, kArmorOutline},   // middle pouch: outline
    {58, 106, 12, 12, kArmorDark},      // middle pouch: dark face
    {58, 106, 12, 2, kArmorBase},       // middle pouch: base strip, top (flap)
    {80, 104, 16, 16, kArmorOutline},   // right pouch: outline
    {82, 106, 12, 12, kArmorDark},      // right pouch: dark face
    {82, 106, 12, 2, kArmorBase},       // right pouch: base strip, top (flap)
    {32, 130, 64, 50, kArmorOutline},   // lower panel: outline
    {34, 132, 60, 46, kArmorBase},      // lower panel: base
    {34, 132, 2, 46, kArmorHighlight},  // lower panel: highlight, left
    {92, 132, 2, 46, kArmorShadow},     // lower panel: shadow, right
    {34, 176, 60, 2, kArmorShadow},     // lower panel: shadow, bottom
    {63, 132, 2, 44, kArmorDark},       // lower panel: dark centre seam
    {20, 36, 10, 20, kArmorOutline},    // left side piece: outline
    {22, 38, 8, 16, kArmorShadow},      // left side piece: shadow fill, reaching the outline box's right edge
    {98, 36, 10, 20, kArmorOutline},    // right side piece: outline
    {98, 38, 8, 16, kArmorShadow},      // right side piece: shadow fill, reaching the outline box's left edge
});

}  // namespace

std::span<const IconFill> armor_drover_rig_icon_drawing() {
  return kDroverRigDrawing;
}

void paint_armor_drover_rig_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                 std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kDroverRigDrawing);
}

}  // namespace ferrow::render::icons
