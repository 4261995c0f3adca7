// The antenna array: a mast with five braced cross bars, two hanging loops,
// two lights and a foot.

#include <cmath>
#include <cstdint>

#include "ferrow/shared/saturating.hpp"

#include "world_sheet/pictures.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::uint32_t kCellWidth = 64;
constexpr std::uint32_t kCellHeight = 128;
constexpr Colour kMast = 0xff5a5550;
constexpr Colour kBar = 0xff96918c;

constexpr std::uint32_t kBars = 5;
constexpr std::uint32_t kFirstBarRow = 12;
constexpr std::uint32_t kBarStep = 22;
constexpr std::uint32_t kStrutRows = 20;

// The part of an elliptic band d = inner .. outer around (cx, cy), where d is
// the truncated square root of 2 (y - cy)^2 + (x - cx)^2, on one side of a column.
struct Loop {
  int cx, cy;
  int inner, outer;
  bool left_side;
  std::uint32_t limit_column;  // x <= limit on the left side, x >= limit on the right
  Colour colour;
};
constexpr Loop kLeftLoop = {18, 40, 8, 12, true, 20, 0xffbeb9b4};
constexpr Loop kRightLoop = {46, 60, 6, 9, false, 44, 0xffb9b4af};

void paint_loop(SheetCanvas cell, const Loop& loop) {
  for (std::uint32_t y = 0; y < kCellHeight; ++y) {
    for (std::uint32_t x = 0; x < kCellWidth; ++x) {
      if (loop.left_side ? x > loop.limit_column : x < loop.limit_column) continue;
      const int dx = static_cast<int>(x) - loop.cx;
      const int dy = static_cast<int>(y) - loop.cy;
      const int d = saturating_cast<int>(std::sqrt(static_cast<float>(2 * dy * dy + dx * dx)));
      if (d >= loop.inner && d <= loop.outer) cell.put_pixel(x, y, loop.colour);
    }
  }
}

}  // namespace

void paint_antenna_array(SheetCanvas cell) {
  cell.fill_rect(28, 4, 8, 120, kMast);
  for (std::uint32_t k = 0; k < kBars; ++k) {
    const std::uint32_t b = kFirstBarRow + kBarStep * k;
    cell.fill_rect(16, b, 32, 2, kBar);
    for (std::uint32_t i = 0; i < kStrutRows; ++i) {
      cell.put_pixel(20 + 2 * i / 5, b + i, kBar);
      cell.put_pixel(44 - 2 * i / 5, b + i, kBar);
    }
  }
  paint_loop(cell, kLeftLoop);
  paint_loop(cell, kRightLoop);
  cell.fill_rect(30, 16, 4, 4, 0xff3cc83c);
  cell.fill_rect(30, 70, 4, 4, 0xff3c3cc8);
  cell.fill_rect(20, 118, 24, 6, kMast);
}

}  // namespace ferrow::render::world_sheet
