// The variant pictures of the chair and the office chair.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Paints the variants of the chair and the office chair, each into a 64 by 64 cell. The shapes
// come from constexpr tables handed to paint_shapes. The office chair seen from the front also
// needs circles, so paint_rimmed_disc draws its back and seat pixel by pixel before the base table
// goes on. Order sets depth: a part painted later lies over the parts before it.
constexpr std::uint32_t kChairCellSize = 64;

constexpr Colour kChairVariantBorder = 0xff324150;
constexpr Colour kChairFill = 0xff8cafc8;
constexpr Colour kChairVariantLeg = 0xff55646e;
constexpr Colour kChairFloor = 0xff1e2832;

constexpr std::array kChairVariant = {
    box(12, 0, 36, 12, 2, kChairVariantBorder, 0xff6e8caa),
    box(14, 16, 32, 30, 2, kChairVariantBorder, kChairFill),
    rect(14, 48, 6, 10, kChairVariantLeg),
    rect(40, 48, 6, 10, kChairVariantLeg),
    rect(12, 59, 36, 5, kChairFloor),
};

constexpr std::array kTurnedChair = {
    box(10, 0, 8, 12, 2, kChairVariantBorder, 0xff7896b4),
    box(10, 16, 40, 30, 2, kChairVariantBorder, kChairFill),
    rect(12, 48, 6, 10, kChairVariantLeg),
    rect(42, 48, 6, 10, kChairVariantLeg),
    rect(10, 59, 40, 5, kChairFloor),
};

// Office chair seen from the front: a round back behind a round seat.
struct RimmedDisc {
  int cx, cy;
  int outer, inner;  // radii
  Colour rim, fill;
};
// The back spans rows -6 to 22, so the cell cuts off its top.
constexpr RimmedDisc kBack = {31, 8, 14, 11, 0xff322d2d, 0xff645a5a};
constexpr RimmedDisc kChairVariantSeat = {31, 26, 18, 15, 0xff3c3737, 0xff827878};

// Each pixel of the cell inside the disc, written once; parts outside the
// cell are not painted.
void paint_rimmed_disc(SheetCanvas cell, const RimmedDisc& d) {
  for (std::uint32_t j = 0; j < kChairCellSize; ++j) {
    for (std::uint32_t i = 0; i < kChairCellSize; ++i) {
      // The unsigned counters are cast first so that pixels left of or above the centre give
      // negative distances.
      const int dx = static_cast<int>(i) - d.cx;
      const int dy = static_cast<int>(j) - d.cy;
      const int d2 = dx * dx + dy * dy;
      if (d2 > d.outer * d.outer) continue;
      // Comparing squares avoids a square root, and both radii are inclusive. For kBack a distance
      // of 11 gives 121 and takes the fill, 12 gives 144 and takes the rim, and 15 gives 225, past
      // 196, and is skipped.
      cell.put_pixel(i, j, d2 <= d.inner * d.inner ? d.fill : d.rim);
    }
  }
}

constexpr Colour kOfficeMetal = 0xff787878;
constexpr Colour kChairWheel = 0xff3c3c3c;
constexpr std::array kOfficeChairBase = {
    rect(8, 48, 44, 3, kOfficeMetal), rect(28, 40, 4, 12, kOfficeMetal), rect(8, 54, 6, 6, kChairWheel),
    rect(28, 54, 6, 6, kChairWheel),  rect(48, 54, 6, 6, kChairWheel),
};

// The second rect lies two pixels inside the first, so the pair looks like a bordered backrest
// only in this order.
constexpr std::array kTurnedOfficeChair = {
    rect(10, 4, 8, 20, 0xff3c3737),
    rect(12, 6, 4, 16, 0xff645a5a),
    box(10, 20, 40, 18, 2, 0xff3c3737, 0xff827878),
    rect(28, 38, 4, 10, kOfficeMetal),
    rect(8, 48, 44, 3, kOfficeMetal),
    rect(8, 54, 6, 6, kChairWheel),
    rect(28, 54, 6, 6, kChairWheel),
    rect(48, 54, 6, 6, kChairWheel),
};

}  // namespace

void paint_chair_variant1(SheetCanvas cell) {
  paint_shapes(cell, kChairVariant);
}

void paint_office_chair_variant1(SheetCanvas cell) {
  paint_rimmed_disc(cell, kBack);
  // The seat starts at row 8 and covers the lower part of the back; the base's post starts at row
  // 40 and in turn covers the seat's lower rim.
  paint_rimmed_disc(cell, kChairVariantSeat);
  paint_shapes(cell, kOfficeChairBase);
}

void paint_chair_variants23(SheetCanvas cell) {
  paint_shapes(cell, kTurnedChair);
}

void paint_office_chair_variants23(SheetCanvas cell) {
  paint_shapes(cell, kTurnedOfficeChair);
}

}  // namespace ferrow::render::world_sheet
