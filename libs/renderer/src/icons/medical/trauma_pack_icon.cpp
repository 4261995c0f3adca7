#include <array>

#include "ferrow/renderer/icons/armor_consumable_icons.hpp"

#include "icons/icon_ramps.hpp"

// The trauma pack icon, 64x64.
// A dark pouch seen from the front, filling most of the cell: a near-black outline two pixels thick around
// a dark grey face whose top and left edges are lighter and whose bottom and right edges are darker. Two
// small near-black tabs with khaki centres stand on its top edge. An orange band crosses its middle,
// bordered above and below by one-pixel near-black lines, with a near-black buckle shape at its centre. At
// the lower left sits a khaki tag with a short near-black stem below it; at the lower right, a hollow pale-
// blue square.
namespace ferrow::render::icons {
namespace {

// Near-black: the outline and the dark details.
constexpr Rgba kTraumaNearBlack = 0xff101010;
// Dark grey: the face.
constexpr Rgba kTraumaFace = 0xff2c2a2a;
// The lighter top and left edges.
constexpr Rgba kTraumaLightEdge = 0xff444040;
// The darker bottom and right edges.
constexpr Rgba kTraumaDarkEdge = 0xff080808;
// Orange: the band.
constexpr Rgba kTraumaBand = 0xff108aff;
// Khaki: the tab centres and the tag.
constexpr Rgba kTraumaKhaki = 0xff608a9a;
// Pale blue: the hollow square.
constexpr Rgba kTraumaSquare = 0xfffff0e0;

constexpr auto kTraumaPackDrawing = std::to_array<IconFill>({
    {6, 8, 52, 48, kTraumaNearBlack},   // pouch: outline
    {8, 10, 48, 44, kTraumaFace},       // pouch: face, inset 2
    {8, 10, 48, 2, kTraumaLightEdge},   // pouch: light top edge
    {8, 52, 48, 2, kTraumaDarkEdge},    // pouch: dark bottom edge
    {8, 10, 2, 44, kTraumaLightEdge},   // pouch: light left edge
    {54, 10, 2, 44, kTraumaDarkEdge},   // pouch: dark right edge
    {8, 28, 48, 8, kTraumaBand},        // band: orange
    {8, 28, 48, 1, kTraumaNearBlack},   // band: top line, one pixel tall
    {8, 35, 48, 1, kTraumaNearBlack},   // band: bottom line, one pixel tall
    {28, 29, 8, 2, kTraumaNearBlack},   // buckle: top bar
    {30, 31, 4, 2, kTraumaNearBlack},   // buckle: middle
    {28, 33, 2, 2, kTraumaNearBlack},   // buckle: lower left foot
    {34, 33, 2, 2, kTraumaNearBlack},   // buckle: lower right foot
    {16, 6, 8, 6, kTraumaNearBlack},    // left tab: near-black
    {18, 8, 4, 2, kTraumaKhaki},        // left tab: khaki centre
    {40, 6, 8, 6, kTraumaNearBlack},    // right tab: near-black
    {42, 8, 4, 2, kTraumaKhaki},        // right tab: khaki centre
    {42, 42, 10, 2, kTraumaSquare},     // square: top side
    {42, 42, 2, 8, kTraumaSquare},      // square: left side
    {50, 42, 2, 8, kTraumaSquare},      // square: right side
    {42, 48, 10, 2, kTraumaSquare},     // square: bottom side
    {14, 42, 10, 8, kTraumaNearBlack},  // tag: outline
    {15, 43, 8, 6, kTraumaKhaki},       // tag: khaki, inset 1
    {18, 48, 2, 4, kTraumaNearBlack},   // tag: stem
});

}  // namespace

std::span<const IconFill> trauma_pack_icon_drawing() {
  return kTraumaPackDrawing;
}

void paint_trauma_pack_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                            std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kTraumaPackDrawing);
}

}  // namespace ferrow::render::icons
