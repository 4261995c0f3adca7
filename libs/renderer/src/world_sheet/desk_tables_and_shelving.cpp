// The desk, the overturned table and the shelving unit.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints three pieces of furniture, almost wholly from shape tables. The desk and the overturned
// table are one table each. The shelving unit is built in layers: posts, then boards across them,
// then the boxes standing between the boards.
constexpr Colour kDeskTableBorder = 0xff2d3c46;
constexpr Colour kDeskTableTop = 0xff87aac3;

constexpr std::array kDesk = {
    box(0, 16, 128, 32, 2, kDeskTableBorder, kDeskTableTop),
    rect(4, 48, 10, 16, 0xff415564),  // legs
    rect(114, 48, 10, 16, 0xff415564),
    rect(8, 6, 36, 10, 0xffc8d0d2),                 // white sheet
    box(88, 4, 32, 12, 2, 0xff41505a, 0xff7891a0),  // small box
};

constexpr Colour kOverturnedTableSeat = 0xff5f6e78;
// The seats overlap the table top's border, the upper two on rows 12 and 13 and the third on its
// left side, so they have to follow the box.
constexpr std::array kOverturnedTable = {
    box(4, 12, 56, 40, 2, kDeskTableBorder, kDeskTableTop),
    rect(8, 4, 10, 10, kOverturnedTableSeat),
    rect(46, 4, 10, 10, kOverturnedTableSeat),
    rect(4, 24, 10, 16, kOverturnedTableSeat),
};

// Shelving unit: two side posts and five boards, open between them.
constexpr Colour kShelvingPost = 0xff6e6e6e;
constexpr Colour kBoard = 0xff767878;
// The last gap is 30 rows, not 32, so that the two-row bottom board ends at row 128.
constexpr std::array<std::uint32_t, 5> kShelvingBoardRows = {0, 32, 64, 96, 126};
constexpr std::array kShelvingFrame = {
    rect(0, 0, 3, 128, kShelvingPost),
    rect(61, 0, 3, 128, kShelvingPost),
};
// Each box ends two rows above the next board: the first covers rows 6 to 29, and the board starts
// at 32.
constexpr std::array kShelvedBoxes = {
    rect(8, 6, 22, 24, 0xff7d96af),
    rect(16, 38, 40, 24, 0xff96a596),
    rect(6, 70, 36, 24, 0xffa08c8c),
    rect(24, 100, 32, 24, 0xff8291a0),
};

}  // namespace

void paint_desk(SheetCanvas cell) {
  paint_shapes(cell, kDesk);
}

void paint_overturned_table(SheetCanvas cell) {
  paint_shapes(cell, kOverturnedTable);
}

void paint_shelving_unit(SheetCanvas cell) {
  paint_shapes(cell, kShelvingFrame);
  for (const std::uint32_t y : kShelvingBoardRows) cell.fill_rect(0, y, 64, 2, kBoard);
  paint_shapes(cell, kShelvedBoxes);
}

}  // namespace ferrow::render::world_sheet
