// The mattress, laid along the cell's height (variant 2/3), and its variant-1
// picture.

#include <array>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr Colour kMattressRim = 0xff6e828c;
constexpr Colour kMattressTop = 0xffbed2dc;
constexpr Colour kPillowRim = 0xffa8b9c3;
constexpr Colour kPillow = 0xffc8dae1;

// The long line at rows 36-37 follows the patches, so it crosses the second one, which takes rows
// 32-41.
constexpr std::array kMattress = {
    box(2, 16, 124, 40, 3, kMattressRim, kMattressTop),
    rect(30, 24, 18, 12, 0xff96afc3),
    rect(80, 32, 14, 10, 0xff91aabe),
    rect(8, 36, 110, 2, 0xffaabec8),
    box(6, 20, 24, 14, 2, kPillowRim, kPillow),
};

// Each shape swaps the base's width and height and takes its row from the base's column. Four of
// the five columns differ from a plain swap: the box sits at 12, not 16. Here the line at columns
// 36-37 misses both patches.
constexpr std::array kUprightMattress = {
    box(12, 2, 40, 124, 3, kMattressRim, kMattressTop),
    rect(20, 30, 12, 18, 0xff96afc3),
    rect(24, 80, 10, 14, 0xff91aabe),
    rect(36, 8, 2, 110, 0xffaabec8),
    box(16, 6, 14, 24, 2, kPillowRim, kPillow),
};

// The box keeps the base's place, but the patches and the line lie two rows lower and the pillow
// is gone.
constexpr std::array kMattress1 = {
    box(2, 16, 124, 40, 3, 0xff647882, 0xffaabec8),
    rect(30, 26, 18, 12, 0xff87a0b4),
    rect(80, 34, 14, 10, 0xff829baf),
    rect(8, 38, 110, 2, 0xff9bafb9),
};

}  // namespace

void paint_mattress(SheetCanvas cell) {
  paint_shapes(cell, kMattress);
}

void paint_mattress_variants23(SheetCanvas cell) {
  paint_shapes(cell, kUprightMattress);
}

void paint_mattress_variant1(SheetCanvas cell) {
  paint_shapes(cell, kMattress1);
}

}  // namespace ferrow::render::world_sheet
