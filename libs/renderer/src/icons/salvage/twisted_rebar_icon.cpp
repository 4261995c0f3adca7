#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The twisted rebar icon, 64x128: covers columns 16-47, rows 8-117.
// A reddish-brown reinforcing bar is bent in a step: an upright in the upper left, a wide horizontal
// crosspiece in the middle and a second upright in the lower right; dark ribs cross both uprights, two
// dark grooves cross the crosspiece, and a small dark weld knot sits on the crosspiece's top edge beside
// the upper upright. The three bar segments share one recipe: an outline rectangle, the body inset by 2
// pixels on every side, a 2-pixel light strip along the body's left edge (uprights) or top edge
// (crosspiece), and a 2-pixel dark strip along the body's right edge (uprights) or bottom edge
// (crosspiece).
namespace ferrow::render::icons {
namespace {

constexpr auto kTwistedRebarDrawing = std::to_array<IconFill>({
    {16, 8, 14, 48, kSalvageOutline},     // upper upright
    {18, 10, 10, 44, kSalvageOxide},
    {18, 10, 2, 44, kSalvageOxideLight},
    {26, 10, 2, 44, kSalvageOxideDark},
    {16, 54, 32, 18, kSalvageOutline},    // crosspiece
    {18, 56, 28, 14, kSalvageOxide},
    {18, 56, 28, 2, kSalvageOxideLight},
    {18, 68, 28, 2, kSalvageOxideDark},
    {34, 70, 14, 48, kSalvageOutline},    // lower upright
    {36, 72, 10, 44, kSalvageOxide},
    {36, 72, 2, 44, kSalvageOxideLight},
    {44, 72, 2, 44, kSalvageOxideDark},
    {18, 16, 10, 2, kSalvageOxideDark},   // upper ribs, rib 1
    {18, 26, 10, 2, kSalvageOxideDark},   // rib 2
    {18, 36, 10, 2, kSalvageOxideDark},   // rib 3
    {18, 46, 10, 2, kSalvageOxideDark},   // rib 4
    {36, 78, 10, 2, kSalvageOxideDark},   // lower ribs, rib 1
    {36, 90, 10, 2, kSalvageOxideDark},   // rib 2
    {36, 102, 10, 2, kSalvageOxideDark},  // rib 3
    {36, 112, 10, 2, kSalvageOxideDark},  // rib 4
    {24, 60, 14, 2, kSalvageOxideDark},   // grooves
    {22, 64, 18, 2, kSalvageOxideDark},
    {30, 52, 6, 4, kSalvageOxideDark},    // weld knot
});

}  // namespace

std::span<const IconFill> salvage_twisted_rebar_icon_drawing() {
  return kTwistedRebarDrawing;
}

void paint_salvage_twisted_rebar_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kTwistedRebarDrawing);
}

}  // namespace ferrow::render::icons
