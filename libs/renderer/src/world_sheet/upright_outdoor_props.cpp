// The fence, the bench, the fallen log and the motorcycle standing the other
// way (variant 2/3): mostly their base shapes with x and y exchanged.

#include <array>
#include <cstdint>

#include "world_sheet/outdoor_shapes.hpp"
#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints four tall pictures in a cell 64 wide and 128 high. Plain parts come from shape tables,
// while the mesh and the wheels come from helpers shared through outdoor_shapes.hpp. Each painter
// depends on its call order, since the hole must follow the mesh, the slat gaps the bench face,
// and the motorcycle's body its wheels.
constexpr std::uint32_t kUprightCellWidth = 64;
constexpr std::uint32_t kUprightCellHeight = 128;

constexpr Colour kUprightFenceDark = 0xff484441;
constexpr Colour kUprightFenceFace = 0xff78736e;
// Each rail is a dark bar with a lighter one set in by 2 pixels, so the dark must come first. The
// posts fill rows 14..113, exactly the space between the rails.
constexpr std::array kUprightFenceFrame = {
    rect(8, 6, 50, 8, kUprightFenceDark),    rect(10, 8, 46, 4, kUprightFenceFace),
    rect(8, 114, 50, 8, kUprightFenceDark),  rect(10, 116, 46, 4, kUprightFenceFace),
    rect(12, 14, 3, 100, kUprightFenceDark), rect(50, 14, 3, 100, kUprightFenceDark),
};

constexpr Colour kUprightBenchDark = 0xff23323c;
// The gaps are pairs of columns 8 apart. On the face, columns 19..50, they leave slats of 3, 6, 6,
// 6 and 3 columns.
constexpr std::array<std::uint32_t, 8> kSlatGapColumns = {22, 23, 30, 31, 38, 39, 46, 47};
// These pieces start at column 48, right after the last gap, and run past the bench's right side
// at column 53. Painted last, they cover its border.
constexpr std::array kUprightBenchLegs = {
    rect(48, 12, 12, 6, 0xff645f5a),
    rect(48, 56, 10, 6, 0xff645f5a),
    rect(48, 110, 12, 6, 0xff645f5a),
};

constexpr Colour kUprightLogBorder = 0xff192837;
// The cross lines span the 18 columns inside the border and are 24 rows apart. The long streak and
// the two green patches come later and lie over them.
constexpr std::array kUprightLog = {
    box(20, 4, 24, 120, 3, kUprightLogBorder, 0xff3c5a78),
    rect(23, 12, 18, 2, kUprightLogBorder),
    rect(23, 36, 18, 2, kUprightLogBorder),
    rect(23, 60, 18, 2, kUprightLogBorder),
    rect(23, 84, 18, 2, kUprightLogBorder),
    rect(23, 108, 18, 2, kUprightLogBorder),
    rect(30, 7, 3, 114, 0xff4b6e8c),
    rect(22, 30, 5, 14, 0xff37694b),
    rect(24, 80, 4, 10, 0xff37694b),
};

constexpr WheelColours kUprightWheel = {0xff282a2d, 0xff3a3e41, 0xff8c8782};
constexpr Colour kUprightFrameDark = 0xff282d32;
// Both narrow bars overlap the body by two rows (30..31 and 78..79), so no gap shows between the
// parts.
constexpr std::array kUprightMotorcycle = {
    box(22, 30, 22, 50, 3, kUprightFrameDark, 0xff4b5a64),
    rect(32, 18, 3, 14, kUprightFrameDark),
    rect(32, 78, 3, 30, kUprightFrameDark),
    rect(28, 8, 4, 14, 0xff8c8782),
    rect(18, 36, 8, 20, 0xff8c8782),
    rect(30, 100, 4, 10, 0xff32558c),
};

}  // namespace

void paint_fence_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightFenceFrame);
  // The mesh limits stay clear of the frame: the right post starts at column 50 and the lower rail
  // at row 114.
  paint_fence_mesh(cell, 16, 16, 49, 113, 0xffa09b96);
  cell.clear_alpha_rect(24, 50, 18, 20);  // the torn hole
}

void paint_bench_variants23(SheetCanvas cell) {
  cell.fill_bordered_rect(16, 6, 38, 116, 3, kUprightBenchDark, 0xff5f8caa);
  // Row 9 and height 110 match the face inside the 3-pixel border, so the gaps end at the border
  // above and below.
  for (const std::uint32_t x : kSlatGapColumns) cell.fill_rect(x, 9, 1, 110, kUprightBenchDark);
  paint_shapes(cell, kUprightBenchLegs);
}

void paint_fallen_log_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightLog);
}

void paint_motorcycle_variants23(SheetCanvas cell) {
  // The wheel helper also receives the cell's size, here the upright one.
  paint_wheel(cell, kUprightCellWidth, kUprightCellHeight, 32, 22, kUprightWheel);
  paint_wheel(cell, kUprightCellWidth, kUprightCellHeight, 32, 106, kUprightWheel);
  paint_shapes(cell, kUprightMotorcycle);
}

}  // namespace ferrow::render::world_sheet
