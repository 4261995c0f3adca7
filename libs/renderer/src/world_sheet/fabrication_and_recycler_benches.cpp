// The fabrication bench, the recycler bench and the hideout storage crate, and
// the two benches laid out upright for their tall cell. Everything is grey
// apart from the dark foot strips.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints two workbenches and a storage crate, the benches in both a wide and an upright layout.
// The fabrication benches and the crate are flat shape tables. Both recycler pictures go through
// paint_console, which takes a Console description, so the layouts differ only in data. It works
// from back to front: body, ring marks, side panel, striped plate, foot.
constexpr Colour kFrame = grey(65);
constexpr Colour kTop = grey(190);
constexpr Colour kItemGrey = grey(160);
constexpr Colour kItemWhite = grey(240);
constexpr Colour kCrossBar = grey(130);
constexpr Colour kBenchFoot = 0xff323232;

constexpr std::array kFabricationBench = {
    box(2, 8, 124, 14, 3, kFrame, kTop), rect(14, 12, 14, 4, kItemGrey),  rect(36, 13, 16, 4, kItemGrey),
    rect(80, 12, 8, 6, kItemWhite),      rect(100, 11, 18, 8, grey(100)), rect(8, 22, 6, 37, kFrame),
    rect(114, 22, 6, 37, kFrame),        rect(14, 36, 100, 2, kCrossBar), rect(2, 59, 124, 5, kBenchFoot),
};

// The cross bar fills columns 22 to 41, exactly the gap between the legs, and the legs end at row
// 122, just above the foot.
constexpr std::array kUprightFabricationBench = {
    box(8, 2, 48, 14, 3, kFrame, kTop), rect(12, 6, 14, 4, kItemGrey),   rect(28, 7, 12, 4, kItemGrey),
    rect(40, 6, 8, 6, kItemWhite),      rect(16, 16, 6, 107, kFrame),    rect(42, 16, 6, 107, kFrame),
    rect(22, 60, 20, 2, kCrossBar),     rect(2, 123, 60, 5, kBenchFoot),
};

// The recycler console: a grey box, two ring marks, a side panel and a plate
// with diagonal stripes over one corner of the box.
constexpr Colour kConsoleBorder = grey(60);
constexpr Colour kConsoleFill = grey(170);
constexpr Colour kRingMark = grey(100);
constexpr Colour kPanelEdge = grey(65);
constexpr Colour kPanel = grey(160);
constexpr Colour kPlateEdge = grey(65);
constexpr Colour kStripeLight = grey(200);
constexpr Colour kStripeDark = grey(120);
constexpr Colour kConsoleFoot = 0xff303030;
constexpr std::uint32_t kConsoleBorderWidth = 3;
constexpr std::uint32_t kStripeBit = 4;

// Squared limits let in_ring work in whole numbers. The pair 36 and 81 marks distances from 6 to 9
// pixels.
struct Ring {
  int cx;
  int cy;
  int inner_sq;  // squared radii, inclusive
  int outer_sq;
};

struct Area {
  std::uint32_t x0, y0, x1, y1;  // inclusive
};

// The plate: its edge rows and columns, and the striped area inside them.
struct StripedPlate {
  Area whole;
  Area stripes;
};

// Filled by position in the constants below, so the field order matters. The fill area must be
// kept in step with the body by hand: box(4, 10, 120, 49) with a border of 3 leaves columns 7 to
// 120 and rows 13 to 55.
struct Console {
  Shape body;
  Area fill;  // the rings are drawn only here
  std::array<Ring, 2> rings;
  std::array<Shape, 2> side_panel;
  StripedPlate plate;
  Shape foot;
};

// The stripes reach the plate's bottom row, 11, so the plate has an edge on its top, left and
// right only. It starts at row 2, above the box, and covers part of the box's top border.
constexpr Console kConsole = {
    box(4, 10, 120, 49, kConsoleBorderWidth, kConsoleBorder, kConsoleFill),
    {7, 13, 120, 55},
    {{{64, 30, 36, 81}, {84, 32, 25, 64}}},
    {{rect(100, 47, 2, 9, kPanelEdge), rect(102, 47, 19, 9, kPanel)}},
    {{4, 2, 33, 11}, {7, 4, 30, 11}},
    rect(3, 59, 122, 5, kConsoleFoot),
};

