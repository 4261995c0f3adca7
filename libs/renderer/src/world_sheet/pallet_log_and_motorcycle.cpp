// The pallet, the fallen log and the motorcycle.

#include <array>
#include <cstdint>

#include "world_sheet/outdoor_shapes.hpp"
#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Pallet: an outlined panel, cross lines on the rows where (6 - y) AND 6 is
// 0, and three uprights over them.
constexpr Colour kPalletOutline = 0xff283c4b;
constexpr Colour kPalletFill = 0xff73a0b9;
constexpr Colour kCrossLine = 0xff4b6e82;
constexpr Colour kUpright = 0xff5f879b;
// Rows 15 to 48 are the inside of the panel, which starts at row 12 with a border of 3.
constexpr std::uint32_t kPalletFirstRow = 15;
constexpr std::uint32_t kPalletLastRow = 48;
constexpr std::array<std::uint32_t, 3> kUprightColumns = {18, 32, 45};

constexpr Colour kLogBorder = 0xff192837;
// The uprights fill rows 23 to 40, the inside of the box, and the light strip has to follow them
// because it crosses them.
constexpr std::array kLog = {
    box(4, 20, 120, 24, 3, kLogBorder, 0xff3c5a78),
    rect(12, 23, 2, 18, kLogBorder),
    rect(36, 23, 2, 18, kLogBorder),
    rect(60, 23, 2, 18, kLogBorder),
    rect(84, 23, 2, 18, kLogBorder),
    rect(108, 23, 2, 18, kLogBorder),
    rect(7, 26, 114, 3, 0xff4b6e8c),
};
// The cut end: (x - 122)^2 + 2 (y - 32)^2 <= 64 over the whole cell.
constexpr int kEndCx = 122;
constexpr int kEndCy = 32;
constexpr int kEndRadiusSq = 64;
constexpr Colour kLogEnd = 0xff5f82a0;
constexpr std::array kLogPatches = {
    rect(30, 22, 14, 5, 0xff37694b),
    rect(80, 24, 10, 4, 0xff37694b),
};

// Shared by the log and the motorcycle, whose cells are twice as wide as they are high.
constexpr std::uint32_t kWideCellWidth = 128;
constexpr std::uint32_t kWideCellHeight = 64;
constexpr WheelColours kWheel = {0xff282a2d, 0xff3a3e41, 0xff8c8782};
constexpr Colour kFrameDark = 0xff282d32;
constexpr std::array kMotorcycle = {
    box(30, 24, 50, 22, 3, kFrameDark, 0xff4b5a64),
    rect(18, 34, 14, 3, kFrameDark),
    rect(78, 34, 30, 3, kFrameDark),
    rect(36, 18, 20, 8, 0xff8c8782),
    rect(8, 28, 14, 4, 0xff8c8782),
    rect(44, 28, 8, 5, 0xff32558c),
    rect(100, 30, 10, 4, 0xff32558c),
};

}  // namespace

void paint_pallet(SheetCanvas cell) {
  cell.fill_bordered_rect(8, 12, 48, 40, 3, kPalletOutline, kPalletFill);
  for (std::uint32_t y = kPalletFirstRow; y <= kPalletLastRow; ++y) {
    // The unsigned subtraction wraps for y above 6, which leaves the low bits right. The test
    // passes when y modulo 8 is 5 or 6, so the lines are two rows thick: 21-22, 29-30, 37-38 and
    // 45-46.
    if (((6 - y) & 6u) == 0) cell.fill_rect(11, y, 42, 1, kCrossLine);
  }
  for (const std::uint32_t x : kUprightColumns) {
    cell.fill_rect(x, kPalletFirstRow, 1, kPalletLastRow - kPalletFirstRow + 1, kUpright);
  }
}

void paint_fallen_log(SheetCanvas cell) {
  paint_shapes(cell, kLog);
  for (std::uint32_t y = 0; y < kWideCellHeight; ++y) {
    for (std::uint32_t x = 0; x < kWideCellWidth; ++x) {
      const int dx = static_cast<int>(x) - kEndCx;
      const int dy = static_cast<int>(y) - kEndCy;
      // Doubling the vertical term flattens the circle into an oval that spans rows 27 to 37. It
      // would reach from column 114 to 130, but the loop stops at 127, so the cell edge cuts off
      // its right side.
      if (dx * dx + 2 * dy * dy <= kEndRadiusSq) cell.put_pixel(x, y, kLogEnd);
    }
  }
  // The patches go over the log's uprights at columns 36 and 84, so they must come after kLog.
  paint_shapes(cell, kLogPatches);
}

void paint_motorcycle(SheetCanvas cell) {
  paint_wheel(cell, kWideCellWidth, kWideCellHeight, 22, 38, kWheel);
  paint_wheel(cell, kWideCellWidth, kWideCellHeight, 106, 38, kWheel);
  // The frame comes after the wheels because its bars at row 34 run across both wheel positions,
  // to column 18 on the left and column 107 on the right.
  paint_shapes(cell, kMotorcycle);
}

}  // namespace ferrow::render::world_sheet
