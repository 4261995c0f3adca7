// The still variant pictures of the data terminal: a grey face and a thin
// upright, each on a framed foot plate over a dark floor band.

#include <array>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr Colour kEdge = 0xff3c3c3c;
constexpr Colour kFace = 0xff6e6e6e;
constexpr Colour kDark = 0xff464646;

constexpr std::array kFootPlate = {
    box(26, 47, 12, 10, 2, kDark, 0xffa0a0a0),
    rect(22, 59, 20, 5, 0xff323232),
};

constexpr std::array kFace1 = {
    box(7, 5, 50, 40, 3, kEdge, kFace),
    rect(28, 20, 8, 14, kDark),
    rect(20, 28, 4, 10, 0xff324650),
    rect(40, 28, 4, 10, 0xff324650),
};

constexpr std::array kUprightTerminal = {
    rect(26, 5, 12, 40, kEdge),
    rect(28, 8, 8, 34, kFace),
};

}  // namespace

void paint_data_terminal_variant1(SheetCanvas cell) {
  paint_shapes(cell, kFace1);
  paint_shapes(cell, kFootPlate);
}

void paint_data_terminal_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightTerminal);
  paint_shapes(cell, kFootPlate);
}

}  // namespace ferrow::render::world_sheet
