/*
 * Pins the painted furniture and outdoor pictures to exact 32-bit colours at chosen pixels, and
 * exercises the strip and blade painters directly. A picture is chosen by kind through base,
 * variants23 or variant1, and its coordinates count from the top left of its own cell, with rows
 * growing downwards. Single pixels go through a table of probes, while count_not and count_failing
 * sweep a rectangle whose corners are both included and must return 0. The stroke tests instead
 * paint into a sheet filled with a marker byte, so that changed pixels can be found. The final
 * test passes the pictures as one list to the shared check for stray paint.
 */
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/world_sheet/strokes.hpp"

#include "world_sheet_test_support.hpp"

// The last home furniture and the outdoor props of the sheet: telling pixels
// of each group, the stroke routines of the grass and the reeds, and each
// picture painting only inside its own cell.

namespace ferrow::render::world_sheet {
namespace {

using test::alpha;
using test::cell_pixel;
using test::count_failing;
using test::count_not;
using test::expect_probes;
using test::kClear;
using test::Probe;

// --- Upright tool rack, dresser and curtain ---------------------------------

TEST(SheetHomeFurnitureTest, ToolRackDresserAndCurtain) {
  const SheetPicture rack = variants23(PropKind::ToolRack);
  const SheetPicture dresser = base(PropKind::Dresser);
  const SheetPicture curtain = base(PropKind::Curtain);
  // Many probes sit in pairs on both sides of a boundary, so a shape that grows or moves by one
  // pixel fails. The rack is painted at column 49 of row 24 and clear at column 50, and the
  // curtain is painted on row 57 of column 15 and clear on row 58.
  const Probe probes[] = {
      {rack, 28, 2, 0xff324150},     {rack, 30, 4, 0xff87a5b9},     {rack, 49, 24, 0xff736e6e},
      {rack, 47, 51, 0xff736e6e},    {rack, 50, 24, kClear},        {rack, 36, 16, kClear},
      {dresser, 6, 6, 0xff1e3246},   {dresser, 9, 9, 0xff5f8cb4},   {dresser, 11, 20, 0xff5f8cb4},
      {dresser, 12, 20, 0xff14283c}, {dresser, 28, 44, 0xff788282}, {dresser, 10, 58, 0xff1e3750},
      {dresser, 10, 59, 0xff0e1c28}, {dresser, 6, 63, 0xff0e1c28},  {dresser, 9, 56, kClear},
      {curtain, 10, 5, 0xdcb4b9af},  {curtain, 12, 30, 0xdc878c82}, {curtain, 15, 57, 0xdc9ea59b},
      {curtain, 15, 58, kClear},     {curtain, 8, 2, 0xff46505a},   {curtain, 9, 57, 0xff555f64},
      {curtain, 56, 30, kClear},     {curtain, 53, 20, 0xdc9ea59b},
  };
  expect_probes(probes);
  // The rack's first probed column is 28, so columns 0 to 27 have to stay clear over all 64 rows.
  EXPECT_EQ(count_not(rack, 0, 0, 27, 63, kClear), 0);
  // The cloth varies in colour from fold to fold, so the sweep looks at alpha alone: 220 is the
  // 0xdc in the top byte of the cloth probes. The opaque pixel at column 9 of row 57 lies just
  // outside the rectangle.
  EXPECT_EQ(count_failing(curtain, 10, 5, 53, 57, [](Colour c, auto, auto) { return alpha(c) == 220; }), 0);
}

// --- Trunk, wall mirror and trash pile --------------------------------------

TEST(SheetHomeFurnitureTest, TrunkMirrorAndTrashPile) {
  const SheetPicture trunk = base(PropKind::Trunk);
  const SheetPicture mirror = base(PropKind::WallMirror);
  const SheetPicture trash = base(PropKind::TrashPile);
  // The trash probes on row 24 with colours from the rubble palette hold only while the picture
  // keeps its place on the sheet, because the hash takes sheet coordinates. If the cell is moved,
  // these constants have to be worked out again.
  const Probe probes[] = {
      {trunk, 4, 16, 0xff696e6e},   {trunk, 14, 16, 0xff19324b},  {trunk, 26, 14, 0xff6e828c},
      {trunk, 26, 13, kClear},      {trunk, 10, 33, 0xff1e3c5f},  {trunk, 9, 33, 0xff4678a5},
      {trunk, 30, 26, 0xff828c8c},  {mirror, 30, 39, 0xff464b50}, {mirror, 30, 40, 0xff50555a},
      {mirror, 30, 56, 0xff5a5f64}, {mirror, 39, 11, 0xff6e7378}, {mirror, 40, 11, 0xff6e7378},
      {mirror, 41, 11, 0xffdcd2c8}, {mirror, 20, 30, 0xff6e7378}, {trash, 12, 24, 0xff64788c},
      {trash, 15, 24, 0xff829ba5},  {trash, 24, 24, 0xffa09b96},  {trash, 26, 24, 0xff8cafbe},
      {trash, 10, 24, 0xff3c4650},  {trash, 52, 24, 0xff3c4650},  {trash, 22, 55, 0xff3c4650},
      {trash, 40, 55, 0xff3c4650},  {trash, 9, 30, kClear},       {trash, 32, 23, kClear},
      {trash, 36, 32, 0xff96918c},
  };
  expect_probes(probes);
  // The rubble's colour is picked by the hash of the pixel's sheet position alone.
  const Colour palette[] = {0xff8cafbe, 0xffa09b96, 0xff64788c, 0xff829ba5, 0xff828c82};
  // The cell's origin turns picture coordinates into sheet coordinates, which the hash needs.
  const SheetCell cell = *picture_cell(trash);
  for (std::uint32_t x = 12; x <= 17; ++x) {
    // The remainder is the index into the palette, so the order of its five entries matters: a
    // noise byte of 7 gives 7 % 5 = 2 and picks 0xff64788c. The seed 99 has to match the one used
    // by the painter, and the streamed x names the failing column.
    EXPECT_EQ(cell_pixel(trash, x, 48), palette[noise_byte(cell.x + x, cell.y + 48, 99) % 5]) << x;
  }
  // The three sweeps cover the margins left and right of the heap and the rows under it. The
  // outline probes at columns 10 and 52 on row 24, and on row 55, lie just inside these limits.
  EXPECT_EQ(count_not(trash, 0, 24, 9, 49, kClear), 0);
  EXPECT_EQ(count_not(trash, 54, 24, 63, 49, kClear), 0);
  EXPECT_EQ(count_not(trash, 0, 56, 63, 63, kClear), 0);
}

// --- Kitchen table, mattress and workbench ----------------------------------

TEST(SheetHomeFurnitureTest, TablesMattressAndTheirVariants) {
  const SheetPicture table = base(PropKind::KitchenTable);
  const SheetPicture table23 = variants23(PropKind::KitchenTable);
  const SheetPicture table1 = variant1(PropKind::KitchenTable);
  const SheetPicture mattress = base(PropKind::Mattress);
  const SheetPicture mattress23 = variants23(PropKind::Mattress);
  const SheetPicture mattress1 = variant1(PropKind::Mattress);
  const SheetPicture bench = base(PropKind::Workbench);
  const SheetPicture bench23 = variants23(PropKind::Workbench);
  const SheetPicture bench1 = variant1(PropKind::Workbench);
  // The flat pictures are wider than tall and the variants23 ones are upright, so the same kind is
  // probed up to column 127 in one and up to row 127 in the other. Repeating a coordinate across
  // variants shows what differs: the workbench is painted at (6, 10) while its variant 1 is clear
  // there, and the darker pixel at (40, 22) of the table has the plain top colour in table1.
  const Probe probes[] = {
      {table, 0, 14, 0xff263746},       {table, 127, 45, 0xff263746},      {table, 2, 16, 0xff78a0be},
      {table, 40, 22, 0xff6487a0},      {table, 70, 22, 0xff78a0be},       {table, 60, 61, 0xff3a505f},
      {table, 60, 62, kClear},          {table, 20, 50, kClear},           {table23, 6, 28, 0xff263746},
      {table23, 8, 30, 0xff78a0be},     {table23, 8, 121, 0xff3a505f},     {table23, 8, 122, kClear},
      {table23, 6, 127, 0xff1a2630},    {table23, 53, 123, 0xff1a2630},    {table23, 30, 60, kClear},
      {table1, 2, 16, 0xff698eaa},      {table1, 40, 22, 0xff698eaa},      {table1, 60, 50, kClear},
      {table1, 4, 61, 0xff324655},      {mattress, 2, 16, 0xff6e828c},     {mattress, 5, 19, 0xffbed2dc},
      {mattress, 6, 20, 0xffa8b9c3},    {mattress, 29, 33, 0xffa8b9c3},    {mattress, 8, 22, 0xffc8dae1},
      {mattress, 80, 36, 0xffaabec8},   {mattress, 80, 35, 0xff91aabe},    {mattress, 0, 30, kClear},
      {mattress23, 12, 2, 0xff6e828c},  {mattress23, 16, 6, 0xffa8b9c3},   {mattress23, 18, 8, 0xffc8dae1},
      {mattress23, 36, 8, 0xffaabec8},  {mattress23, 36, 118, 0xffbed2dc}, {mattress23, 20, 30, 0xff96afc3},
      {mattress23, 24, 93, 0xff91aabe}, {mattress23, 52, 60, kClear},      {mattress1, 8, 22, 0xffaabec8},
      {mattress1, 30, 26, 0xff87a0b4},  {mattress1, 80, 38, 0xff9bafb9},   {mattress1, 80, 37, 0xff829baf},
      {bench, 4, 8, 0xff696464},        {bench, 10, 8, 0xff807878},        {bench, 10, 4, 0xff807878},
      {bench, 6, 10, 0xffa8a0a0},       {bench, 24, 14, 0xff2d4150},       {bench, 2, 16, 0xff8cafc8},
      {bench, 40, 22, 0xff5f788c},      {bench, 81, 27, 0xff5f788c},       {bench, 4, 3, kClear},
      {bench23, 18, 16, 0xff696464},    {bench23, 24, 16, 0xff807878},     {bench23, 20, 18, 0xffa8a0a0},
      {bench23, 18, 30, 0xff696464},    {bench23, 8, 30, 0xff8cafc8},      {bench23, 42, 121, 0xff415a69},
      {bench23, 6, 123, 0xff18242d},    {bench23, 30, 122, kClear},        {bench1, 2, 16, 0xff7a9bb4},
      {bench1, 54, 22, 0xff526c7d},     {bench1, 40, 22, 0xff7a9bb4},      {bench1, 6, 10, kClear},
  };
  expect_probes(probes);
}

// --- Hazmat container, log pile, tarp, rocks and antenna --------------------

TEST(SheetOutdoorTest, HazmatContainerAndLogPile) {
  const SheetPicture hazmat = base(PropKind::HazmatContainer);
  const SheetPicture logs = base(PropKind::LogPile);
  // The hazmat probes at columns 24 and 40 on row 32 lie 8 pixels to each side of the bright one
  // at column 32, which pins the dark mark on both sides. For the logs, columns 99 and 100 on row
  // 24 and columns 120 and 121 on row 49 fix two edges to the pixel.
  const Probe probes[] = {
      {hazmat, 6, 10, 0xff14373c},  {hazmat, 9, 10, 0xff0f2328},  {hazmat, 32, 22, 0xff0f2328},
      {hazmat, 32, 21, 0xff28c3dc}, {hazmat, 40, 32, 0xff0f2328}, {hazmat, 24, 32, 0xff0f2328},
      {hazmat, 32, 32, 0xff28c3dc}, {hazmat, 10, 26, 0xff414b50}, {logs, 8, 44, 0xff233746},
      {logs, 119, 44, 0xff233746},  {logs, 11, 46, 0xff4b6e8c},   {logs, 120, 49, 0xff789bb4},
      {logs, 121, 49, kClear},      {logs, 100, 24, 0xff789bb4},  {logs, 99, 24, 0xff233746},
      {logs, 35, 12, 0xff557896},   {logs, 7, 50, kClear},        {logs, 40, 30, 0xff46785a},
  };
  expect_probes(probes);
}

TEST(SheetOutdoorTest, TarpShelterRowByRow) {
  const SheetPicture tarp = base(PropKind::TarpShelter);
  const Colour edge = 0xff283c37, upper = 0xff698c82, lower = 0xff506e64, post = 0xff374b5a;
  // The posts are painted over the tarp: column 10 shows the edge colour on row 20 but the post on
  // row 23. The upper and lower colours are not split by row alone, since (82, 80) and (109, 106)
  // are both upper while (83, 81) is lower.
  const Probe probes[] = {
      {tarp, 10, 20, edge},        {tarp, 10, 23, post},    {tarp, 16, 23, upper},
      {tarp, 15, 23, edge},        {tarp, 115, 23, edge},   {tarp, 117, 50, post},
      {tarp, 82, 80, upper},       {tarp, 83, 81, lower},   {tarp, 79, 80, edge},
      {tarp, 102, 101, kClear},    {tarp, 109, 106, upper}, {tarp, 10, 18, 0xff283c46},
      {tarp, 117, 19, 0xff283c46}, {tarp, 9, 18, kClear},   {tarp, 10, 119, post},
      {tarp, 10, 120, kClear},
  };
  expect_probes(probes);
  // Column 102 of this row is probed as clear, so the edge-coloured run has to begin at exactly
  // column 103.
  EXPECT_EQ(count_not(tarp, 103, 101, 108, 101, edge), 0);
  EXPECT_EQ(count_not(tarp, 14, 106, 104, 106, kClear),
            0);  // no tarp on row 106 between the post and the last tuft
  // The post tops are probed on row 18 and the left post's last row is 119, so these two sweeps
  // keep the rows above and below the shelter empty.
  EXPECT_EQ(count_not(tarp, 0, 0, 127, 17, kClear), 0);
  EXPECT_EQ(count_not(tarp, 0, 120, 127, 127, kClear), 0);
}

TEST(SheetOutdoorTest, RockFormationAndAntennaArray) {
  const SheetPicture rocks = base(PropKind::RockFormation);
  const SheetPicture antenna = base(PropKind::AntennaArray);
  const Colour bar = 0xff96918c, mast = 0xff5a5550;
  // Neighbouring probes fix where one shade gives way to the next: rocks change colour between
  // rows 59 and 60 and between rows 30 and 31 of column 64. On the antenna, (28, 32) must show the
  // mast although a bar pixel lies diagonally next to it at (27, 31), so the order in which the
  // two are painted can matter here.
  const Probe probes[] = {
      {rocks, 64, 59, 0xffaab4b9},   {rocks, 64, 60, 0xff9ba5aa},   {rocks, 64, 31, 0xff9ba5aa},
      {rocks, 64, 30, 0xff3e4446},   {rocks, 40, 80, 0xff3e4446},   {rocks, 56, 94, 0xff919ba0},
      {rocks, 56, 95, 0xff828c91},   {rocks, 75, 55, 0xff4b785f},   {rocks, 45, 65, 0xff4e555a},
      {rocks, 74, 66, 0xff4e555a},   {rocks, 88, 85, 0xff485055},   {rocks, 0, 0, kClear},
      {rocks, 64, 26, kClear},       {antenna, 28, 4, mast},        {antenna, 28, 3, kClear},
      {antenna, 16, 12, bar},        {antenna, 20, 14, bar},        {antenna, 21, 15, bar},
      {antenna, 27, 31, bar},        {antenna, 44, 14, bar},        {antenna, 28, 32, mast},
      {antenna, 37, 117, kClear},    {antenna, 38, 117, bar},       {antenna, 6, 40, 0xffbeb9b4},
      {antenna, 5, 40, kClear},      {antenna, 11, 40, kClear},     {antenna, 44, 56, 0xffb9b4af},
      {antenna, 45, 56, bar},        {antenna, 55, 60, 0xffb9b4af}, {antenna, 56, 60, kClear},
      {antenna, 30, 16, 0xff3cc83c}, {antenna, 30, 70, 0xff3c3cc8}, {antenna, 20, 118, mast},
      {antenna, 27, 118, mast},
  };
  expect_probes(probes);
  EXPECT_EQ(count_not(antenna, 0, 124, 63, 127, kClear), 0);
}

// --- Stroke routines --------------------------------------------------------

constexpr Colour kStemEdge = 0xff183024;

class StrokeTest : public ::testing::Test {
 protected:
  // No stroke colour expected in these tests equals four of these bytes, as they are all fully
  // opaque, so a painted pixel cannot pass for an untouched one.
  static constexpr std::uint8_t kSentinel = 0xa5;
  // The area starts well inside the sheet, which leaves pixels on its left and above it where a
  // stray write would show up.
  static constexpr std::uint32_t kAreaX = 1472;
  static constexpr std::uint32_t kAreaY = 1408;
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kSheetBytes, kSentinel);
  // The canvas paints straight into bytes, so bytes has to be declared first: members are
  // initialised in the order of declaration. The vector must also not be resized during a test, or
  // the canvas would point at freed storage.
  SheetCanvas area = SheetCanvas::over(bytes)->at(kAreaX, kAreaY);

