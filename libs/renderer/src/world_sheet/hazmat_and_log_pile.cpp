// The hazmat container and the log pile.

#include <algorithm>
#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Colour packs its bytes as 0xffBBGGRR, so the body fill 0xff28c3dc is red dc, green c3 and blue
// 28: a yellow.
constexpr Colour kHazmatMark = 0xff0f2328;
// The box covers columns 6-57 and rows 10-53. The four marks fill exactly the 3 border rows at top
// and bottom, and have to follow the box, which would cover them.
constexpr std::array kHazmatBody = {
    box(6, 10, 52, 44, 3, 0xff14373c, 0xff28c3dc),
    rect(9, 10, 6, 3, kHazmatMark),
    rect(35, 10, 6, 3, kHazmatMark),
    rect(9, 51, 6, 3, kHazmatMark),
    rect(35, 51, 6, 3, kHazmatMark),
};
constexpr std::uint32_t kHazmatCell = 64;
constexpr int kRingCentre = 32;
constexpr int kRingInnerSq = 64;   // d = 8
constexpr int kRingOuterSq = 120;  // d = 10: every s whose square root truncates to 8, 9 or 10
constexpr std::array kHazmatPlates = {
    rect(10, 26, 4, 6, 0xff414b50),
    rect(50, 26, 4, 6, 0xff414b50),
};

// Log pile: five logs, each a dark-outlined body and a pale cut end.
struct Log {
  std::uint32_t x, y, length;
  Colour fill;
};
// Listed bottom to top, each centred on column 64. The order matters because the upper logs
// overlap: the fourth covers rows 24-25 of the third, and the fifth covers rows 16-19 of the
// fourth.
constexpr std::array<Log, 5> kLogs = {{
    {8, 44, 112, 0xff4b6e8c},
    {12, 34, 104, 0xff416482},
    {16, 24, 96, 0xff507391},
    {24, 16, 80, 0xff466987},
    {32, 10, 64, 0xff557896},
}};
constexpr std::uint32_t kLogHeight = 10;
constexpr std::uint32_t kLogRim = 3;
constexpr Colour kLogOutline = 0xff233746;
constexpr Colour kLogPileEnd = 0xff789bb4;
constexpr int kLogEndRadiusSq = 20;
constexpr std::uint32_t kLogEndReach =
    5;  // the end starts this many columns before the log's last column + 1
constexpr int kLastColumn = 127;
constexpr std::array kMoss = {
    rect(40, 30, 10, 6, 0xff46785a),
    rect(80, 20, 8, 5, 0xff417355),
};

void paint_log(SheetCanvas cell, const Log& log) {
  cell.fill_rect(log.x, log.y, log.length, 2, kLogOutline);
  cell.fill_rect(log.x, log.y + kLogHeight - 2, log.length, 2, kLogOutline);
  const std::uint32_t inner_rows = kLogHeight - 4;
  cell.fill_rect(log.x, log.y + 2, kLogRim, inner_rows, kLogOutline);
  // The lengths are unsigned, so a log shorter than 2 * kLogRim = 6 would make this width wrap to
  // a huge value.
  cell.fill_rect(log.x + kLogRim, log.y + 2, log.length - 2 * kLogRim, inner_rows, log.fill);
  cell.fill_rect(log.x + log.length - kLogRim, log.y + 2, kLogRim, inner_rows, kLogOutline);

  const int cx = static_cast<int>(log.x + log.length) - 1;
  // Rows then give dy from -5 to 4. Since 25 exceeds kLogEndRadiusSq, the pale end misses the
  // log's top row but reaches its bottom one.
  const int cy = static_cast<int>(log.y) + 5;
  const int first = static_cast<int>(log.x + log.length - kLogEndReach);
  // The end runs one column past the body: the first log fills columns 8-119 and its end takes
  // 115-120. The clamp matters only for a log whose body reaches column 127.
  const int last = std::min(static_cast<int>(log.x + log.length), kLastColumn);
  for (std::uint32_t j = log.y; j < log.y + kLogHeight; ++j) {
    const int dy = static_cast<int>(j) - cy;
    for (int i = first; i <= last; ++i) {
      const int dx = i - cx;
      if (dy * dy + dx * dx <= kLogEndRadiusSq) cell.put_pixel(static_cast<std::uint32_t>(i), j, kLogPileEnd);
    }
  }
}

}  // namespace

void paint_hazmat_container(SheetCanvas cell) {
  paint_shapes(cell, kHazmatBody);
  for (std::uint32_t y = 0; y < kHazmatCell; ++y) {
    for (std::uint32_t x = 0; x < kHazmatCell; ++x) {
      const int dx = static_cast<int>(x) - kRingCentre;
      const int dy = static_cast<int>(y) - kRingCentre;
      const int s = dy * dy + dx * dx;
      if (s >= kRingInnerSq && s <= kRingOuterSq) cell.put_pixel(x, y, kHazmatMark);
    }
  }
  paint_shapes(cell, kHazmatPlates);
}

void paint_log_pile(SheetCanvas cell) {
  for (const Log& log : kLogs) paint_log(cell, log);
  // Moss comes last because it lies on the logs; the patch at rows 30-35 spans the joint between
  // the third and the second log.
  paint_shapes(cell, kMoss);
}

}  // namespace ferrow::render::world_sheet
