// The open wall safe (the wall safe's box with its dark inside showing and
// the door's edge standing at its right) and the rubble pile.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::array kOpenWallSafe = {
    box(8, 12, 48, 40, 3, 0xff4b4646, 0xffbeb4b4),  // the wall safe's box
    rect(14, 18, 30, 28, 0xff2a2628),               // the dark inside
    rect(16, 30, 8, 6, 0xff3a3e41),
    rect(28, 22, 12, 6, 0xff303437),
    box(44, 14, 14, 36, 2, 0xff464141, 0xffaaa0a0),  // the door's edge, over the box's right border
    rect(48, 28, 4, 6, 0xff8c8282),                  // its tab
};

// Six small boxes of a box list, none overlapping.
constexpr std::array<BoxEntry, 6> kRubble = {{
    {10, 20, 14, 10, 170, 170, 165},
    {28, 16, 12, 12, 155, 145, 130},
    {44, 22, 10, 14, 175, 175, 170},
    {16, 34, 16, 10, 160, 155, 140},
    {36, 38, 12, 8, 150, 150, 145},
    {8, 44, 10, 8, 165, 155, 140},
}};

}  // namespace

void paint_open_wall_safe(SheetCanvas cell) {
  paint_shapes(cell, kOpenWallSafe);
}

void paint_rubble_pile(SheetCanvas cell) {
  cell.fill_box_list(kRubble);
}

}  // namespace ferrow::render::world_sheet