  // Takes coordinates relative to the area and adds its origin, so the tests can use the same
  // numbers they pass to the stroke routines.
  Colour at(std::uint32_t x, std::uint32_t y) const { return *sheet_pixel(bytes, kAreaX + x, kAreaY + y); }
  // All four bytes of a pixel are equal while it is untouched, so the comparison holds whatever
  // the byte order.
  bool untouched(std::uint32_t x, std::uint32_t y) const { return at(x, y) == 0xa5a5a5a5; }
  // Walks the whole sheet rather than a border around the area, so a write that wraps into another
  // row or lands far away is counted too.
  int changed_outside_area() const {
    int changed = 0;
    for (std::uint32_t y = 0; y < kSheetHeight; ++y) {
      for (std::uint32_t x = 0; x < kSheetWidth; ++x) {
        const bool inside =
            x >= kAreaX && x < kAreaX + kStrokeAreaWidth && y >= kAreaY && y < kAreaY + kStrokeAreaHeight;
        if (!inside && *sheet_pixel(bytes, x, y) != 0xa5a5a5a5) ++changed;
      }
    }
    return changed;
  }
  // Adds one for each pixel that no longer holds the marker. The tests use it both to prove that
  // nothing was painted and to prove that something was.
  int changed_in_area() const {
    int changed = 0;
    for (std::uint32_t y = 0; y < kStrokeAreaHeight; ++y) {
      for (std::uint32_t x = 0; x < kStrokeAreaWidth; ++x) changed += !untouched(x, y);
    }
    return changed;
  }
};

// The strokes run upwards from the foot, so the foot needs the larger row number. Equal rows (20
// and 20) and a tip below the foot (row 30 against 20) must both return without painting. With
// equal rows the stroke has n = 0, and no position t = step / n could be formed.
TEST_F(StrokeTest, FootNotBelowTheTipPaintsNothing) {
  paint_sheet_strip(area, {10, 20, 20, 2, 0, 10});
  paint_sheet_strip(area, {10, 20, 30, 2, 0, 10});
  paint_tapered_blade(area, {10, 20, 20, 4, 10});
  EXPECT_EQ(changed_in_area(), 0);
}

TEST_F(StrokeTest, RowsBelowTheAreaAreSkippedAndNothingLeavesIt) {
  // The foot on row 200 lies under the area and the tip on row 50 inside it, while the strip leans
  // right to column 70. The blade leans left to column -20 instead, so both sides are tried as
  // well.
  paint_sheet_strip(area, {60, 200, 50, 6, 0, 70});
  paint_tapered_blade(area, {2, 150, 0, 9, -20});
  EXPECT_EQ(changed_outside_area(), 0);
  // Without this check a routine that dropped the whole stroke because of its foot would pass.
  // Only the rows outside may be skipped.
  EXPECT_GT(changed_in_area(), 0);
}

// The three stems use separate row ranges, 30 to 40, 50 to 60 and 70 to 80, so they can share one
// canvas without painting over each other. A span starts at the centre minus half the width: 1 - 3
// = -2 is moved to 0 and keeps all 6 pixels, while 62 - 3 = 59 would end at 64 and loses its last
// one.
TEST_F(StrokeTest, SpansArePushedAtTheLeftAndCutAtTheRight) {
  // Upright stem of width 6 at column 1: pushed to columns 0-5, caps at 0 and 5.
  paint_sheet_strip(area, {1, 40, 30, 6, 0, 1});
  EXPECT_EQ(at(0, 40), kStemEdge);
  EXPECT_EQ(at(1, 40), 0xff284a3a);
  EXPECT_EQ(at(5, 40), kStemEdge);
  EXPECT_TRUE(untouched(6, 40));
  // At column 62 a width-6 span starts at 59 and is cut at 63, its right cap on 63.
  paint_sheet_strip(area, {62, 60, 50, 6, 0, 62});
  EXPECT_EQ(at(59, 60), kStemEdge);
  EXPECT_EQ(at(60, 60), 0xff284a3a);
  EXPECT_EQ(at(63, 60), kStemEdge);
  // Centred at column 70, the span starts past the area: only the right cap on column 63.
  paint_sheet_strip(area, {70, 80, 70, 2, 0, 70});
  // The colour is the cap's and not the fill's, so the right cap is placed at the cut end even
  // when nothing else of the span is left.
  EXPECT_EQ(at(63, 75), kStemEdge);
  EXPECT_TRUE(untouched(62, 75));
  EXPECT_EQ(changed_outside_area(), 0);
}

TEST_F(StrokeTest, ThicknessOneHasBandsAndNoCapsAndNodesCountFromTheFoot) {
  // Foot at row 90, tip at row 10: n = 80; bands change at t = 0.25 (step 20) and 0.8 (step 64).
  paint_sheet_strip(area, {20, 90, 10, 1, 12, 20});
  EXPECT_EQ(at(20, 90), 0xff284a3a);  // step 0 is never a node
  EXPECT_EQ(at(20, 78), kStemEdge);   // step 12
  EXPECT_EQ(at(20, 66), kStemEdge);   // step 24
  EXPECT_EQ(at(20, 71), 0xff284a3a);  // step 19, t below 0.25
  EXPECT_EQ(at(20, 70), 0xff3a6c58);  // step 20, t = 0.25 takes the middle band
  EXPECT_EQ(at(20, 26), 0xff5cb2a8);  // step 64, t = 0.8
  // One pixel of width leaves no room for caps, so both neighbours must stay untouched.
  EXPECT_TRUE(untouched(19, 70));
  EXPECT_TRUE(untouched(21, 70));
}

TEST_F(StrokeTest, BladeKeepsItsWidthThenEndsTwoPixelsWide) {
  // n = 50: full width 8 up to step 34 (t = 0.68), tip 2 pixels wide.
  paint_tapered_blade(area, {30, 80, 30, 8, 30});
  // Counts the changed pixels of one row. This equals the width of the span only because a single
  // blade has been painted on this canvas.
  const auto width = [&](std::uint32_t row) {
    int w = 0;
    for (std::uint32_t x = 0; x < kStrokeAreaWidth; ++x) w += !untouched(x, row);
    return w;
  };
  EXPECT_EQ(width(80), 8);
  EXPECT_EQ(width(80 - 34), 8);
  // Step 40 is t = 40 / 50 = 0.8, past the point where narrowing begins. Only a smaller width is
  // asked for, so the exact taper between step 34 and the tip is left open.
  EXPECT_LT(width(80 - 40), 8);
  EXPECT_EQ(width(30), 2);
  // The caps are part of the width: 30 - 4 = 26 is the first column and 26 + 7 = 33 the last, with
  // the fill starting at 27.
  EXPECT_EQ(at(26, 80), 0xff163720);  // caps at both ends of the span 26-33
  EXPECT_EQ(at(33, 80), 0xff163720);
  EXPECT_EQ(at(27, 80), 0xff20482d);
}

TEST(SheetOutdoorTest, GrassAndReedsPictures) {
  const SheetPicture grass = base(PropKind::TallGrass);
  const SheetPicture reeds = base(PropKind::WaterReeds);
  // Blade 1: foot row 88 covers columns 4-8, tip row 12 columns 2-3.
  const Probe probes[] = {
      {grass, 4, 88, 0xff163720}, {grass, 5, 88, 0xff20482d}, {grass, 8, 88, 0xff163720},
      {grass, 3, 88, kClear},     {grass, 2, 12, 0xff163720}, {grass, 3, 12, 0xff163720},
  };
  // At the foot the five columns hold a cap on each side with fill between them. At the tip the
  // blade is two pixels wide, so both are caps and no fill shows.
  expect_probes(probes);
  // The whole reeds picture may hold nothing but clear pixels and the stem's edge colour. The stem
  // at columns 21 and 22 has that colour in both and is clear at 23, so the band colours seen on
  // other strips must not appear.
  EXPECT_EQ(
      count_failing(reeds, 0, 0, 63, 95, [](Colour c, auto, auto) { return c == kClear || c == kStemEdge; }),
      0);
  EXPECT_EQ(cell_pixel(reeds, 22, 94), kStemEdge);
  EXPECT_EQ(cell_pixel(reeds, 21, 94), kStemEdge);
  EXPECT_EQ(cell_pixel(reeds, 23, 94), kClear);
}

// --- Fence, bench, dumpster, pallet, fallen log and motorcycle --------------

TEST(SheetOutdoorTest, FenceBenchDumpsterPalletLogAndMotorcycle) {
  const SheetPicture fence = base(PropKind::Fence);
  const SheetPicture bench = base(PropKind::Bench);
  const SheetPicture dumpster = base(PropKind::Dumpster);
  const SheetPicture pallet = base(PropKind::Pallet);
  const SheetPicture log = base(PropKind::FallenLog);
  const SheetPicture bike = base(PropKind::Motorcycle);
  // The fence probe at (72, 24) expects alpha 0 with the colour bits a09b96 still in place. Probes
  // compare all 32 bits, so such a see-through pixel is told apart from its colour with full
  // alpha, and writing it as 0xffa09b96 would be a different result.
  const Probe probes[] = {
      {fence, 16, 16, 0xffa09b96},     {fence, 17, 16, 0xffa09b96},     {fence, 24, 16, 0xffa09b96},
      {fence, 18, 16, kClear},         {fence, 23, 16, kClear},         {fence, 72, 24, 0x00a09b96},
      {fence, 70, 24, kClear},         {bench, 12, 48, 0xff504b46},     {bench, 12, 49, 0xff645f5a},
      {bench, 9, 22, 0xff23323c},      {dumpster, 121, 14, 0xff233723}, {dumpster, 121, 19, 0xff233723},
      {dumpster, 118, 20, 0xff416941}, {dumpster, 121, 13, kClear},     {dumpster, 85, 10, 0xff375a37},
      {dumpster, 6, 11, 0xff233723},   {dumpster, 9, 11, 0xff375a37},   {pallet, 18, 21, 0xff5f879b},
      {pallet, 19, 21, 0xff4b6e82},    {pallet, 19, 23, 0xff73a0b9},    {pallet, 8, 12, 0xff283c4b},
      {log, 121, 30, 0xff5f82a0},      {log, 122, 27, 0xff5f82a0},      {log, 122, 26, 0xff192837},
      {log, 113, 32, 0xff3c5a78},      {log, 127, 32, 0xff5f82a0},      {bike, 7, 38, kClear},
      {bike, 8, 38, 0xff282a2d},       {bike, 20, 37, 0xff8c8782},      {bike, 22, 28, 0xff3a3e41},
  };
  expect_probes(probes);
  EXPECT_EQ(count_not(bike, 20, 37, 23, 39, 0xff8c8782), 0);  // the hub below the front bar
}

// --- Fuel tank, piling, pot, spools, stall, boat, light and signpost --------

TEST(SheetOutdoorTest, TankPotSpoolsStallAndBoat) {
  const SheetPicture pot = base(PropKind::PlantPot);
  const SheetPicture tank = base(PropKind::FuelTank);
  const SheetPicture spools = base(PropKind::CableSpoolStack);
  const SheetPicture stall = base(PropKind::MarketStall);
  const SheetPicture boat = base(PropKind::FishingBoat);
  const Colour rim = 0xff413c3c;
  // The outlines are checked through their thickness: on row 64 the tank's rim covers columns 10,
  // 11 and 12 with column 9 clear, and on row 35 the pot is dark at 19 and 21 before its fill
  // begins at 22. The stall has a see-through pixel at column 35 directly beside an opaque one of
  // the same colour.
  const Probe probes[] = {
      {pot, 18, 30, 0xff2d3c50},   {pot, 21, 30, 0xff375064},   {pot, 45, 34, 0xff2d3c50},
      {pot, 18, 35, kClear},       {pot, 19, 35, 0xff2d3c50},   {pot, 21, 35, 0xff2d3c50},
      {pot, 22, 35, 0xff648caf},   {pot, 19, 26, 0xff739bbe},   {tank, 64, 24, rim},
      {tank, 64, 25, rim},         {tank, 64, 28, 0xffb9b4b4},  {tank, 12, 64, rim},
      {tank, 11, 64, rim},         {tank, 10, 64, rim},         {tank, 9, 64, kClear},
      {tank, 20, 60, 0xff28b9d2},  {tank, 24, 60, 0xff0f2d32},  {spools, 45, 80, 0xff504646},
      {spools, 7, 80, 0xff1e303c}, {spools, 6, 80, kClear},     {spools, 53, 66, 0xff1e303c},
      {stall, 35, 18, 0x00324146}, {stall, 36, 18, 0xff324146}, {stall, 62, 85, 0xff466982},
      {boat, 6, 37, 0xff37322d},   {boat, 6, 36, kClear},       {boat, 9, 65, 0xff9b918c},
      {boat, 9, 66, 0xff324664},   {boat, 186, 52, 0xff37322d}, {boat, 186, 89, 0xff37322d},
      {boat, 186, 51, kClear},     {boat, 186, 90, kClear},
  };
  expect_probes(probes);
  // Row 54 is the pot's last row and is solid outline between these columns. The sweep after it
  // requires the rest of the cell below to be clear.
  EXPECT_EQ(count_not(pot, 22, 54, 41, 54, 0xff2d3c50), 0);
  EXPECT_EQ(count_not(pot, 0, 55, 63, 63, kClear), 0);
  // The boat's outermost probes are at columns 6 and 186, so five columns on the right and six on
  // the left of its 192 have to remain clear.
  EXPECT_EQ(count_not(boat, 187, 0, 191, 127, kClear), 0);
  EXPECT_EQ(count_not(boat, 0, 0, 5, 127, kClear), 0);
}

TEST(SheetOutdoorTest, PilingStreetLightAndSignpost) {
  const SheetPicture piling = base(PropKind::DockPiling);
  const SheetPicture light = base(PropKind::StreetLight);
  const SheetPicture sign = base(PropKind::SignPost);
  const Probe probes[] = {
      {piling, 20, 7, 0xff415a73},  {piling, 30, 30, 0xff46647d}, {piling, 24, 24, 0xff192632},
      {piling, 24, 40, 0xff919b9b}, {light, 30, 20, 0xff827878},  {light, 30, 19, 0xff3c3737},
      {light, 28, 20, 0xff413c3c},  {light, 30, 60, 0xff325582},  {sign, 29, 115, 0xff464141},
      {sign, 34, 115, 0xff464141},  {sign, 27, 118, 0xff8c8282},  {sign, 40, 26, 0xff323732},
  };
  expect_probes(probes);
  // Comparing the two conditions for equality catches both errors at once: a light pixel that is
  // missing and light colour that has spilled elsewhere. Over columns 14 to 49 exactly six pixels
  // may have it, 17 to 19 and 44 to 46, which mirror each other.
  const auto head_row16 = [](Colour c, std::uint32_t x, auto) {
    const bool light_part = (x >= 17 && x <= 19) || (x >= 44 && x <= 46);
    return (c == 0xffafc3c8) == light_part;
  };
  EXPECT_EQ(count_failing(light, 14, 16, 49, 16, head_row16), 0);
  EXPECT_EQ(count_not(sign, 27, 118, 36, 121, 0xff8c8282), 0);
}

// --- Upright and variant-1 pictures of the fence, bench, log and motorcycle -

TEST(SheetOutdoorVariantsTest, UprightAndVariant1Pictures) {
  const SheetPicture fence23 = variants23(PropKind::Fence);
  const SheetPicture bench23 = variants23(PropKind::Bench);
  const SheetPicture log23 = variants23(PropKind::FallenLog);
  const SheetPicture bike23 = variants23(PropKind::Motorcycle);
  const SheetPicture fence1 = variant1(PropKind::Fence);
  const SheetPicture bike1 = variant1(PropKind::Motorcycle);
  // Variant 1 uses slightly darker shades: the motorcycle's 8c8782 becomes 87827d, 5 less in each
  // channel, and the bench's 23323c becomes 21303a, 2 less in each.
  const Probe probes[] = {
      {fence23, 26, 50, 0x00a09b96},
      {fence23, 26, 70, 0xffa09b96},
      {log23, 30, 50, 0xff4b6e8c},
      {log23, 26, 50, 0xff3c5a78},
      {bike23, 30, 20, 0xff8c8782},
      {bike23, 31, 21, 0xff8c8782},
      {bike23, 32, 20, 0xff282d32},
      {bike23, 33, 21, 0xff282d32},
      {bike1, 36, 14, 0xff87827d},
      {variant1(PropKind::Bench), 9, 22, 0xff21303a},
      {variant1(PropKind::FallenLog), 50, 22, 0xff326246},
  };
  expect_probes(probes);
  EXPECT_EQ(count_not(bike23, 30, 104, 33, 107, 0xff32558c), 0);
  // Builds a predicate that rejects one colour. The colour is captured by value because the
  // returned lambda outlives the call's parameter.
  const auto never = [](Colour colour) { return [colour](Colour c, auto, auto) { return c != colour; }; };
  // 504b46 is probed in the flat bench at (12, 48), and 5f82a0 in the flat log at (121, 30). The
  // upright pictures must not contain these colours anywhere.
  EXPECT_EQ(count_failing(bench23, 0, 0, 63, 127, never(0xff504b46)), 0);
  EXPECT_EQ(count_failing(log23, 0, 0, 63, 127, never(0xff5f82a0)), 0);
  // Unlike the base fence, variant 1 has no see-through pixels that keep their colour: everything
  // is either clear or fully opaque. Position (72, 24), alpha 0 in the base picture, is therefore
  // checked next as opaque.
  EXPECT_EQ(count_failing(fence1, 0, 0, 127, 63,
                          [](Colour c, auto, auto) { return c == kClear || alpha(c) == 0xff; }),
            0);
  EXPECT_EQ(cell_pixel(fence1, 72, 24), 0xff9b9691);
  // Together with the probe at (36, 14) this fixes row 14 as the first painted one. Columns 0 to
  // 35 have to wait until row 16, where (22, 16) must be painted.
  EXPECT_EQ(count_not(bike1, 0, 0, 127, 13, kClear), 0);
  EXPECT_EQ(count_not(bike1, 0, 0, 35, 15, kClear), 0);  // the front tyre starts on row 16
  EXPECT_NE(cell_pixel(bike1, 22, 16), kClear);
  // Picture row 49 on sheet row 1585 means that this cell begins at sheet row 1585 - 49 = 1536.
  EXPECT_EQ(cell_pixel(variant1(PropKind::Fence), 16, 49), 0xff9b9691);  // sheet row 1585
}

// --- Every picture of these groups ------------------------------------------

TEST(SheetOutdoorVariantsTest, EachPicturePaintsOnlyInsideItsCell) {
  // The tool rack is added by itself in its upright form, the one this suite uses, and is left out
  // of the base list below.
  std::vector<SheetPicture> pictures = {variants23(PropKind::ToolRack)};
  for (const PropKind kind :
       {PropKind::Dresser,         PropKind::Curtain,      PropKind::Trunk,       PropKind::WallMirror,
        PropKind::TrashPile,       PropKind::KitchenTable, PropKind::Mattress,    PropKind::Workbench,
        PropKind::HazmatContainer, PropKind::LogPile,      PropKind::TarpShelter, PropKind::RockFormation,
        PropKind::AntennaArray,    PropKind::TallGrass,    PropKind::WaterReeds,  PropKind::Fence,
        PropKind::Bench,           PropKind::Dumpster,     PropKind::Pallet,      PropKind::FallenLog,
        PropKind::Motorcycle,      PropKind::DockPiling,   PropKind::PlantPot,    PropKind::FuelTank,
        PropKind::CableSpoolStack, PropKind::MarketStall,  PropKind::FishingBoat, PropKind::StreetLight,
        PropKind::SignPost}) {
    pictures.push_back(base(kind));
  }
  // These seven kinds are also drawn upright and as variant 1, which adds 14 pictures to the 29
  // base ones and the rack, 44 in total. A new kind or variant is covered only if it is added to
  // these lists by hand.
  for (const PropKind kind : {PropKind::KitchenTable, PropKind::Mattress, PropKind::Workbench,
                              PropKind::Fence, PropKind::Bench, PropKind::FallenLog, PropKind::Motorcycle}) {
    pictures.push_back(variants23(kind));
    pictures.push_back(variant1(kind));
  }
  test::expect_each_paints_only_inside_its_cell(pictures);
}

}  // namespace
}  // namespace ferrow::render::world_sheet
