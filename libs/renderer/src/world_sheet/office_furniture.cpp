// The office chair, the conference table, the whiteboard and the water
// cooler. The chair's seat and the cooler's jug are shape rules per pixel.

#include <array>
#include <cstdint>
#include <cstdlib>

#include "world_sheet/pictures.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Office chair: a round seat with a dark rim on a post, a cross bar and feet.
constexpr int kAxis = 31;  // the seat and the jug are centred on column 31
constexpr int kSeatCentreRow = 26;
constexpr int kSeatFillBelow = 226;  // s < 226: seat
constexpr int kSeatRimBelow = 325;   // 226 <= s < 325: rim
constexpr int kOfficeCellSize = 64;
constexpr Colour kSeat = 0xff827878;
constexpr Colour kSeatRim = 0xff3c3737;
constexpr Colour kChairMetal = 0xff787878;
constexpr Colour kChairFoot = 0xff3c3c3c;
constexpr std::array kChairBase = {
    rect(8, 48, 44, 3, kChairMetal),   // cross bar
    rect(28, 40, 4, 12, kChairMetal),  // post, over the seat's rim
    rect(8, 54, 6, 6, kChairFoot),
    rect(28, 54, 6, 6, kChairFoot),
    rect(48, 54, 6, 6, kChairFoot),
};

constexpr Colour kConferenceLeg = 0xff5a6e78;
constexpr std::array kConferenceTable = {
    box(0, 16, 192, 32, 2, 0xff32414b, 0xff8cafc8),
    rect(8, 48, 10, 12, kConferenceLeg),
    rect(88, 48, 10, 12, kConferenceLeg),
    rect(174, 48, 10, 12, kConferenceLeg),
};

constexpr Colour kBlueMarker = 0xff963c3c;
constexpr Colour kRedMarker = 0xff3c3c96;
constexpr std::array kWhiteboard = {
    box(0, 0, 64, 128, 3, 0xff646464, 0xffeef0f0),
    rect(10, 30, 30, 2, kBlueMarker),
    rect(14, 50, 24, 2, kBlueMarker),
    rect(8, 70, 36, 2, kRedMarker),
    rect(20, 90, 20, 2, kBlueMarker),
};

// Water cooler: a jug, narrower at its neck, on a box with two legs.
constexpr int kJugLastRow = 21;
constexpr int kNeckLastRow = 4;
constexpr int kNeckHalfWidth = 12;
constexpr int kNeckInnerHalfWidth = 10;
constexpr int kJugHalfWidth = 16;
constexpr int kJugInnerHalfWidth = 14;
constexpr Colour kWater = 0xffd2a078;
constexpr Colour kJugSide = 0xff78503c;
constexpr Colour kCoolerLeg = 0xff828282;
constexpr std::array kCoolerStand = {
    box(18, 22, 28, 28, 2, 0xff5c5a5a, 0xffcdc8c8),
    rect(18, 50, 6, 10, kCoolerLeg),
    rect(40, 50, 6, 10, kCoolerLeg),
};

}  // namespace

void paint_office_chair(SheetCanvas cell) {
  for (int j = 0; j < kOfficeCellSize; ++j) {
    for (int i = 0; i < kOfficeCellSize; ++i) {
      const int s = (j - kSeatCentreRow) * (j - kSeatCentreRow) + (i - kAxis) * (i - kAxis);
      if (s >= kSeatRimBelow) continue;
      cell.put_pixel(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), s < kSeatFillBelow ? kSeat : kSeatRim);
    }
  }
  paint_shapes(cell, kChairBase);
}

void paint_conference_table(SheetCanvas cell) {
  paint_shapes(cell, kConferenceTable);
}

void paint_whiteboard(SheetCanvas cell) {
  paint_shapes(cell, kWhiteboard);
}

void paint_water_cooler(SheetCanvas cell) {
  for (int j = 0; j <= kJugLastRow; ++j) {
    const bool neck = j <= kNeckLastRow;
    const int half = neck ? kNeckHalfWidth : kJugHalfWidth;
    const int inner = neck ? kNeckInnerHalfWidth : kJugInnerHalfWidth;
    for (int i = 0; i < kOfficeCellSize; ++i) {
      const int d = std::abs(i - kAxis);
      if (d > half) continue;
      cell.put_pixel(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), d < inner ? kWater : kJugSide);
    }
  }
  paint_shapes(cell, kCoolerStand);
}

}  // namespace ferrow::render::world_sheet
