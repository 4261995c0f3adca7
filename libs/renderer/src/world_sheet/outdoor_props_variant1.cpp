// Variant-1 pictures of the fence, the bench, the fallen log and the
// motorcycle: their base drawings in slightly darker colours, with some
// details left out or moved.

#include <array>
#include <cstdint>

#include "world_sheet/outdoor_shapes.hpp"
#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::uint32_t kCellWidth = 128;
constexpr std::uint32_t kCellHeight = 64;

constexpr Colour kFenceDark = 0xff46413e;
constexpr Colour kFenceFace = 0xff736e69;
constexpr std::array kFenceFrame = {
    rect(6, 8, 8, 50, kFenceDark),    rect(8, 10, 4, 46, kFenceFace),   rect(114, 8, 8, 50, kFenceDark),
    rect(116, 10, 4, 46, kFenceFace), rect(14, 12, 100, 3, kFenceDark), rect(14, 50, 100, 3, kFenceDark),
};

constexpr Colour kBenchDark = 0xff21303a;
constexpr std::array<std::uint32_t, 8> kSlatGapRows = {22, 23, 30, 31, 38, 39, 46, 47};
constexpr std::array kBenchLegs = {
    rect(12, 48, 6, 12, 0xff5f5a55),
    rect(56, 48, 6, 10, 0xff5f5a55),
    rect(110, 48, 6, 12, 0xff5f5a55),
};

constexpr Colour kLogBorder = 0xff162432;
constexpr std::array kLog = {
    box(4, 20, 120, 24, 3, kLogBorder, 0xff37526e),
    rect(12, 23, 2, 18, kLogBorder),
    rect(36, 23, 2, 18, kLogBorder),
    rect(60, 23, 2, 18, kLogBorder),
    rect(84, 23, 2, 18, kLogBorder),
    rect(108, 23, 2, 18, kLogBorder),
    rect(50, 22, 12, 5, 0xff326246),
    rect(90, 24, 8, 4, 0xff326246),
};

constexpr WheelColours kWheel = {0xff26282b, 0xff373b3e, 0xff87827d};
constexpr Colour kFrameDark = 0xff262b30;
constexpr std::array kMotorcycle = {
    box(30, 20, 50, 22, 3, kFrameDark, 0xff46555f),
    rect(18, 30, 14, 3, kFrameDark),
    rect(78, 30, 30, 3, kFrameDark),
    rect(36, 14, 20, 8, 0xff87827d),
    rect(8, 24, 14, 4, 0xff87827d),
    rect(100, 26, 10, 4, 0xff305287),
};

}  // namespace

void paint_fence_variant1(SheetCanvas cell) {
  paint_shapes(cell, kFenceFrame);
  paint_fence_mesh(cell, 16, 16, 113, 49, 0xff9b9691);
}

void paint_bench_variant1(SheetCanvas cell) {
  cell.fill_bordered_rect(6, 16, 116, 38, 3, kBenchDark, 0xff5a84a0);
  for (const std::uint32_t y : kSlatGapRows) cell.fill_rect(9, y, 110, 1, kBenchDark);
  paint_shapes(cell, kBenchLegs);
}

void paint_fallen_log_variant1(SheetCanvas cell) {
  paint_shapes(cell, kLog);
}

void paint_motorcycle_variant1(SheetCanvas cell) {
  paint_wheel(cell, kCellWidth, kCellHeight, 22, 30, kWheel);
  paint_wheel(cell, kCellWidth, kCellHeight, 106, 30, kWheel);
  paint_shapes(cell, kMotorcycle);
}

}  // namespace ferrow::render::world_sheet
