// The bed and the exam table stood upright: each base drawing mirrored across
// the diagonal, with the floor band kept along the bottom and the bed's legs
// drawn anew at its left edge.

#include <array>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr Colour kBedLeg = 0xff234664;
constexpr std::array kUprightBed = {
    box(6, 0, 48, 128, 3, 0xff1e3c5a, 0xff285078),
    rect(9, 6, 42, 116, 0xffc8dce6),
    rect(30, 6, 2, 116, 0xffb4c8d2),
    box(11, 8, 16, 24, 2, 0xffb4c3c8, 0xffdcebf0),
    rect(2, 4, 10, 8, kBedLeg),
    rect(2, 116, 10, 8, kBedLeg),
    rect(6, 123, 48, 5, 0xff102132),
};

constexpr Colour kUprightExamLeg = 0xff9b9696;
constexpr std::array kUprightExamTable = {
    box(8, 0, 38, 128, 3, 0xff918c8c, 0xffe6dcdc), rect(30, 6, 2, 116, 0xffc8bebe),
    rect(46, 4, 18, 10, kUprightExamLeg),          rect(46, 58, 18, 10, kUprightExamLeg),
    rect(46, 114, 18, 10, kUprightExamLeg),        rect(8, 123, 38, 5, 0xff4a4646),
};

}  // namespace

void paint_bed_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightBed);
}

void paint_exam_table_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightExamTable);
}

}  // namespace ferrow::render::world_sheet
