// The kitchen table, stood upright (variant 2/3), and its variant-1 picture.

#include <array>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr Colour kTableRim = 0xff263746;
constexpr Colour kKitchenTableTop = 0xff78a0be;
constexpr Colour kKitchenTableLeg = 0xff3a505f;

// The top ends at row 45 and the legs start at row 46, so they meet without overlap. The last
// strip lies on the top's fill and has to follow the box.
constexpr std::array kKitchenTable = {
    box(0, 14, 128, 32, 2, kTableRim, kKitchenTableTop),
    rect(4, 46, 10, 16, kKitchenTableLeg),
    rect(56, 46, 10, 16, kKitchenTableLeg),
    rect(114, 46, 10, 16, kKitchenTableLeg),
    rect(40, 22, 30, 2, 0xff6487a0),
};

// Two legs 80 rows high end at row 121, so row 122 is left unpainted above the floor band at rows
// 123-127.
constexpr std::array kUprightKitchenTable = {
    box(6, 28, 48, 14, 2, kTableRim, kKitchenTableTop),
    rect(8, 42, 10, 80, kKitchenTableLeg),
    rect(42, 42, 10, 80, kKitchenTableLeg),
    rect(6, 123, 48, 5, 0xff1a2630),
};

// Repeats the base's outline without the middle leg and the strip, so a change to the base's
// geometry has to be made here too.
constexpr std::array kKitchenTable1 = {
    box(0, 14, 128, 32, 2, 0xff20303c, 0xff698eaa),
    rect(4, 46, 10, 16, 0xff324655),
    rect(114, 46, 10, 16, 0xff324655),
};

}  // namespace

void paint_kitchen_table(SheetCanvas cell) {
  paint_shapes(cell, kKitchenTable);
}

void paint_kitchen_table_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightKitchenTable);
}

void paint_kitchen_table_variant1(SheetCanvas cell) {
  paint_shapes(cell, kKitchenTable1);
}

}  // namespace ferrow::render::world_sheet
