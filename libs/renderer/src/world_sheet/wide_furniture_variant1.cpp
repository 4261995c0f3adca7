// Variant-1 pictures of the wide furniture: the barricade, the bed, the exam
// table, the two hideout benches and the desk, each a simpler drawing of its
// own across the full 128-pixel width.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints six pieces of furniture, each 128 pixels wide and at most 64 high, and nearly all of them
// directly from shape tables. The recycler bench is the exception, since its evenly spaced slats
// are drawn by a loop between two table calls. Entries are painted in order: the body, then what
// lies on it, and a floor band after any legs it crosses. The painters are independent of each
// other and keep no state.
constexpr std::array kBarricade = {
    box(0, 8, 128, 48, 3, 0xff37464b, 0xff829ba5), rect(6, 20, 116, 2, 0xff5f7378),
    rect(6, 36, 116, 2, 0xff5f7378), rect(0, 56, 128, 5, 0xff3c4b50),  // directly under the body
};

constexpr Colour kBedFrame = 0xff193250;
constexpr std::array kBedVariant1 = {
    box(0, 0, 128, 14, 3, kBedFrame, 0xff23466e),
    box(0, 14, 128, 40, 3, kBedFrame, 0xffb4c8d2),
    rect(6, 34, 116, 2, 0xffa0b4be),
    rect(2, 54, 8, 10, 0xff1e3c5a),
    rect(118, 54, 8, 10, 0xff1e3c5a),
    rect(0, 59, 128, 5, 0xff0e1e2d),
};

// The legs end at row 59, so the floor band overlaps them by that single row and leaves no gap
// beneath.
constexpr std::array kExamTableVariant1 = {
    box(0, 6, 128, 42, 3, 0xff878282, 0xffd2c8c8),
    rect(4, 48, 10, 12, 0xff918c8c),
    rect(114, 48, 10, 12, 0xff918c8c),
    rect(0, 59, 128, 5, 0xff444141),
};

// Body and legs have the same measures as the recycler bench. The small block in columns 50..61 is
// the detail that sets it apart.
constexpr std::array kFabricationBenchVariant1 = {
    box(0, 16, 128, 32, 3, 0xff373737, 0xffaaaaaa),
    rect(4, 48, 10, 12, 0xff646464),
    rect(114, 48, 10, 12, 0xff646464),
    rect(50, 22, 12, 8, 0xff505050),
    rect(0, 59, 128, 5, 0xff2a2a2a),
};

// Recycler bench: a box with eleven slats, 8 pixels apart.
constexpr std::array kRecyclerBody = {
    box(0, 16, 128, 32, 3, 0xff323232, 0xff9b9b9b),
    rect(4, 48, 10, 12, 0xff5f5f5f),
    rect(114, 48, 10, 12, 0xff5f5f5f),
};
constexpr std::uint32_t kSlatCount = 11;
// Slat k starts at column 20 + 8k and is 2 wide, so the last, k = 10, takes columns 100..101, well
// inside the bench's right border.
constexpr std::uint32_t kFirstSlat = 20;
constexpr std::uint32_t kSlatStep = 8;
constexpr Colour kSlatVariant1 = 0xff646464;
constexpr Shape kRecyclerFloor = rect(0, 59, 128, 5, 0xff282828);

// This border is 2 pixels, not 3. The legs are 16 rows high and reach row 63 themselves, and there
// is no floor band.
constexpr std::array kDeskVariant1 = {
    box(0, 16, 128, 32, 2, 0xff26323c, 0xff7396af),
    rect(4, 48, 10, 16, 0xff374b5a),
    rect(114, 48, 10, 16, 0xff374b5a),
    rect(54, 24, 14, 8, 0xff506978),
};

}  // namespace

void paint_barricade_variant1(SheetCanvas cell) {
  paint_shapes(cell, kBarricade);
}

void paint_bed_variant1(SheetCanvas cell) {
  paint_shapes(cell, kBedVariant1);
}

void paint_exam_table_variant1(SheetCanvas cell) {
  paint_shapes(cell, kExamTableVariant1);
}

void paint_fabrication_bench_variant1(SheetCanvas cell) {
  paint_shapes(cell, kFabricationBenchVariant1);
}

void paint_recycler_bench_variant1(SheetCanvas cell) {
  paint_shapes(cell, kRecyclerBody);
  for (std::uint32_t k = 0; k < kSlatCount; ++k)
    cell.fill_rect(kFirstSlat + kSlatStep * k, 22, 2, 12, kSlatVariant1);
  // paint_shapes is given a sequence of shapes, so the single floor band is wrapped in an array.
  // It goes after the body table because it covers the legs' last row, 59.
  paint_shapes(cell, std::array{kRecyclerFloor});
}

void paint_desk_variant1(SheetCanvas cell) {
  paint_shapes(cell, kDeskVariant1);
}

}  // namespace ferrow::render::world_sheet
