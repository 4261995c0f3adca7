// The cabinets, the shelves and the whiteboard drawn for their turned
// (variant 2/3) cell: a closed box across the upper rows with plain seams or
// uprights, and a separate dark floor band along the bottom.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// The details over the box: `count` rectangles of one size, each moved by
// (step_x, step_y) from the one before.
struct RepeatedDetail {
  std::uint32_t x, y, w, h;
  std::uint32_t step_x, step_y;
  std::uint32_t count;
};

struct LaidDownBox {
  Colour border;
  Colour fill;
  std::array<RepeatedDetail, 2> details;  // painted in order; count 0 is none
  Colour detail;
  Colour floor;
};

constexpr RepeatedDetail kNone = {0, 0, 0, 0, 0, 0, 0};
constexpr RepeatedDetail kUprightsEvery32 = {0, 4, 2, 40, 32, 0, 4};

constexpr LaidDownBox kServerRack = {
    0xff372d2d, 0xffafa0a0, {{{12, 8, 2, 32, 10, 0, 11}, kNone}}, 0xff786e6e, 0xff261e1e};
constexpr LaidDownBox kLaidDownFilingCabinet = {
    0xff413c3c, 0xffafaaaa, {{{6, 16, 116, 2, 0, 16, 2}, kNone}}, 0xff7d7878, 0xff2a2828};
constexpr LaidDownBox kLaidDownWeaponLocker = {
    0xff283a30, 0xff6e9682, {{{10, 8, 3, 32, 0, 0, 1}, {4, 24, 120, 2, 0, 0, 1}}}, 0xff3a5546, 0xff1c2820};
constexpr LaidDownBox kLaidDownBookshelf = {
    0xff4b5a64, 0xff7d9baf, {{kUprightsEvery32, kNone}}, 0xff55646e, 0xff2a343a};
constexpr LaidDownBox kShelvingUnit = {
    0xff646464, 0xffa0a5a5, {{kUprightsEvery32, kNone}}, 0xff585a5a, 0xff343434};
constexpr LaidDownBox kLaidDownWardrobe = {
    0xff22303c, 0xff6487a5, {{{6, 24, 116, 2, 0, 0, 1}, kNone}}, 0xff486478, 0xff162028};
constexpr LaidDownBox kMetalShelf = {
    0xff7b7878, 0xffafaaaa, {{kUprightsEvery32, kNone}}, 0xff6c6969, 0xff3e3c3c};

void paint_laid_down_box(SheetCanvas cell, const LaidDownBox& b) {
  cell.fill_bordered_rect(0, 0, 128, 48, 3, b.border, b.fill);
  for (const RepeatedDetail& d : b.details) {
    for (std::uint32_t k = 0; k < d.count; ++k)
      cell.fill_rect(d.x + d.step_x * k, d.y + d.step_y * k, d.w, d.h, b.detail);
  }
  cell.fill_rect(0, 59, 128, 5, b.floor);
}

constexpr std::array kLaidDownWhiteboard = {
    box(0, 4, 128, 40, 3, 0xff555555, 0xffdadcdc),
    rect(30, 44, 16, 8, 0xff787878),
    rect(82, 44, 16, 8, 0xff787878),
    rect(0, 59, 128, 5, 0xff373737),
};

}  // namespace

void paint_server_rack_variants23(SheetCanvas cell) {
  paint_laid_down_box(cell, kServerRack);
}

void paint_filing_cabinet_variants23(SheetCanvas cell) {
  paint_laid_down_box(cell, kLaidDownFilingCabinet);
}

void paint_weapon_locker_variants23(SheetCanvas cell) {
  paint_laid_down_box(cell, kLaidDownWeaponLocker);
}

void paint_bookshelf_variants23(SheetCanvas cell) {
  paint_laid_down_box(cell, kLaidDownBookshelf);
}

void paint_shelving_unit_variants23(SheetCanvas cell) {
  paint_laid_down_box(cell, kShelvingUnit);
}

void paint_wardrobe_variants23(SheetCanvas cell) {
  paint_laid_down_box(cell, kLaidDownWardrobe);
}

void paint_metal_shelf_variants23(SheetCanvas cell) {
  paint_laid_down_box(cell, kMetalShelf);
}

void paint_whiteboard_variants23(SheetCanvas cell) {
  paint_shapes(cell, kLaidDownWhiteboard);
}

}  // namespace ferrow::render::world_sheet
