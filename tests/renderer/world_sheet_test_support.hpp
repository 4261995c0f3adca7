#pragma once

#include <cstdint>
#include <vector>

#include "ferrow/renderer/world_sheet/canvas.hpp"
#include "ferrow/renderer/world_sheet/cells.hpp"
#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"

namespace ferrow::render::world_sheet::test {

// The fully painted sheet, painted once for the whole test program.
inline const WorldSpriteSheet& painted_sheet() {
  static const WorldSpriteSheet sheet = paint_world_sprite_sheet();
  return sheet;
}

// Pixel (x, y) of a whole-sheet buffer; 0xdeadbeef marks a probe off the sheet.
inline Colour pixel(const std::vector<std::uint8_t>& pixels, std::uint32_t x, std::uint32_t y) {
  return sheet_pixel(pixels, x, y).value_or(0xdeadbeef);
}

// How many pixels differ between two cells of the same size.
inline int count_differences(const std::vector<std::uint8_t>& pixels, SheetCell a, SheetCell b) {
  int differences = 0;
  for (std::uint32_t j = 0; j < a.h; ++j) {
    for (std::uint32_t i = 0; i < a.w; ++i) {
      if (pixel(pixels, a.x + i, a.y + j) != pixel(pixels, b.x + i, b.y + j)) ++differences;
    }
  }
  return differences;
}

}  // namespace ferrow::render::world_sheet::test
