// The rock formation: four squat boulders, each tested pixel by pixel over
// the whole cell, then moss and two cracks.

#include <array>
#include <cmath>
#include <cstdint>

#include "ferrow/shared/saturating.hpp"

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::uint32_t kRockCellSize = 128;
constexpr Colour kOutline = 0xff3e4446;
constexpr int kOutlineWidth = 3;  // the outline is d = r .. r + 3
constexpr int kBandWidth = 4;     // the upper half's base-colour band is d = r - 4 .. r - 1

struct Boulder {
  int cx, cy, r;
  Colour base;
  Colour highlight;
};
constexpr std::array<Boulder, 4> kBoulders = {{
    {40, 80, 30, 0xff919ba0, 0xffa0aaaf},
    {88, 85, 26, 0xff879196, 0xff96a0a5},
    {64, 60, 34, 0xff9ba5aa, 0xffaab4b9},
    {56, 95, 22, 0xff828c91, 0xff919ba0},
}};

constexpr std::array kMossAndCracks = {
    rect(75, 55, 8, 5, 0xff4b785f),  rect(35, 70, 8, 5, 0xff4b785f),  rect(90, 90, 8, 5, 0xff4b785f),
    rect(45, 65, 30, 2, 0xff4e555a), rect(70, 85, 20, 2, 0xff485055),
};

void paint_boulder(SheetCanvas cell, const Boulder& b) {
  for (std::uint32_t y = 0; y < kRockCellSize; ++y) {
    const int dy = static_cast<int>(y) - b.cy;
    const int q = 4 * dy * dy / 3;
    for (std::uint32_t x = 0; x < kRockCellSize; ++x) {
      const int dx = static_cast<int>(x) - b.cx;
      const int d = saturating_cast<int>(std::sqrt(static_cast<float>(q + dx * dx)));
      if (d > b.r + kOutlineWidth) continue;
      Colour colour = kOutline;
      if (dy < 0) {
        if (d < b.r - kBandWidth) {
          colour = b.highlight;
        } else if (d < b.r) {
          colour = b.base;
        }
      } else if (d < b.r) {
        colour = b.base;
      }
      cell.put_pixel(x, y, colour);
    }
  }
}

}  // namespace

void paint_rock_formation(SheetCanvas cell) {
  for (const Boulder& b : kBoulders) paint_boulder(cell, b);
  paint_shapes(cell, kMossAndCracks);
}

}  // namespace ferrow::render::world_sheet
