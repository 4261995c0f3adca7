// The cable spool stack, the market stall and the fishing boat.

#include <array>
#include <cmath>
#include <cstdint>

#include "ferrow/shared/saturating.hpp"

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// A spool seen at a slant: rings by the truncated single-precision distance
// d of (x - cx)^2 + 3 (y - cy)^2 / 2.
struct Spool {
  int cx, cy;
  int outer;  // R
  int lid;    // L
};
// Painted in this order, so the second spool covers the first where they overlap.
constexpr std::array<Spool, 2> kSpools = {{{45, 80, 38, 16}, {80, 50, 34, 14}}};
constexpr std::uint32_t kSpoolCell = 128;
constexpr int kSpoolRimWidth = 2;  // d = R - 2 .. R
constexpr int kLidWidth = 2;       // d = L .. L + 2
constexpr int kSpoolRingPeriod = 8;
constexpr int kRingWidth = 4;
constexpr Colour kSpoolRim = 0xff1e303c;
constexpr Colour kSpoolLid = 0xff827d78;
constexpr Colour kSpoolFace = 0xff5a829b;
constexpr Colour kRingLight = 0xff504646;
constexpr Colour kRingDark = 0xff322d2d;

void paint_spool(SheetCanvas cell, const Spool& spool) {
  for (std::uint32_t y = 0; y < kSpoolCell; ++y) {
    const int dy = static_cast<int>(y) - spool.cy;
    // The extra weight on dy flattens the circle: with R = 38 the spool reaches 38 columns but
    // only 31 rows from its centre.
    const int q = 3 * dy * dy / 2;
    for (std::uint32_t x = 0; x < kSpoolCell; ++x) {
      const int dx = static_cast<int>(x) - spool.cx;
      const int d = saturating_cast<int>(std::sqrt(static_cast<float>(dx * dx + q)));
      if (d > spool.outer) continue;
      Colour colour = kSpoolFace;
      // The rim is tested first, and a pixel that no branch claims keeps the face colour. R = 38
      // and L = 16 give rings at d = 0-15, lid 16-18, face 19-35 and rim 36-38.
      if (d >= spool.outer - kSpoolRimWidth) {
        colour = kSpoolRim;
      } else if (d >= spool.lid && d <= spool.lid + kLidWidth) {
        colour = kSpoolLid;
      } else if (d < spool.lid) {
        colour = d % kSpoolRingPeriod < kRingWidth ? kRingLight : kRingDark;
      }
      cell.put_pixel(x, y, colour);
    }
  }
}

constexpr Colour kStallDark = 0xff23323c;
constexpr Colour kStallPostFace = 0xff50738c;
// Each post's face is inset two pixels in its dark rectangle; the board comes last to cover the
// post tops.
constexpr std::array kStallPostsAndBoard = {
    rect(10, 10, 8, 110, kStallDark),
    rect(12, 12, 4, 106, kStallPostFace),
    rect(110, 10, 8, 110, kStallDark),
    rect(112, 12, 4, 106, kStallPostFace),
    rect(60, 15, 8, 105, kStallDark),
    rect(62, 17, 4, 101, kStallPostFace),
    box(8, 6, 112, 14, 2, 0xff324146, 0xff7896a5),
};
constexpr std::array kStallLowerBoard = {box(16, 80, 96, 16, 2, kStallDark, 0xff466982)};

// Fishing boat: a hull with slanted ends, worked out column by column.
constexpr std::uint32_t kHullWidth = 192;
constexpr std::uint32_t kHullHeight = 128;
constexpr Colour kHullOutline = 0xff37322d;

// Rows by which the hull's top edge drops in column x. Each range test keeps its unsigned
// subtraction from wrapping. x = 165 gives 25 / 50 * 24 = 12, x = 10 gives 5, and columns 20-140
// give 0.
std::uint32_t hull_slant(std::uint32_t x) {
  if (x >= 141) return saturating_cast<std::uint32_t>(static_cast<float>(x - 140) / 50.0f * 24.0f);
  if (x <= 19) return saturating_cast<std::uint32_t>(static_cast<float>(20 - x) / 20.0f * 10.0f);
  return 0;
}

void paint_hull(SheetCanvas cell) {
  for (std::uint32_t x = 0; x < kHullWidth; ++x) {
    if (x < 6 || x > 186) continue;
    const std::uint32_t s = hull_slant(x);
    const std::uint32_t top = 30 + s;
    const std::uint32_t half_s = s / 2;
    const std::uint32_t bottom = half_s > 100 ? 0 : 100 - half_s;
    // The bottom rises by half the slant: s = 12 gives top 42, bottom 94 and middle 68. s is at
    // most 22 here, so top stays less than bottom and the unsigned difference cannot wrap.
    const std::uint32_t middle = top + (bottom - top) / 2;
    for (std::uint32_t y = top; y <= bottom && y < kHullHeight; ++y) {
      const bool inner = y >= s + 33 && y + 3 <= bottom && x >= 9 && x <= 183;
      Colour colour = kHullOutline;
      if (inner) {
        if (y >= middle) {
          colour = 0xff324664;
        } else {
          colour = y < s + 38 ? 0xff6e8ca0 : 0xff9b918c;
        }
      }
      cell.put_pixel(x, y, colour);
    }
  }
}

// The long line starts at row 65, the middle of the unslanted hull (30 + 70 / 2), so it must move
// if the hull's rows change.
constexpr std::array kBoatDetails = {
    rect(12, 65, 130, 2, kHullOutline),
    rect(40, 40, 30, 4, 0xff50738c),
    rect(90, 42, 30, 4, 0xff50738c),
    rect(50, 52, 12, 8, 0xff415f78),
};

}  // namespace

void paint_cable_spool_stack(SheetCanvas cell) {
  for (const Spool& spool : kSpools) paint_spool(cell, spool);
}

void paint_market_stall(SheetCanvas cell) {
  paint_shapes(cell, kStallPostsAndBoard);
  // Must follow the first table, whose board covers this pixel; the lower board starts at row 80
  // and does not touch it.
  cell.clear_alpha_rect(35, 18, 1, 1);
  paint_shapes(cell, kStallLowerBoard);
}

void paint_fishing_boat(SheetCanvas cell) {
  paint_hull(cell);
  paint_shapes(cell, kBoatDetails);
}

}  // namespace ferrow::render::world_sheet
