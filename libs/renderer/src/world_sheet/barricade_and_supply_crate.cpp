// The barricade seen from the front (metal panels with knobs above a band of
// drawer blocks), its upright picture for the tall cell, and the supply crate
// seen from above.

#include <array>
#include <cstdint>

#include "world_sheet/pictures.hpp"
#include "world_sheet/pixel_point.hpp"
#include "world_sheet/shape_table.hpp"

namespace ferrow::render::world_sheet {
namespace {

constexpr std::uint32_t kCrateBodyBorder = 3;
constexpr Colour kBarricadeBorder = 0xff414646;
constexpr Colour kBarricadeFace = 0xffbec8c3;
constexpr Colour kDivision = 0xff737878;
constexpr Colour kKnob = 0xff5f6464;
constexpr Colour kBlockDark = 0xff5a7378;
constexpr Colour kBlockLight = 0xff9bbec3;
constexpr std::uint32_t kKnobSize = 3;

// Landscape: four panels of 30 columns, two knobs each.
constexpr std::array<std::uint32_t, 3> kDivisionColumns = {34, 64, 94};
constexpr std::array<std::uint32_t, 2> kKnobRows = {16, 32};
constexpr std::array<std::uint32_t, 4> kKnobColumns = {14, 44, 74, 104};

// The block band: drawer fronts every 24 columns between 4-pixel dark gaps,
// under a 2-row dark lip and over a 2-row dark foot.
constexpr std::uint32_t kBandTop = 44;
constexpr std::uint32_t kBandBottom = 63;
constexpr std::uint32_t kBandLeft = 4;
constexpr std::uint32_t kBandRight = 123;
constexpr std::uint32_t kBlockPitch = 24;
constexpr std::uint32_t kGapHalf = 2;  // x mod 24 in 0, 1, 22, 23

bool band_dark(std::uint32_t x, std::uint32_t y) {
  const bool edge_row = y < kBandTop + 2 || y + 2 > kBandBottom;
  const std::uint32_t m = x % kBlockPitch;
  return edge_row || m < kGapHalf || m >= kBlockPitch - kGapHalf;
}

// Upright: three shelves, six knobs and four separate blocks.
constexpr std::array<std::uint32_t, 2> kCrateShelfRows = {28, 48};
constexpr std::array<std::uint32_t, 3> kUprightKnobRows = {16, 36, 56};
constexpr std::array<std::uint32_t, 2> kUprightKnobColumns = {12, 48};
constexpr std::uint32_t kUprightBlocks = 4;
constexpr std::uint32_t kFirstBlockRow = 80;
constexpr std::uint32_t kBlockRowPitch = 12;
constexpr std::uint32_t kBlockBorder = 2;

// Supply crate.
constexpr Colour kCrateBorder = 0xff283c41;
constexpr Colour kCrateBody = 0xff8cb4b9;
constexpr Colour kPlankSeam = 0xff557378;
constexpr Colour kBracket = 0xff788282;
constexpr Colour kLabel = 0xff73969b;

// The same L at every corner, moved and never mirrored.
constexpr std::array<Point, 4> kBracketCorners = {{{0, 0}, {52, 0}, {0, 52}, {52, 52}}};
constexpr std::uint32_t kBracketLength = 12;
constexpr std::uint32_t kBracketThickness = 3;

}  // namespace

void paint_barricade(SheetCanvas cell) {
  cell.fill_bordered_rect(4, 8, 120, 36, kCrateBodyBorder, kBarricadeBorder, kBarricadeFace);
  for (const std::uint32_t x : kDivisionColumns) cell.fill_rect(x, 8, 2, 36, kDivision);
  for (const std::uint32_t y : kKnobRows) {
    for (const std::uint32_t x : kKnobColumns) cell.fill_rect(x, y, kKnobSize, kKnobSize, kKnob);
  }
  for (std::uint32_t y = kBandTop; y <= kBandBottom; ++y) {
    for (std::uint32_t x = kBandLeft; x <= kBandRight; ++x) {
      cell.put_pixel(x, y, band_dark(x, y) ? kBlockDark : kBlockLight);
    }
  }
}

void paint_barricade_variants23(SheetCanvas cell) {
  cell.fill_bordered_rect(4, 8, 56, 64, kCrateBodyBorder, kBarricadeBorder, kBarricadeFace);
  for (const std::uint32_t y : kCrateShelfRows) cell.fill_rect(8, y, 48, 2, kDivision);
  for (const std::uint32_t y : kUprightKnobRows) {
    for (const std::uint32_t x : kUprightKnobColumns) cell.fill_rect(x, y, kKnobSize, kKnobSize, kKnob);
  }
  for (std::uint32_t k = 0; k < kUprightBlocks; ++k) {
    cell.fill_bordered_rect(6, kFirstBlockRow + kBlockRowPitch * k, 52, 10, kBlockBorder, kBlockDark, kBlockLight);
  }
}

void paint_supply_crate(SheetCanvas cell) {
  cell.fill_bordered_rect(0, 0, 64, 64, kCrateBodyBorder, kCrateBorder, kCrateBody);
  cell.fill_rect(4, 30, 56, 2, kPlankSeam);
  for (const Point& c : kBracketCorners) {
    cell.fill_rect(c.x, c.y, kBracketLength, kBracketThickness, kBracket);
    cell.fill_rect(c.x, c.y + kBracketThickness, kBracketThickness, kBracketLength - kBracketThickness, kBracket);
  }
  cell.fill_rect(22, 20, 20, 8, kLabel);
}

}  // namespace ferrow::render::world_sheet
