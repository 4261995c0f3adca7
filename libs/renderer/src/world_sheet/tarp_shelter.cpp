// The tarp shelter: two posts, a sloping tarp drawn row by row that narrows to
// a point at the lower right, tufts at the foot and the beam on top.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr Colour kTarpPost = 0xff374b5a;
constexpr Colour kTarpEdge = 0xff283c37;
constexpr Colour kTarpUpper = 0xff698c82;
constexpr Colour kTarpLower = 0xff506e64;
constexpr Colour kTuft = 0xff698c82;

constexpr std::array kPosts = {
    rect(10, 20, 4, 100, kTarpPost),
    rect(114, 50, 4, 70, kTarpPost),
};

constexpr std::uint32_t kTarpTop = 20;
constexpr std::uint32_t kTarpRows = 90;
constexpr std::uint32_t kLastUpperRow = 60;  // rows i <= this take the upper colour
constexpr std::uint32_t kHemRows = 3;
constexpr std::uint32_t kNarrowWidth = 6;  // rows this narrow are all edge
constexpr std::uint32_t kEdgeWidth = 3;

std::uint32_t tarp_left(std::uint32_t i) {
  return 104 * i / 90 + 10;
}

std::uint32_t tarp_right(std::uint32_t i) {  // one past the last covered column
  return 118 - 57 * i / 512;
}

constexpr std::array kTufts = {
    rect(30, 107, 5, 3, kTuft), rect(50, 109, 5, 3, kTuft),  rect(70, 108, 5, 3, kTuft),
    rect(90, 110, 5, 3, kTuft), rect(105, 106, 5, 3, kTuft),
};
constexpr std::array kBeam = {rect(10, 18, 108, 2, 0xff283c46)};

}  // namespace

void paint_tarp_shelter(SheetCanvas cell) {
  paint_shapes(cell, kPosts);
  for (std::uint32_t i = 0; i < kTarpRows; ++i) {
    const std::uint32_t y = kTarpTop + i;
    const std::uint32_t left = tarp_left(i);
    const std::uint32_t right = tarp_right(i);
    if (left >= right) continue;
    const std::uint32_t w = right - left;
    const Colour fill = i <= kLastUpperRow ? kTarpUpper : kTarpLower;
    if (w <= kNarrowWidth || i < kHemRows) {
      cell.fill_rect(left, y, w, 1, kTarpEdge);
      continue;
    }
    cell.fill_rect(left, y, kEdgeWidth, 1, kTarpEdge);
    cell.fill_rect(left + kEdgeWidth, y, w - 2 * kEdgeWidth, 1, fill);
    cell.fill_rect(right - kEdgeWidth, y, kEdgeWidth, 1, kTarpEdge);
  }
  paint_shapes(cell, kTufts);
  paint_shapes(cell, kBeam);
}

}  // namespace ferrow::render::world_sheet
