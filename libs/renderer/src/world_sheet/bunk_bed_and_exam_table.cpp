// The two-tier bunk bed and the exam table.

#include <array>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Draws two pictures, each wholly from one constant table whose order matters, since later
// rectangles cover earlier ones where they overlap.
constexpr Colour kBunkPost = 0xff786e6e;
constexpr Colour kBunkRail = 0xff827878;
constexpr Colour kMattressBorder = 0xff8c9ba0;
constexpr Colour kBunkMattress = 0xffb4c3c8;
constexpr Colour kBunkPillow = 0xffc3cdd2;
constexpr Colour kLip = 0xff8c8282;

// The lower tier repeats the upper one 60 rows further down: mattress at 4 and 64, pillow at 6 and
// 66, rail at 28 and 88, lip at 32 and 92. Moving a piece in one tier needs the same move in the
// other to keep them alike.
constexpr std::array kBunkBed = {
    rect(2, 0, 3, 128, kBunkPost),
    rect(59, 0, 3, 128, kBunkPost),
    rect(0, 60, 64, 3, kBunkRail),  // middle rail
    box(6, 4, 52, 24, 2, kMattressBorder, kBunkMattress),
    rect(8, 6, 14, 10, kBunkPillow),
    rect(0, 28, 64, 3, kBunkRail),
    box(6, 64, 52, 24, 2, kMattressBorder, kBunkMattress),
    rect(8, 66, 14, 10, kBunkPillow),
    rect(0, 88, 64, 3, kBunkRail),
    rect(6, 32, 52, 2, kLip),
    rect(6, 92, 52, 2, kLip),
    rect(0, 123, 64, 5, 0xff3c3737),
};

constexpr Colour kExamLeg = 0xff9b9696;
// The legs reach row 63 and the floor strip covers their last five rows, 59 to 63, so it has to
// come after them.
constexpr std::array kExamTable = {
    box(0, 8, 128, 38, 3, 0xff918c8c, 0xffe6dcdc),
    rect(6, 30, 116, 2, 0xffc8bebe),
    rect(4, 46, 10, 18, kExamLeg),
    rect(58, 46, 10, 18, kExamLeg),
    rect(114, 46, 10, 18, kExamLeg),
    rect(0, 59, 128, 5, 0xff4a4646),
};

}  // namespace

void paint_bunk_bed(SheetCanvas cell) {
  paint_shapes(cell, kBunkBed);
}

void paint_exam_table(SheetCanvas cell) {
  paint_shapes(cell, kExamTable);
}

}  // namespace ferrow::render::world_sheet
