#pragma once

// Pictures drawn as a list of layers: each layer is a plain rectangle or a
// bordered box, painted in table order so later layers cover earlier ones.

#include <cstdint>
#include <span>

#include "ferrow/renderer/world_sheet/canvas.hpp"

namespace ferrow::render::world_sheet {

struct Shape {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  std::uint32_t border_width = 0;  // 0: a plain rectangle in `fill`
  Colour border = 0;
  Colour fill = 0;
};

// A plain rectangle (x, y, w, h).
[[nodiscard]] constexpr Shape rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                                   Colour colour) {
  return {x, y, w, h, 0, colour, colour};
}

// A bordered box (x, y, w, h) with a border t pixels thick.
[[nodiscard]] constexpr Shape box(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h,
                                  std::uint32_t t, Colour border, Colour fill) {
  return {x, y, w, h, t, border, fill};
}

inline void paint_shapes(SheetCanvas cell, std::span<const Shape> shapes) {
  for (const Shape& s : shapes) {
    if (s.border_width == 0) {
      cell.fill_rect(s.x, s.y, s.w, s.h, s.fill);
    } else {
      cell.fill_bordered_rect(s.x, s.y, s.w, s.h, s.border_width, s.border, s.fill);
    }
  }
}

}  // namespace ferrow::render::world_sheet
