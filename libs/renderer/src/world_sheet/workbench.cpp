// The workbench with its grey box, stood upright (variant 2/3), and its
// variant-1 picture.

#include <array>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints three workbench pictures, each from one shape table handed to paint_shapes. The first two
// share their colours and carry the grey box, and the third is a plainer drawing in darker tones.
// The tables depend on their order, because the box overlaps the bench top and the block overlaps
// the box.
constexpr Colour kBenchRim = 0xff2d4150;
constexpr Colour kBenchTop = 0xff8cafc8;
constexpr Colour kBenchLeg = 0xff415a69;
constexpr Colour kBoxRim = 0xff696464;
constexpr Colour kBoxFill = 0xffa8a0a0;
constexpr Colour kBoxBlock = 0xff807878;

// The grey box covers rows 8..23 and the bench top starts at row 14, so the box stands in front of
// the rear edge. The block hides the box's upper border in columns 10..17.
constexpr std::array kWorkbench = {
    box(0, 14, 128, 32, 2, kBenchRim, kBenchTop),
    rect(4, 46, 10, 16, kBenchLeg),
    rect(114, 46, 10, 16, kBenchLeg),
    rect(40, 22, 20, 4, 0xff5f788c),
    rect(70, 24, 12, 4, 0xff5f788c),
    box(4, 8, 20, 16, 2, kBoxRim, kBoxFill),
    rect(10, 4, 8, 6, kBoxBlock),
};

// The box reaches row 31 and so overlaps the bench top, which starts at row 28, by four rows. The
// legs end at row 121, just above the floor band at 123.
constexpr std::array kUprightWorkbench = {
    box(6, 28, 48, 14, 2, kBenchRim, kBenchTop),
    rect(8, 42, 10, 80, kBenchLeg),
    rect(42, 42, 10, 80, kBenchLeg),
    box(18, 16, 20, 16, 2, kBoxRim, kBoxFill),
    rect(24, 10, 8, 8, kBoxBlock),
    rect(6, 123, 48, 5, 0xff18242d),
};

// Body and legs sit exactly where kWorkbench has them. Changing the measures of one means changing
// the other if the two are to stay aligned.
constexpr std::array kWorkbench1 = {
    box(0, 14, 128, 32, 2, 0xff263846, 0xff7a9bb4),
    rect(4, 46, 10, 16, 0xff38505f),
    rect(114, 46, 10, 16, 0xff38505f),
    rect(54, 22, 14, 8, 0xff526c7d),
};

}  // namespace

void paint_workbench(SheetCanvas cell) {
  paint_shapes(cell, kWorkbench);
}

void paint_workbench_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightWorkbench);
}

void paint_workbench_variant1(SheetCanvas cell) {
  paint_shapes(cell, kWorkbench1);
}

}  // namespace ferrow::render::world_sheet
