#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The citadel exo icon, 128x192.
// A massive, boxy steel-blue suit seen from the front, built of stacked outlined blocks, each lit from the
// top left (light top and left edges, darker bottom and right edges). From top to bottom: a head block with
// a dark horizontal slot; a collar bar; two broad shoulder plates with two dark bands each, of which only
// the outer ends show beside the chest; a chest plate divided by two vertical seams and one horizontal
// seam, with a small dark box in its upper middle; three stacked horizontal bands; and, widest of all, a
// lower plate with a centre seam, two dark vertical lines and one dark horizontal line.
namespace ferrow::render::icons {
namespace {

constexpr auto kCitadelExoDrawing = std::to_array<IconFill>({
    {44, 2, 40, 18, kArmorOutline},     // head block: outline
    {46, 4, 36, 14, kArmorBase},        // head block: base, inset 2 pixels
    {46, 4, 36, 2, kArmorHighlight},    // head block: highlight, top 2 rows
    {46, 16, 36, 2, kArmorShadow},      // head block: shadow, bottom 2 rows
    {50, 10, 28, 4, kArmorOutline},     // slot: outline on its top and sides
    {52, 12, 24, 2, kArmorDark},        // slot: dark
    {40, 20, 48, 10, kArmorOutline},    // collar: outline
    {42, 22, 44, 6, kArmorBase},        // collar: base
    {42, 22, 44, 2, kArmorHighlight},   // collar: highlight, top
    {2, 24, 44, 34, kArmorOutline},     // left shoulder plate: outline
    {4, 26, 40, 30, kArmorBase},        // left shoulder plate: base
    {4, 26, 40, 2, kArmorHighlight},    // left shoulder plate: highlight, top
    {4, 54, 40, 2, kArmorShadow},       // left shoulder plate: shadow, bottom
    {4, 36, 40, 2, kArmorDark},         // left shoulder plate: upper dark band
    {4, 46, 40, 2, kArmorDark},         // left shoulder plate: lower dark band
    {82, 24, 44, 34, kArmorOutline},    // right shoulder plate: outline
    {84, 26, 40, 30, kArmorBase},       // right shoulder plate: base
    {84, 26, 40, 2, kArmorHighlight},   // right shoulder plate: highlight, top
    {84, 54, 40, 2, kArmorShadow},      // right shoulder plate: shadow, bottom
    {84, 36, 40, 2, kArmorDark},        // right shoulder plate: upper dark band
    {84, 46, 40, 2, kArmorDark},        // right shoulder plate: lower dark band
    {14, 30, 100, 60, kArmorOutline},   // chest plate: outline
    {16, 32, 96, 56, kArmorBase},       // chest plate: base
    {16, 32, 96, 2, kArmorHighlight},   // chest plate: highlight, top
    {16, 86, 96, 2, kArmorShadow},      // chest plate: shadow, bottom
    {16, 32, 2, 56, kArmorHighlight},   // chest plate: highlight, left
    {110, 32, 2, 56, kArmorShadow},     // chest plate: shadow, right
    {48, 34, 2, 52, kArmorOutline},     // left vertical seam: line
    {78, 34, 2, 52, kArmorOutline},     // right vertical seam: line
    {50, 34, 2, 52, kArmorDark},        // left vertical seam: dark edge on its right
    {80, 34, 2, 52, kArmorDark},        // right vertical seam: dark edge on its right
    {18, 58, 92, 2, kArmorOutline},     // horizontal seam: line
    {18, 60, 92, 2, kArmorDark},        // horizontal seam: dark edge below it
    {60, 46, 12, 10, kArmorOutline},    // chest box: outline
    {62, 48, 8, 6, kArmorDark},         // chest box: dark inside
    {62, 48, 8, 2, kArmorHighlight},    // chest box: highlight, top
    {18, 90, 96, 14, kArmorOutline},    // upper band: outline
    {20, 92, 92, 10, kArmorBase},       // upper band: base
    {20, 92, 92, 2, kArmorHighlight},   // upper band: highlight, top
    {20, 100, 92, 2, kArmorShadow},     // upper band: shadow, bottom
    {18, 104, 96, 14, kArmorOutline},   // middle band: outline
    {20, 106, 92, 10, kArmorBase},      // middle band: base
    {20, 106, 92, 2, kArmorHighlight},  // middle band: highlight, top
    {20, 114, 92, 2, kArmorShadow},     // middle band: shadow, bottom
    {18, 118, 96, 14, kArmorOutline},   // lower band: outline
    {20, 120, 92, 10, kArmorBase},      // lower band: base
    {20, 120, 92, 2, kArmorHighlight},  // lower band: highlight, top
    {20, 128, 92, 2, kArmorShadow},     // lower band: shadow, bottom
    {6, 132, 116, 56, kArmorOutline},   // lower plate: outline
    {8, 134, 112, 52, kArmorBase},      // lower plate: base
    {8, 134, 2, 52, kArmorHighlight},   // lower plate: highlight, left
    {118, 134, 2, 52, kArmorShadow},    // lower plate: shadow, right
    {8, 184, 112, 2, kArmorShadow},     // lower plate: shadow, bottom
    {63, 134, 2, 50, kArmorOutline},    // lower plate: centre seam, line
    {65, 134, 2, 50, kArmorDark},       // lower plate: centre seam, dark edge on its right
    {32, 136, 2, 48, kArmorDark},       // lower plate: left dark line
    {94, 136, 2, 48, kArmorDark},       // lower plate: right dark line
    {10, 158, 110, 2, kArmorDark},      // lower plate: horizontal dark line
});

}  // namespace

std::span<const IconFill> armor_citadel_exo_icon_drawing() {
  return kCitadelExoDrawing;
}

void paint_armor_citadel_exo_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                  std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kCitadelExoDrawing);
}

}  // namespace ferrow::render::icons
