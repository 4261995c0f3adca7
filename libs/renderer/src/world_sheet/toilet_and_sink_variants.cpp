// The variant pictures of the toilet and the sink.

#include <array>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Holds four fixed pictures as shape tables, two for the toilet and two for the sink, and each
// painter hands one table to paint_shapes. The tables rely on their entries being painted in
// order, so a later shape covers an earlier one. In all four the legs or the pedestal run down to
// row 63 and the floor band comes last, across their lowest five rows.
constexpr Colour kToiletVariantBorder = 0xffb4aaaa;
constexpr Colour kPorcelain = 0xffe6dcdc;
constexpr Colour kFloor = 0xff605858;
constexpr Colour kDarkFloor = 0xff564e4e;
constexpr Colour kSinkRim = 0xffaaa0a0;

// The second box starts at row 20 while the first reaches row 27, so the bowl hides the lower edge
// of the part behind it. Of the legs, rows 50..58 stay visible above the floor band.
constexpr std::array kToiletVariant = {
    box(14, 6, 36, 22, 3, kToiletVariantBorder, 0xffdcd2d2),
    box(10, 20, 44, 30, 3, kToiletVariantBorder, kPorcelain),
    rect(14, 50, 8, 14, kToiletVariantBorder),
    rect(42, 50, 8, 14, kToiletVariantBorder),
    rect(10, 59, 44, 5, kFloor),
};

// The narrow upright at row 26 continues directly from the block above it, which ends at row 25.
constexpr std::array kSinkVariant = {
    box(6, 12, 52, 36, 3, 0xffa09696, 0xffd2c8c8),
    rect(24, 18, 16, 8, 0xff8c8282),
    rect(30, 26, 3, 14, 0xff968c8c),
    rect(10, 48, 8, 16, kSinkRim),
    rect(46, 48, 8, 16, kSinkRim),
    rect(6, 59, 52, 5, kDarkFloor),
};

// The bowl overlaps the corner box in columns 10..21 and rows 14..21 and must follow it. The inner
// box comes after the bowl because it lies wholly inside.
constexpr std::array kNarrowToilet = {
    box(6, 4, 16, 18, 3, 0xffbeb4b4, kPorcelain),   box(10, 14, 40, 36, 3, kToiletVariantBorder, kPorcelain),
    box(18, 22, 24, 20, 2, 0xffc8b9b9, 0xffd7cdc8), rect(14, 50, 8, 14, kToiletVariantBorder),
    rect(42, 50, 8, 14, kToiletVariantBorder),      rect(6, 59, 48, 5, kFloor),
};

// The stem ends at row 19, right above the inner basin, and begins two rows above the sink's body,
// where the cross piece of rows 6..9 rests on it.
constexpr std::array kNarrowSink = {
    box(12, 12, 40, 36, 3, kSinkRim, kPorcelain),
    box(20, 20, 24, 20, 2, 0xffc3b4b4, 0xffd7cdc8),
    rect(30, 10, 4, 10, kSinkRim),
    rect(26, 6, 12, 4, 0xffa09696),
    rect(28, 48, 8, 16, kSinkRim),
    rect(12, 59, 40, 5, kDarkFloor),
};

}  // namespace

void paint_toilet_variant1(SheetCanvas cell) {
  paint_shapes(cell, kToiletVariant);
}

void paint_sink_variant1(SheetCanvas cell) {
  paint_shapes(cell, kSinkVariant);
}

void paint_toilet_variants23(SheetCanvas cell) {
  paint_shapes(cell, kNarrowToilet);
}

void paint_sink_variants23(SheetCanvas cell) {
  paint_shapes(cell, kNarrowSink);
}

}  // namespace ferrow::render::world_sheet
