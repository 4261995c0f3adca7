// The sink, the toilet, the stove and the refrigerator: a bordered body,
// details, legs or feet, and last a dark floor band over the legs' lower rows.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/pixel_point.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr Colour kBathroomFloor = 0xff605858;

constexpr Colour kSinkBorder = 0xffaaa0a0;
// The stem runs from row 6 to row 19, just above the inner box. The bar comes after it and covers
// the stem's top four rows.
constexpr std::array kSink = {
    box(6, 12, 52, 36, 3, kSinkBorder, 0xffe6dcdc),
    box(14, 20, 36, 20, 2, 0xffc3b4b4, 0xffd7cdc8),
    rect(30, 6, 4, 14, kSinkBorder),  // tap stem
    rect(24, 6, 16, 4, 0xffa09696),   // tap bar
    rect(10, 48, 8, 16, kSinkBorder),
    rect(46, 48, 8, 16, kSinkBorder),
    rect(6, 59, 52, 5, kBathroomFloor),
};

constexpr Colour kToiletBorder = 0xffb4aaaa;
// The second box starts at row 14 and covers the last eight rows of the first, so only rows 4-13
// of that one stay visible. Swapping them would change the outline.
constexpr std::array kToilet = {
    box(18, 4, 28, 18, 3, 0xffbeb4b4, 0xffe6dcdc),
    box(10, 14, 44, 36, 3, kToiletBorder, 0xffe6dcdc),
    box(18, 22, 28, 20, 2, 0xffc8b9b9, 0xffd7cdc8),
    rect(14, 50, 8, 14, kToiletBorder),
    rect(42, 50, 8, 14, kToiletBorder),
    rect(10, 59, 44, 5, kBathroomFloor),
};

// Stove: four burner rings on a dark top.
constexpr Colour kBurner = 0xff555050;
// A reach of 6 is enough because 7 * 7 = 49 already exceeds kBurnerOuterSq. Along an axis only the
// distances 5 and 6 pass.
constexpr int kBurnerReach = 6;
constexpr int kBurnerInnerSq = 25;
constexpr int kBurnerOuterSq = 42;
constexpr std::array<Point, 4> kBurners = {{{22, 22}, {42, 22}, {22, 38}, {42, 38}}};
constexpr std::array kStoveTop = {box(4, 8, 56, 44, 3, 0xff322d2d, 0xff413c3c)};
constexpr std::array kStoveBase = {
    rect(8, 52, 8, 12, 0xff373232),
    rect(48, 52, 8, 12, 0xff373232),
    rect(4, 59, 56, 5, 0xff201c1c),
};

void paint_burner(SheetCanvas cell, Point centre) {
  for (int dx = -kBurnerReach; dx <= kBurnerReach; ++dx) {
    for (int dy = -kBurnerReach; dy <= kBurnerReach; ++dy) {
      const int d2 = dx * dx + dy * dy;
      if (d2 < kBurnerInnerSq || d2 > kBurnerOuterSq) continue;
      // A negative offset wraps when cast to unsigned and the sum wraps back: 22 with dx = -6
      // gives 16. A centre must therefore lie at least kBurnerReach from the left and top edges.
      cell.put_pixel(centre.x + static_cast<std::uint32_t>(dx), centre.y + static_cast<std::uint32_t>(dy),
                     kBurner);
    }
  }
}

constexpr Colour kSeam = 0xffafaaaa;
// The two seam rows form one line two pixels thick, exactly as wide as the space inside the
// border, columns 11-52. The final band leaves only row 58 of the feet visible.
constexpr std::array kRefrigerator = {
    box(8, 2, 48, 56, 3, 0xffa5a0a0, 0xffd7d2d2),
    rect(11, 28, 42, 1, kSeam),
    rect(11, 29, 42, 1, kSeam),
    rect(48, 10, 4, 14, 0xff9b9696),
    rect(48, 34, 4, 14, 0xff9b9696),
    rect(12, 58, 8, 6, 0xff918c8c),
    rect(44, 58, 8, 6, 0xff918c8c),
    rect(8, 59, 48, 5, 0xff585454),
};

}  // namespace

void paint_sink(SheetCanvas cell) {
  paint_shapes(cell, kSink);
}

void paint_toilet(SheetCanvas cell) {
  paint_shapes(cell, kToilet);
}

void paint_stove(SheetCanvas cell) {
  paint_shapes(cell, kStoveTop);
  // Rings go on after the top, whose fill would erase them. The base starts at row 52, clear of
  // the lowest ring row, 44.
  for (const Point& centre : kBurners) paint_burner(cell, centre);
  paint_shapes(cell, kStoveBase);
}

void paint_refrigerator(SheetCanvas cell) {
  paint_shapes(cell, kRefrigerator);
}

}  // namespace ferrow::render::world_sheet
