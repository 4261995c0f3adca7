#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"

// The polymer shreds icon, 64x64: covers columns 8-53, rows 10-51.
// Three upright olive polymer pieces of falling height stand side by side, each overlapping the one
// before it; each piece is outlined, lit along its top and left edges and shaded along its right edge.
// The first two pieces carry a small outlined tab with a dark fill on top, and a dark vertical slit
// marks each of them.
namespace ferrow::render::icons {
namespace {

constexpr std::uint16_t kTabHeight = 4;

// One piece; (x, y) is the top-left pixel of its outline, w x h the outline's size. The right strip
// comes last, so the body's top-right corner is dark.
constexpr std::array<IconFill, 5> piece(std::uint16_t x, std::uint16_t y, std::uint16_t w, std::uint16_t h) {
  const auto inner_x = static_cast<std::uint16_t>(x + 2), inner_y = static_cast<std::uint16_t>(y + 2);
  const auto inner_w = static_cast<std::uint16_t>(w - 4), inner_h = static_cast<std::uint16_t>(h - 4);
  return {{
      {x, y, w, h, kSalvageOutline},
      {inner_x, inner_y, inner_w, inner_h, kSalvageOlive},
      {inner_x, inner_y, inner_w, 2, kSalvageOliveLight},
      {inner_x, inner_y, 2, inner_h, kSalvageOliveLight},
      {static_cast<std::uint16_t>(x + w - 4), inner_y, 2, inner_h, kSalvageOliveDark},
  }};
}

// One tab; (x, y) is the top-left pixel of its outline, w its width.
constexpr std::array<IconFill, 2> tab(std::uint16_t x, std::uint16_t y, std::uint16_t w) {
  return {{
      {x, y, w, kTabHeight, kSalvageOutline},
      {static_cast<std::uint16_t>(x + 2), static_cast<std::uint16_t>(y + 1),
       static_cast<std::uint16_t>(w - 4), 2, kSalvageOliveDark},
  }};
}

constexpr std::array<IconFill, 2> kSlits{{
    {18, 24, 2, 12, kSalvageOliveDark},  // in the first piece
    {30, 34, 2, 10, kSalvageOliveDark},  // in the second piece
}};

constexpr auto kPolymerShredsDrawing =
    join_fills(piece(8, 12, 20, 40), tab(14, 10, 10), piece(24, 20, 20, 28), tab(28, 16, 12),
               piece(40, 30, 14, 22), kSlits);

}  // namespace

std::span<const IconFill> salvage_polymer_shreds_icon_drawing() {
  return kPolymerShredsDrawing;
}

void paint_salvage_polymer_shreds_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                                       std::uint64_t cell_y) {
  paint_fills(pixels, stride, cell_x, cell_y, kPolymerShredsDrawing);
}

}  // namespace ferrow::render::icons
