// The desk, the dining table, the couch, the heavy workbench and the lab bench
// drawn for their upright (variant 2/3) cell: a short top, long legs and a
// dark floor band, in the colours of each kind's variant-1 picture.

#include <array>
#include <cstdint>
#include <optional>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

struct UprightTable {
  Colour top_border;
  Colour top_fill;
  Colour leg;
  std::uint32_t leg_width;
  std::optional<Shape> extra;  // the one detail between the legs, if any
  Colour floor;
};

constexpr std::uint32_t kLegWidth = 10;
constexpr std::uint32_t kWideLegWidth = 12;

constexpr UprightTable kUprightDesk = {
    0xff26323c, 0xff7396af, 0xff374b5a, kLegWidth, box(20, 50, 20, 20, 2, 0xff374650, 0xff6e8796),
    0xff1a232a};
constexpr UprightTable kUprightDiningTable = {0xff2a373c, 0xff7da0b4,   0xff3c505a,
                                              kLegWidth,  std::nullopt, 0xff1c262a};
constexpr UprightTable kUprightHeavyWorkbench = {
    0xff444141, 0xffb4afaf, 0xff6c6969, kWideLegWidth, rect(20, 70, 16, 2, 0xff858282), 0xff2d2a2a};
constexpr UprightTable kUprightLabBench = {0xff3c3c3c, 0xffcdc3b4,   0xff5a5a5a,
                                           kLegWidth,  std::nullopt, 0xff282828};

void paint_upright_table(SheetCanvas cell, const UprightTable& table) {
  cell.fill_bordered_rect(6, 32, 48, 14, 2, table.top_border, table.top_fill);
  cell.fill_rect(8, 46, table.leg_width, 76, table.leg);
  cell.fill_rect(42, 46, table.leg_width, 76, table.leg);
  if (table.extra) paint_shapes(cell, std::array{*table.extra});
  cell.fill_rect(6, 123, 48, 5, table.floor);
}

constexpr Colour kCouchBorder = 0xff233050;
constexpr std::array kUprightCouch = {
    box(8, 0, 48, 14, 2, kCouchBorder, 0xff465a96),
    box(8, 14, 48, 100, 3, kCouchBorder, 0xff5a73aa),
    rect(12, 60, 40, 2, 0xff37466e),
    rect(16, 116, 8, 8, 0xff555a5a),
    rect(40, 116, 8, 8, 0xff555a5a),
    rect(8, 123, 48, 5, 0xff182034),
};

}  // namespace

void paint_desk_variants23(SheetCanvas cell) {
  paint_upright_table(cell, kUprightDesk);
}

void paint_dining_table_variants23(SheetCanvas cell) {
  paint_upright_table(cell, kUprightDiningTable);
}

void paint_couch_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightCouch);
}

void paint_heavy_workbench_variants23(SheetCanvas cell) {
  paint_upright_table(cell, kUprightHeavyWorkbench);
}

void paint_lab_bench_variants23(SheetCanvas cell) {
  paint_upright_table(cell, kUprightLabBench);
}

}  // namespace ferrow::render::world_sheet
