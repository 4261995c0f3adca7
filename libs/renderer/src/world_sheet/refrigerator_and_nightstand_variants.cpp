// The variant pictures of the refrigerator and the nightstand.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints the variant cells of the refrigerator and the nightstand from constant layer tables. Each
// picture runs from its body down to a floor strip that ends at row 63, and table order decides
// what stays visible. The wide refrigerator is split into two tables, with a loop drawing its face
// lines between them.
constexpr std::array kRefrigeratorBody = {box(8, 2, 48, 56, 3, 0xff918c8c, 0xffb9b4b4)};
constexpr std::uint32_t kFaceLines = 6;
constexpr std::uint32_t kFaceLineStep = 6;
constexpr Colour kFaceLine = 0xffa09b9b;
// The strip comes last and covers rows 59-63 of both feet, so only row 58 of each foot shows.
constexpr std::array kRefrigeratorBase = {
    rect(12, 58, 8, 6, 0xff878282),
    rect(44, 58, 8, 6, 0xff878282),
    rect(8, 59, 48, 5, 0xff4c4848),
};

constexpr Colour kRefrigeratorSeam = 0xffafaaaa;
constexpr std::array kNarrowRefrigerator = {
    box(14, 2, 36, 56, 3, 0xffa5a0a0, 0xffd7d2d2),
    rect(17, 28, 30, 1, kRefrigeratorSeam),
    rect(17, 29, 30, 1, kRefrigeratorSeam),
    rect(18, 58, 8, 6, 0xff918c8c),
    rect(38, 58, 8, 6, 0xff918c8c),
    rect(14, 59, 36, 5, 0xff585454),
};

// Shared by both nightstand pictures; kNightstand in pod_panel_bed_and_nightstand.cpp repeats
// these three values as literals.
constexpr Colour kNightstandBorder = 0xff1e3246;
constexpr Colour kNightstandLeg = 0xff1e3750;
constexpr Colour kNightstandFloor = 0xff0e1c28;
constexpr std::array kNightstandVariant = {
    box(8, 8, 48, 40, 3, kNightstandBorder, 0xff26415a),
    rect(12, 48, 8, 16, kNightstandLeg),
    rect(44, 48, 8, 16, kNightstandLeg),
    rect(8, 59, 48, 5, kNightstandFloor),
};

constexpr std::array kNarrowNightstand = {
    box(12, 8, 40, 40, 3, kNightstandBorder, 0xff284664),
    rect(18, 28, 28, 2, 0xff14283c),
    rect(16, 48, 8, 16, kNightstandLeg),
    rect(40, 48, 8, 16, kNightstandLeg),
    rect(12, 59, 40, 5, kNightstandFloor),
};

}  // namespace

void paint_refrigerator_variant1(SheetCanvas cell) {
  paint_shapes(cell, kRefrigeratorBody);
  for (std::uint32_t k = 0; k < kFaceLines; ++k) {
    // Lines are two rows thick: k = 0 gives rows 12-13 and k = 5 gives rows 42-43, inside the
    // body's rows 2-57.
    const std::uint32_t y = 12 + kFaceLineStep * k;
    cell.fill_rect(16, y, 32, 1, kFaceLine);
    cell.fill_rect(16, y + 1, 32, 1, kFaceLine);
  }
  paint_shapes(cell, kRefrigeratorBase);
}

void paint_nightstand_variant1(SheetCanvas cell) {
  paint_shapes(cell, kNightstandVariant);
}

void paint_refrigerator_variants23(SheetCanvas cell) {
  paint_shapes(cell, kNarrowRefrigerator);
}

void paint_nightstand_variants23(SheetCanvas cell) {
  paint_shapes(cell, kNarrowNightstand);
}

}  // namespace ferrow::render::world_sheet
