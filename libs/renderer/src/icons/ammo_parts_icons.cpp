/*
 * Paints the ammunition, armour-parts and weapon-parts icons as lists of solid rectangles handed
 * to paint_fills. Rectangle positions are relative to the icon's cell, and the caller supplies the
 * colours for body, light edge and dark edge. Rectangles in a list overlap, so their order
 * matters: outline first, then body, then edge shading and details. Only the ammunition icon
 * changes shape, with its box width; the other two have fixed geometry.
 */
#include "ferrow/renderer/icons/ammo_parts_icons.hpp"

#include <algorithm>
#include <array>

#include "icons/icon_ramps.hpp"

namespace ferrow::render::icons {
namespace {

// Shared by the outline and the cap; the body's rows are literals set against it, so the outline
// spans rows 10 to 53 and the body 12 to 51.
constexpr std::uint16_t kAmmoTop = 10;

// w - by, or 0 when the box is narrower than that.
constexpr std::uint16_t shrunk(std::uint16_t w, std::uint16_t by) {
  // The test keeps a negative difference from wrapping in the cast: 3 - 4 would become 65535.
  return w > by ? static_cast<std::uint16_t>(w - by) : std::uint16_t{0};
}

}  // namespace

void paint_ammo_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                     std::uint32_t box_width, std::optional<PackedRgb> tip, PackedRgb base, PackedRgb light,
                     PackedRgb dark) {
  // Clamping first keeps the subtraction that centres the box from going below zero.
  const auto w = static_cast<std::uint16_t>(std::min(box_width, kMaxAmmoBoxWidth));
  const auto left = static_cast<std::uint16_t>((kMaxAmmoBoxWidth - w) / 2);
  const auto at = [left](std::uint16_t dx) { return static_cast<std::uint16_t>(left + dx); };
  const Rgba body = opaque(base);
  const Rgba highlight = opaque(light);
  const Rgba shadow = opaque(dark);

  // With w = 20 the body covers left+2 to left+17 and the right shadow its last two columns,
  // left+16 and left+17.
  const auto box = std::to_array<IconFill>({
      {left, kAmmoTop, w, 44, kIconOutline},
      {at(2), 12, shrunk(w, 4), 40, body},
      {at(2), 12, shrunk(w, 4), 2, highlight},                               // top highlight
      {at(2), 12, 2, 40, highlight},                                         // left highlight
      {static_cast<std::uint16_t>(left + shrunk(w, 4)), 12, 2, 40, shadow},  // right shadow
      {at(2), 50, shrunk(w, 4), 2, shadow},                                  // bottom shadow
  });
  paint_fills(pixels, stride, cell_x, cell_y, box);
  // Goes between box and cap: the band covers the top highlight, and the cap then covers the
  // band's first two rows across its middle.
  if (tip.has_value()) {
    const IconFill band = {at(2), 12, shrunk(w, 4), 6, opaque(*tip)};  // sabot band
    paint_fills(pixels, stride, cell_x, cell_y, std::span(&band, 1));
  }
  const auto cap = std::to_array<IconFill>({
      {at(4), kAmmoTop, shrunk(w, 8), 4, kIconOutline},                        // cap band
      {static_cast<std::uint16_t>(left + w / 2 - 2), kAmmoTop, 4, 4, shadow},  // cap notch
  });
  paint_fills(pixels, stride, cell_x, cell_y, cap);
}

void paint_armor_parts_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                            std::uint64_t cell_y, PackedRgb base, PackedRgb light, PackedRgb dark) {
  const Rgba body = opaque(base);
  const Rgba highlight = opaque(light);
  const Rgba shadow = opaque(dark);
  const auto fills = std::to_array<IconFill>({
      {8, 8, 48, 36, kIconOutline},
      {10, 10, 44, 32, body},
      {10, 10, 44, 2, highlight},      // top highlight
      {10, 40, 44, 2, shadow},         // bottom shadow
      {10, 10, 2, 32, highlight},      // left highlight
      {52, 10, 2, 32, shadow},         // right shadow
      {12, 24, 40, 2, shadow},         // seam
      {14, 46, 36, 10, kIconOutline},  // strap bar
      {16, 48, 32, 6, body},
      {16, 48, 32, 2, highlight},
  });
  paint_fills(pixels, stride, cell_x, cell_y, fills);
}

void paint_weapon_parts_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y, PackedRgb base, PackedRgb light, PackedRgb dark) {
  const Rgba body = opaque(base);
  const Rgba highlight = opaque(light);
  const Rgba shadow = opaque(dark);
  // The grip starts at row 34, exactly where the receiver's outline ends, so the two join without
  // a gap.
  const auto fills = std::to_array<IconFill>({
      {6, 10, 52, 24, kIconOutline},  // receiver
      {8, 12, 48, 20, body},
      {8, 12, 48, 2, highlight},     // top highlight
      {8, 30, 48, 2, shadow},        // bottom shadow
      {6, 18, 10, 8, kIconOutline},  // block at the left end
      {8, 20, 6, 4, shadow},
      {36, 34, 10, 16, kIconOutline},  // grip
      {38, 36, 6, 12, shadow},
  });
  paint_fills(pixels, stride, cell_x, cell_y, fills);
}

}  // namespace ferrow::render::icons
