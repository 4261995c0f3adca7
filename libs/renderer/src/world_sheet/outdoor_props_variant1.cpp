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

// paint_wheel tests each pixel of an area this size, so tyre and rim pixels outside it are not
// drawn.
constexpr std::uint32_t kPropCellWidth = 128;
constexpr std::uint32_t kPropCellHeight = 64;

constexpr Colour kFenceDarkVariant1 = 0xff46413e;
constexpr Colour kFenceFaceVariant1 = 0xff736e69;
// Each post is a dark rectangle with its face inset by two pixels on every side, so the face has
// to come second. The rails span columns 14-113, exactly the gap between the posts.
constexpr std::array kFenceFrameVariant1 = {
    rect(6, 8, 8, 50, kFenceDarkVariant1),    rect(8, 10, 4, 46, kFenceFaceVariant1),
    rect(114, 8, 8, 50, kFenceDarkVariant1),  rect(116, 10, 4, 46, kFenceFaceVariant1),
    rect(14, 12, 100, 3, kFenceDarkVariant1), rect(14, 50, 100, 3, kFenceDarkVariant1),
};

constexpr Colour kBenchDarkVariant1 = 0xff21303a;
// Pairs of rows, eight apart, make gaps two pixels thick. Inside the border, rows 19-50, they
// leave slats of 3, 6, 6, 6 and 3 rows.
constexpr std::array<std::uint32_t, 8> kSlatGapRowsVariant1 = {22, 23, 30, 31, 38, 39, 46, 47};
constexpr std::array kBenchLegsVariant1 = {
    rect(12, 48, 6, 12, 0xff5f5a55),
    rect(56, 48, 6, 10, 0xff5f5a55),
    rect(110, 48, 6, 12, 0xff5f5a55),
};

constexpr Colour kLogBorderVariant1 = 0xff162432;
// The upright lines are 24 columns apart and fill the height inside the border, rows 23-40. The
// first patch comes later and hides the top of the line at column 60, as well as one border row.
constexpr std::array kLogVariant1 = {
    box(4, 20, 120, 24, 3, kLogBorderVariant1, 0xff37526e),
    rect(12, 23, 2, 18, kLogBorderVariant1),
    rect(36, 23, 2, 18, kLogBorderVariant1),
    rect(60, 23, 2, 18, kLogBorderVariant1),
    rect(84, 23, 2, 18, kLogBorderVariant1),
    rect(108, 23, 2, 18, kLogBorderVariant1),
    rect(50, 22, 12, 5, 0xff326246),
    rect(90, 24, 8, 4, 0xff326246),
};

constexpr WheelColours kWheelVariant1 = {0xff26282b, 0xff373b3e, 0xff87827d};
constexpr Colour kFrameDarkVariant1 = 0xff262b30;
constexpr std::array kMotorcycleVariant1 = {
    box(30, 20, 50, 22, 3, kFrameDarkVariant1, 0xff46555f),
    rect(18, 30, 14, 3, kFrameDarkVariant1),
    rect(78, 30, 30, 3, kFrameDarkVariant1),
    rect(36, 14, 20, 8, 0xff87827d),
    rect(8, 24, 14, 4, 0xff87827d),
    rect(100, 26, 10, 4, 0xff305287),
};

}  // namespace

void paint_fence_variant1(SheetCanvas cell) {
  paint_shapes(cell, kFenceFrameVariant1);
  // The bounds are inclusive: column 113 and row 49 touch the right post and the lower rail, while
  // columns 14-15 and row 15 stay free of mesh.
  paint_fence_mesh(cell, 16, 16, 113, 49, 0xff9b9691);
}

void paint_bench_variant1(SheetCanvas cell) {
  cell.fill_bordered_rect(6, 16, 116, 38, 3, kBenchDarkVariant1, 0xff5a84a0);
  // Each gap is 110 wide from column 9, the full width inside the 3-pixel border, so the side
  // edges stay whole.
  for (const std::uint32_t y : kSlatGapRowsVariant1) cell.fill_rect(9, y, 110, 1, kBenchDarkVariant1);
  // Legs start at row 48, inside the body that ends at row 53, and must be painted after it to
  // show over its lower edge.
  paint_shapes(cell, kBenchLegsVariant1);
}

void paint_fallen_log_variant1(SheetCanvas cell) {
  paint_shapes(cell, kLogVariant1);
}

void paint_motorcycle_variant1(SheetCanvas cell) {
  // Both wheels go first because the body and the bars overlap them. The left wheel reaches column
  // 36 while the body starts at column 30, and the bars at rows 30-32 cover the lower half of each
  // hub.
  paint_wheel(cell, kPropCellWidth, kPropCellHeight, 22, 30, kWheelVariant1);
  paint_wheel(cell, kPropCellWidth, kPropCellHeight, 106, 30, kWheelVariant1);
  paint_shapes(cell, kMotorcycleVariant1);
}

}  // namespace ferrow::render::world_sheet