// Here the stripes run to the plate's right column instead, which leaves edges on the top, left
// and bottom.
constexpr Console kUprightConsole = {
    box(10, 4, 44, 119, kConsoleBorderWidth, kConsoleBorder, kConsoleFill),
    {13, 7, 50, 119},
    {{{30, 50, 36, 81}, {32, 70, 25, 64}}},
    {{rect(42, 99, 9, 2, kPanelEdge), rect(42, 101, 9, 19, kPanel)}},
    {{2, 4, 11, 33}, {4, 6, 11, 30}},
    rect(9, 123, 46, 5, kConsoleFoot),
};

bool in_ring(const Ring& ring, std::uint32_t x, std::uint32_t y) {
  const int dx = static_cast<int>(x) - ring.cx;
  const int dy = static_cast<int>(y) - ring.cy;
  const int d2 = dx * dx + dy * dy;
  return d2 >= ring.inner_sq && d2 <= ring.outer_sq;
}

bool inside(const Area& a, std::uint32_t x, std::uint32_t y) {
  return x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1;
}

void paint_console(SheetCanvas cell, const Console& console) {
  paint_shapes(cell, std::array{console.body});
  // Bounds are inclusive, hence <=. A ring pixel outside the fill area would simply not be drawn,
  // so a moved ring cannot mark the border.
  for (std::uint32_t y = console.fill.y0; y <= console.fill.y1; ++y) {
    for (std::uint32_t x = console.fill.x0; x <= console.fill.x1; ++x) {
      if (in_ring(console.rings[0], x, y) || in_ring(console.rings[1], x, y)) cell.put_pixel(x, y, kRingMark);
    }
  }
  paint_shapes(cell, console.side_panel);
  const StripedPlate& plate = console.plate;
  for (std::uint32_t y = plate.whole.y0; y <= plate.whole.y1; ++y) {
    for (std::uint32_t x = plate.whole.x0; x <= plate.whole.x1; ++x) {
      Colour colour = kPlateEdge;
      // The bit flips each time x + y grows by 4, giving diagonal bands four pixels wide along a
      // row. On row 4, x = 7 sums to 11 and is light, x = 8 to 11 are dark, and x = 12 is light
      // again; each row down shifts the bands one column left.
      if (inside(plate.stripes, x, y)) colour = ((x + y) & kStripeBit) == 0 ? kStripeLight : kStripeDark;
      cell.put_pixel(x, y, colour);
    }
  }
  paint_shapes(cell, std::array{console.foot});
}

// The bar at row 28 spans the inside of the border exactly, columns 7 to 56, and the four corner
// marks sit two pixels in from the border.
constexpr std::array kStorageCrate = {
    box(4, 8, 56, 51, 3, kFrame, grey(200)),
    rect(24, 11, 16, 4, grey(110)),
    rect(9, 13, 3, 3, grey(90)),
    rect(52, 13, 3, 3, grey(90)),
    rect(9, 51, 3, 3, grey(90)),
    rect(52, 51, 3, 3, grey(90)),
    rect(7, 28, 50, 3, grey(120)),
    rect(14, 32, 8, 4, grey(100)),
    rect(42, 32, 8, 4, grey(100)),
    rect(3, 59, 58, 5, kBenchFoot),
};

}  // namespace

void paint_fabrication_bench(SheetCanvas cell) {
  paint_shapes(cell, kFabricationBench);
}

void paint_recycler_bench(SheetCanvas cell) {
  paint_console(cell, kConsole);
}

void paint_hideout_storage_crate(SheetCanvas cell) {
  paint_shapes(cell, kStorageCrate);
}

void paint_fabrication_bench_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightFabricationBench);
}

void paint_recycler_bench_variants23(SheetCanvas cell) {
  paint_console(cell, kUprightConsole);
}

}  // namespace ferrow::render::world_sheet
