// Variant-1 pictures of the dining table, the couch, the heavy workbench, the
// lab bench, the concrete barrier and the conference table.

#include <array>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints six variant-1 furniture and barrier pictures, each from its own constant table handed to
// paint_shapes. A bordered box forms the body, and legs, lines or a floor strip follow it. The
// border, fill and leg colours of the first four tables are repeated as literals in
// tables_and_couch_upright.cpp, so a colour change here has to be made there too.
constexpr std::array kDiningTableVariant1 = {
    box(0, 16, 128, 32, 2, 0xff2a373c, 0xff7da0b4),
    rect(4, 48, 10, 16, 0xff3c505a),
    rect(114, 48, 10, 16, 0xff3c505a),
};

// The body ends at row 53 and the feet start at row 56, so this table paints nothing in rows
// 54-55.
constexpr std::array kCouchVariant1 = {
    box(0, 0, 128, 54, 3, 0xff233050, 0xff465a96),
    rect(6, 26, 116, 2, 0xff2d3c64),
    rect(4, 56, 8, 8, 0xff555a5a),
    rect(116, 56, 8, 8, 0xff555a5a),
};

// The legs keep a 4-pixel margin on both sides, so the right one starts at 128 - 4 - 12 = 112.
constexpr std::array kHeavyWorkbenchVariant1 = {
    box(0, 16, 128, 32, 2, 0xff444141, 0xffb4afaf),
    rect(4, 48, 12, 16, 0xff6c6969),
    rect(112, 48, 12, 16, 0xff6c6969),
    rect(20, 30, 88, 2, 0xff7d7878),
};

constexpr std::array kLabBenchVariant1 = {
    box(0, 16, 128, 32, 2, 0xff3c3c3c, 0xffcdc3b4),
    rect(4, 48, 10, 16, 0xff5a5a5a),
    rect(114, 48, 10, 16, 0xff5a5a5a),
    rect(40, 22, 10, 6, 0xff736e6e),
};

// The two seams at columns 64 and 128 split the 192-pixel width into thirds.
constexpr std::array kConcreteBarrierVariant1 = {
    box(0, 8, 192, 48, 3, 0xff505555, 0xffb2b9b9),
    rect(64, 12, 2, 40, 0xff878c8c),
    rect(128, 12, 2, 40, 0xff878c8c),
    rect(0, 56, 192, 5, 0xff343737),
};

constexpr std::array kConferenceTableVariant1 = {
    box(0, 16, 192, 32, 2, 0xff2a3741, 0xff789bb4),
    rect(8, 48, 10, 12, 0xff50646e),
    rect(88, 48, 10, 12, 0xff50646e),
    rect(174, 48, 10, 12, 0xff50646e),
};

}  // namespace

void paint_dining_table_variant1(SheetCanvas cell) {
  paint_shapes(cell, kDiningTableVariant1);
}

void paint_couch_variant1(SheetCanvas cell) {
  paint_shapes(cell, kCouchVariant1);
}

void paint_heavy_workbench_variant1(SheetCanvas cell) {
  paint_shapes(cell, kHeavyWorkbenchVariant1);
}

void paint_lab_bench_variant1(SheetCanvas cell) {
  paint_shapes(cell, kLabBenchVariant1);
}

void paint_concrete_barrier_variant1(SheetCanvas cell) {
  paint_shapes(cell, kConcreteBarrierVariant1);
}

void paint_conference_table_variant1(SheetCanvas cell) {
  paint_shapes(cell, kConferenceTableVariant1);
}

}  // namespace ferrow::render::world_sheet
