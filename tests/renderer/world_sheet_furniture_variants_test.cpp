/*
 * Checks painted pixels against exact colours, in coordinates that start at the top-left corner of
 * each picture. A table of Probe entries names a picture, a column, a row and the expected colour,
 * and expect_probes goes through the table. Where single pixels are not enough, count_not and
 * count_failing scan a rectangle, given by its first and last column and row inclusive, and the
 * test expects 0 exceptions. The last test puts the pictures into one list and passes it to a
 * shared check for painting outside the cell.
 */
#include <utility>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "world_sheet_test_support.hpp"

// The hideout stations, the home furniture and the variant pictures of the
// furniture kinds: telling pixels of each group, and each picture painting
// only inside its own cell.

namespace ferrow::render::world_sheet {
namespace {

using test::alpha;
using test::cell_pixel;
using test::count_failing;
using test::count_not;
using test::expect_probes;
using test::kClear;
using test::Probe;

// --- Fabrication bench, recycler bench and storage crate --------------------

constexpr SheetPicture kFabrication = base(PropKind::FabricationBench);
constexpr SheetPicture kRecycler = base(PropKind::RecyclerBench);
constexpr SheetPicture kStorage = base(PropKind::HideoutStorageCrate);
// variants23 names a single picture that serves variants 2 and 3 alike. For the benches it is the
// upright form, with the floor band from row 123 instead of row 59.
constexpr SheetPicture kUprightFabrication = variants23(PropKind::FabricationBench);
constexpr SheetPicture kUprightRecycler = variants23(PropKind::RecyclerBench);

TEST(SheetStationsTest, BenchesConsoleAndCrate) {
  // The two foot colours differ by only two levels per channel, 0x30 against 0x32. Both recycler
  // pictures end in the first; the storage crate and the upright fabrication bench end in the
  // second, so swapping them is easy to miss by eye but fails here.
  const Colour console_foot = 0xff303030;
  const Colour bench_foot = 0xff323232;
  // Many probes come in neighbouring pairs that pin an edge. Column 14 of the fabrication bench is
  // clear on row 35 and painted on row 36, and column 9 of the recycler changes from the striped
  // plate on row 11 to grey(60) on row 12. Shifting a shape by a single pixel breaks one half of
  // such a pair.
  const Probe probes[] = {
      {kFabrication, 2, 8, grey(65)},
      {kFabrication, 80, 12, grey(240)},
      {kFabrication, 100, 11, grey(100)},
      {kFabrication, 8, 58, grey(65)},
      {kFabrication, 14, 36, grey(130)},
      {kFabrication, 14, 35, kClear},
      {kFabrication, 1, 59, kClear},
      {kRecycler, 7, 4, grey(200)},
      {kRecycler, 9, 4, grey(120)},
      {kRecycler, 9, 11, grey(120)},
      {kRecycler, 9, 12, grey(60)},
      {kRecycler, 64, 21, grey(100)},
      {kRecycler, 64, 24, grey(100)},
      {kRecycler, 64, 25, grey(170)},
      {kRecycler, 100, 47, grey(65)},
      {kRecycler, 102, 47, grey(160)},
      {kRecycler, 100, 56, grey(60)},
      {kRecycler, 3, 59, console_foot},
      {kRecycler, 124, 59, console_foot},
      {kRecycler, 4, 2, grey(65)},
      {kRecycler, 33, 11, grey(65)},
      {kRecycler, 34, 11, grey(60)},
      {kStorage, 24, 11, grey(110)},
      {kStorage, 9, 13, grey(90)},
      {kStorage, 7, 28, grey(120)},
      {kStorage, 3, 59, bench_foot},
      {kStorage, 2, 59, kClear},
      {kUprightFabrication, 16, 122, grey(65)},
      {kUprightFabrication, 22, 61, grey(130)},
      {kUprightFabrication, 2, 123, bench_foot},
      {kUprightRecycler, 10, 34, grey(60)},
      {kUprightRecycler, 10, 33, grey(65)},
      {kUprightRecycler, 10, 30, grey(200)},
      {kUprightRecycler, 30, 41, grey(100)},
      {kUprightRecycler, 42, 100, grey(65)},
      {kUprightRecycler, 9, 123, console_foot},
  };
  expect_probes(probes);
  // The stripes: light where bit 2 of x + y is clear, across the plate's inside.
  const auto stripes = [](Colour c, std::uint32_t x, std::uint32_t y) {
    // This gives diagonal stripes four pixels wide. At (7, 4) the sum 11 is binary 1011, bit 2 is
    // clear and the pixel is light; at (9, 4) the sum 13 is binary 1101, bit 2 is set and the
    // pixel is dark. Both also stand in the probe table above.
    return c == (((x + y) & 4u) == 0 ? grey(200) : grey(120));
  };
  EXPECT_EQ(count_failing(kRecycler, 7, 4, 30, 11, stripes), 0);
  // The rule depends only on x + y, so swapping the axes does not change it, and the same lambda
  // fits the upright plate. The scan covers 24 columns by 8 rows on the base and 8 columns by 25
  // rows here.
  EXPECT_EQ(count_failing(kUprightRecycler, 4, 6, 11, 30, stripes), 0);
}

// --- Launch pod, cache panel, bed and nightstand ----------------------------

constexpr SheetPicture kPod = base(PropKind::ExtractionLaunchPod);
// A strip counts as one picture, so its x coordinates run on across the frames instead of starting
// again at 0 in each.
constexpr SheetPicture kPanel = strip(kCachePanelStrip);
constexpr SheetPicture kBed = base(PropKind::Bed);
constexpr SheetPicture kNightstand = base(PropKind::Nightstand);

TEST(SheetHomeTest, PodBedAndNightstand) {
  // The clear probes mark where a shape ends: the pod begins at column 44 on row 8, the bed at row
  // 6 in column 0, and the bed's leg leaves column 10 free on row 54. The bed and the nightstand
  // each have a leg colour above row 59 and a darker one on it, which is the start of their floor
  // band.
  const Probe probes[] = {
      {kPod, 44, 4, grey(60)},
      {kPod, 44, 8, grey(200)},
      {kPod, 43, 8, kClear},
      {kPod, 24, 20, grey(60)},
      {kPod, 27, 45, grey(130)},
      {kPod, 40, 65, grey(130)},
      {kPod, 38, 65, grey(80)},
      {kPod, 64, 24, grey(70)},
      {kPod, 64, 27, 0xffe6dcc8},
      {kPod, 40, 113, grey(50)},
      {kPod, 40, 115, grey(30)},
      {kPod, 30, 55, grey(100)},
      {kPod, 50, 70, grey(170)},
      {kBed, 0, 5, kClear},
      {kBed, 0, 6, 0xff1e3c5a},
      {kBed, 3, 9, 0xff285078},
      {kBed, 6, 9, 0xffc8dce6},
      {kBed, 8, 11, 0xffb4c3c8},
      {kBed, 10, 13, 0xffdcebf0},
      {kBed, 2, 54, 0xff234664},
      {kBed, 2, 59, 0xff102132},
      {kBed, 10, 54, kClear},
      {kNightstand, 8, 8, 0xff1e3246},
      {kNightstand, 14, 14, 0xff233c55},
      {kNightstand, 14, 28, 0xff14283c},
      {kNightstand, 28, 18, 0xff6e828c},
      {kNightstand, 12, 58, 0xff1e3750},
      {kNightstand, 12, 59, 0xff0e1c28},
      {kNightstand, 7, 59, kClear},
  };
  expect_probes(probes);
}

TEST(SheetHomeTest, CachePanelBandStepsDownAndLampsBlink) {
  constexpr std::uint32_t kFrame = 128;
  // Column 34 is read on rows 38, 45, 52 and 59 in frames 0 to 3, seven rows lower each time, to
  // follow the band. Row 38 drops from grey(155) to grey(130) once the band has moved on. The left
  // lamp reads 220, 160 and 220 in frames 0, 1 and 2, so it changes with every frame probed.
  const Probe probes[] = {
      {kPanel, 0, 0, grey(60)},
      {kPanel, 3, 3, grey(80)},
      {kPanel, 7, 7, grey(230)},
      {kPanel, 0, 122, kClear},
      {kPanel, 3, 122, 0xff2d2d2d},
      {kPanel, 34, 38, grey(155)},
      {kPanel, kFrame + 34, 38, grey(130)},
      {kPanel, kFrame + 34, 45, grey(205)},
      {kPanel, 2 * kFrame + 34, 52, grey(255)},
      {kPanel, 2 * kFrame + 34, 41, grey(180)},
      {kPanel, 3 * kFrame + 34, 59, grey(205)},
      {kPanel, 11, 80, grey(220)},
      {kPanel, kFrame + 11, 80, grey(160)},
      {kPanel, 2 * kFrame + 11, 80, grey(220)},
      {kPanel, 3 * kFrame + 116, 85, grey(160)},
  };
  expect_probes(probes);
  // Apart from the screen and the lamps, all four frames are the same.
  for (std::uint32_t k = 1; k < 4; ++k) {
    // Pixels in the animated areas pass without comparison. These are the 64 by 28 screen and two
    // lamps of 6 by 6 pixels, which mirror each other in the 128-pixel frame: 127 - 11 = 116 and
    // 127 - 16 = 111. If the animation grows beyond these bounds, the bounds must grow with it.
    const auto same_as_frame0 = [k](Colour c, std::uint32_t x, std::uint32_t y) {
      const bool screen = x >= 32 && x <= 95 && y >= 36 && y <= 63;
      const bool lamp = y >= 80 && y <= 85 && ((x >= 11 && x <= 16) || (x >= 111 && x <= 116));
      return screen || lamp || c == cell_pixel(kPanel, x, y);
    };
    EXPECT_EQ(count_failing(kPanel, 0, 0, 127, 127,
                            [&](Colour, std::uint32_t x, std::uint32_t y) {
                              // The scan walks frame 0, and the colour it hands over is ignored.
                              // The pixel under test is read from frame k instead, k * 128 columns
                              // further right, and compared with frame 0 at the same x and y.
                              return same_as_frame0(cell_pixel(kPanel, k * kFrame + x, y), x, y);
                            }),
              0)
        << k;
  }
}

// --- Sink, toilet, stove and refrigerator -----------------------------------

constexpr SheetPicture kSink = base(PropKind::Sink);
constexpr SheetPicture kToilet = base(PropKind::Toilet);
constexpr SheetPicture kStove = base(PropKind::Stove);
constexpr SheetPicture kFridge = base(PropKind::Refrigerator);

TEST(SheetKitchenTest, BurnerRingsAreAnnuliOfSquaredDistance25To42) {
  constexpr Colour kBurner = 0xff555050;
  constexpr Colour kTopFill = 0xff413c3c;
  // The centres lie 20 columns and 16 rows apart. A ring reaches 6 pixels from its centre, so on
  // rows 22 and 38 the upper ones end at row 28 and the lower ones begin at row 32.
  const std::uint32_t centres[4][2] = {{22, 22}, {42, 22}, {22, 38}, {42, 38}};
  for (const auto& c : centres) {
    int ring = 0;
    // Offsets of 7 are included although 49 is already beyond 42. They give a border of one pixel
    // where a ring drawn too large would show up.
    for (int dy = -7; dy <= 7; ++dy) {
      for (int dx = -7; dx <= 7; ++dx) {
        const int d2 = dx * dx + dy * dy;
        // A negative offset becomes a huge unsigned number, but unsigned addition wraps around, so
        // 22 plus the converted -7 gives 15 as intended. The centres must stay at least 7 from the
        // left and top edges for this to hold.
        const Colour got =
            cell_pixel(kStove, c[0] + static_cast<std::uint32_t>(dx), c[1] + static_cast<std::uint32_t>(dy));
        if (d2 >= 25 && d2 <= 42) {
          ++ring;
          EXPECT_EQ(got, kBurner) << dx << "," << dy;
        } else {
          EXPECT_EQ(got, kTopFill) << dx << "," << dy;  // the rings never touch each other
        }
      }
    }
    // 68 is the number of whole-number offsets whose squared distance is between 25 and 42. It
    // guards the two limits in the condition above: changing either so that it takes in or drops a
    // pixel changes the count.
    EXPECT_EQ(ring, 68);
    // Offset (6, 2) has squared distance 40 and lies on the ring, while (6, 3) has 45 and lies
    // outside it.
    EXPECT_EQ(cell_pixel(kStove, c[0] + 6, c[1] + 2), kBurner);
    EXPECT_EQ(cell_pixel(kStove, c[0] + 6, c[1] + 3), kTopFill);
  }
}

TEST(SheetKitchenTest, FloorBandIsLastAndMarginsStayClear) {
  const Probe probes[] = {
      {kSink, 30, 6, 0xffa09696},    {kSink, 30, 10, 0xffaaa0a0},   {kSink, 30, 19, 0xffaaa0a0},
      {kSink, 30, 20, 0xffc3b4b4},   {kSink, 10, 58, 0xffaaa0a0},   {kToilet, 22, 13, 0xffe6dcdc},
      {kToilet, 18, 14, 0xffb4aaaa}, {kToilet, 20, 24, 0xffd7cdc8}, {kToilet, 14, 58, 0xffb4aaaa},
      {kFridge, 12, 58, 0xff918c8c}, {kFridge, 12, 59, 0xff585454}, {kFridge, 20, 28, 0xffafaaaa},
      {kFridge, 20, 29, 0xffafaaaa}, {kFridge, 49, 10, 0xff9b9696}, {kStove, 8, 52, 0xff373232},
  };
  expect_probes(probes);
  // The two feet are eight columns wide and mirror each other, 63 - 10 = 53 and 63 - 17 = 46. One
  // colour throughout rows 59 to 63 shows that no later layer has painted over the band.
  EXPECT_EQ(count_not(kSink, 10, 59, 17, 63, 0xff605858), 0);
  EXPECT_EQ(count_not(kSink, 46, 59, 53, 63, 0xff605858), 0);
  EXPECT_EQ(count_not(kSink, 0, 0, 5, 63, kClear), 0);
  EXPECT_EQ(count_not(kSink, 58, 0, 63, 63, kClear), 0);
  EXPECT_EQ(count_not(kSink, 0, 0, 63, 5, kClear), 0);
  EXPECT_EQ(count_not(kStove, 0, 0, 63, 7, kClear), 0);
  // Between the stove's legs the scan stops at row 58, because the floor band begins on row 59.
  // The refrigerator below has no such gap in its band, which runs from column 12 to column 51.
  EXPECT_EQ(count_not(kStove, 16, 52, 47, 58, kClear), 0);
  EXPECT_EQ(count_not(kFridge, 12, 59, 51, 63, 0xff585454), 0);
}

// --- Bunk bed and exam table, and both stood upright ------------------------

constexpr SheetPicture kBunk = base(PropKind::BunkBed);
constexpr SheetPicture kExam = base(PropKind::ExamTable);
constexpr SheetPicture kUprightBed = variants23(PropKind::Bed);
constexpr SheetPicture kUprightExam = variants23(PropKind::ExamTable);

TEST(SheetBedsTest, BunkBedIsOpenBetweenTiersAndPosts) {
  // Rows 34 to 59 are the opening between the tiers, and rows 94 to 122 the one below the lower
  // tier, down to the floor band at row 123. Painting a solid back panel would fill both.
  EXPECT_EQ(count_not(kBunk, 5, 34, 58, 59, kClear), 0);
  EXPECT_EQ(count_not(kBunk, 5, 94, 58, 122, kClear), 0);
  // Describes the two outermost columns on either side, which lie beyond the posts. Only the three
  // rails, each three rows high, and the floor band from row 123 reach that far; everything else
  // there must be clear. A post moved outwards by one pixel would fail on the rows between the
  // rails.
  const auto outside_posts = [](Colour c, std::uint32_t, std::uint32_t y) {
    const bool rail = (y >= 28 && y <= 30) || (y >= 60 && y <= 62) || (y >= 88 && y <= 90);
    if (rail) return c == 0xff827878;
    if (y >= 123) return c == 0xff3c3737;
    return c == kClear;
  };
  EXPECT_EQ(count_failing(kBunk, 0, 0, 1, 127, outside_posts), 0);
  EXPECT_EQ(count_failing(kBunk, 62, 0, 63, 127, outside_posts), 0);
  // The lower tier repeats the upper one 60 rows further down. (8, 6) and (8, 66) share a colour,
  // as do the frame pixels on rows 33 and 93, and the rail at row 28 returns at row 88.
  const Probe probes[] = {
      {kBunk, 8, 6, 0xffc3cdd2},  {kBunk, 21, 15, 0xffc3cdd2}, {kBunk, 22, 15, 0xffb4c3c8},
      {kBunk, 8, 66, 0xffc3cdd2}, {kBunk, 6, 4, 0xff8c9ba0},   {kBunk, 2, 50, 0xff786e6e},
      {kBunk, 6, 33, 0xff8c8282}, {kBunk, 57, 93, 0xff8c8282}, {kExam, 58, 50, 0xff9b9696},
      {kExam, 6, 30, 0xffc8bebe}, {kExam, 4, 59, 0xff4a4646},
  };
  expect_probes(probes);
  EXPECT_EQ(count_not(kExam, 0, 0, 127, 7, kClear), 0);
  // The two gaps leave columns 58 to 67 free for a middle leg, which the probe at (58, 50) hits.
  // Variant 1 of this table is clear at that same pixel.
  EXPECT_EQ(count_not(kExam, 14, 46, 57, 58, kClear), 0);
  EXPECT_EQ(count_not(kExam, 68, 46, 113, 58, kClear), 0);
}

TEST(SheetBedsTest, UprightExamTableMirrorsTheBaseAcrossTheDiagonal) {
  EXPECT_EQ(count_failing(kExam, 0, 0, 122, 58,
                          [](Colour c, std::uint32_t x, std::uint32_t y) {
                            // Column and row are swapped, so base pixel (58, 50) must appear at
                            // (50, 58) in the upright picture. The scan stops at base row 58 and
                            // base column 122 because the floor band lies along the bottom in both
                            // pictures and is not mirrored: it starts at row 59 in the base and at
                            // row 123 here.
                            return cell_pixel(kUprightExam, y, x) == c;
                          }),
            0);
  EXPECT_EQ(count_not(kUprightExam, 59, 4, 63, 13, 0xff9b9696), 0);  // the legs below the base's floor band
  EXPECT_EQ(count_not(kUprightExam, 8, 123, 45, 127, 0xff4a4646), 0);
  // Columns 0 to 7 are the mirrored form of the base's clear rows 0 to 7. The gap checked next is
  // the base's gap at columns 14 to 57, now lying on rows 14 to 57.
  EXPECT_EQ(count_not(kUprightExam, 0, 0, 7, 127, kClear), 0);
  EXPECT_EQ(count_not(kUprightExam, 46, 14, 63, 57, kClear), 0);
  // The upright bed takes its colours from the base bed: 0xff234664 for the legs, 0xffb4c3c8 and
  // 0xffdcebf0 for the bedding area, and 0xff102132 for the floor band, here on row 123 instead of
  // row 59.
  const Probe probes[] = {
      {kUprightBed, 11, 8, 0xff234664},  {kUprightBed, 12, 12, 0xffb4c3c8}, {kUprightBed, 13, 12, 0xffdcebf0},
      {kUprightBed, 30, 60, 0xffb4c8d2}, {kUprightBed, 6, 123, 0xff102132}, {kUprightBed, 2, 116, 0xff234664},
  };
  expect_probes(probes);
  EXPECT_EQ(count_not(kUprightBed, 0, 0, 1, 127, kClear), 0);
  EXPECT_EQ(count_not(kUprightBed, 54, 0, 63, 127, kClear), 0);
}

// --- Variant-1 pictures ------------------------------------------------------

TEST(SheetVariant1Test, WideFurnitureTablesAndBarrier) {
  const SheetPicture barricade = variant1(PropKind::Barricade);
  const SheetPicture recycler = variant1(PropKind::RecyclerBench);
  const SheetPicture desk = variant1(PropKind::Desk);
  const SheetPicture couch = variant1(PropKind::Couch);
  const SheetPicture barrier = variant1(PropKind::ConcreteBarrier);
  const SheetPicture conference = variant1(PropKind::ConferenceTable);
  // Several entries set a variant apart from its base or fix a leg's edge. Variant 1 of the bed
  // has 0xff1e3c5a at (2, 54), where the base has 0xff234664. The heavy workbench's leg ends at
  // column 15, since column 16 is clear, and the barrier's last row is 60, since row 61 is clear.
  const Probe probes[] = {
      {barricade, 0, 60, 0xff3c4b50},
      {barricade, 0, 8, 0xff37464b},
      {barricade, 6, 21, 0xff5f7378},
      {recycler, 21, 22, 0xff646464},
      {recycler, 22, 22, 0xff9b9b9b},
      {recycler, 101, 33, 0xff646464},
      {recycler, 102, 33, 0xff9b9b9b},
      {recycler, 108, 25, 0xff9b9b9b},
      {recycler, 4, 59, 0xff282828},
      {desk, 4, 63, 0xff374b5a},
      {desk, 54, 24, 0xff506978},
      {couch, 3, 26, 0xff465a96},
      {couch, 6, 26, 0xff2d3c64},
      {barrier, 64, 52, 0xffb2b9b9},
      {barrier, 64, 51, 0xff878c8c},
      {barrier, 191, 60, 0xff343737},
      {barrier, 0, 61, kClear},
      {conference, 88, 59, 0xff50646e},
      {conference, 183, 48, 0xff50646e},
      {conference, 87, 50, kClear},
      {conference, 184, 50, kClear},
      {variant1(PropKind::Bed), 2, 54, 0xff1e3c5a},
      {variant1(PropKind::Bed), 2, 59, 0xff0e1e2d},
      {variant1(PropKind::ExamTable), 58, 50, kClear},
      {variant1(PropKind::FabricationBench), 50, 22, 0xff505050},
      {variant1(PropKind::HeavyWorkbench), 15, 50, 0xff6c6969},
      {variant1(PropKind::HeavyWorkbench), 16, 50, kClear},
  };
  expect_probes(probes);
  // Not all of these pictures reach the bottom of their cell. The barricade is painted on row 60
  // and clear from row 61, and the conference table is painted on row 59 and clear from row 60,
  // whereas the desk is painted down to row 63.
  EXPECT_EQ(count_not(barricade, 0, 61, 127, 63, kClear), 0);
  EXPECT_EQ(count_not(desk, 0, 0, 127, 15, kClear), 0);
  EXPECT_EQ(count_not(couch, 0, 54, 127, 55, kClear), 0);
  EXPECT_EQ(count_not(conference, 0, 60, 191, 63, kClear), 0);
  // These two tables are checked by shape, not by exact colour. The floor band must be opaque at
  // column 4 and have the same colour at the mirrored column, 127 - 4 = 123.
  for (const PropKind kind : {PropKind::DiningTable, PropKind::LabBench}) {
    const SheetPicture p = variant1(kind);
    EXPECT_EQ(cell_pixel(p, 14, 50), kClear);
    EXPECT_EQ(count_not(p, 0, 0, 127, 15, kClear), 0);
    EXPECT_EQ(alpha(cell_pixel(p, 4, 63)), 0xff);
    EXPECT_EQ(cell_pixel(p, 4, 63), cell_pixel(p, 123, 63));
  }
}

TEST(SheetVariant1Test, CabinetsShelvesBunkAndWreck) {
  const SheetPicture rack = variant1(PropKind::ServerRack);
  const SheetPicture locker = variant1(PropKind::WeaponLocker);
  const SheetPicture shelving = variant1(PropKind::ShelvingUnit);
  const SheetPicture metal = variant1(PropKind::MetalShelf);
  const SheetPicture bunk = variant1(PropKind::BunkBed);
  const SheetPicture wreck = variant1(PropKind::VehicleWreck);
  // Some entries contrast with the base picture: the bunk bed is clear at (2, 50), where the base
  // has a post. Others fix a boundary between neighbouring rows, such as 63 and 64 on the locker
  // or 107 and 108 on the wreck.
  const Probe probes[] = {
      {rack, 21, 25, 0xffafa0a0},
      {rack, 20, 90, 0xffafa0a0},
      {rack, 39, 20, 0xff5a5050},
      {rack, 37, 20, 0xff786e6e},
      {rack, 8, 104, 0xff786e6e},
      {locker, 7, 64, 0xff3a5546},
      {locker, 7, 63, 0xff465f50},
      {shelving, 30, 40, kClear},
      {shelving, 2, 0, 0xff5a5a5a},
      {shelving, 61, 127, 0xff5a5a5a},
      {shelving, 3, 127, 0xff5a5a5a},
      {shelving, 32, 65, 0xff5a5a5a},
      {metal, 62, 0, 0xff858282},
      {metal, 2, 0, 0xff676464},
      {metal, 1, 50, 0xff7b7878},
      {bunk, 50, 61, 0xff23415a},
      {bunk, 2, 50, kClear},
      {bunk, 61, 50, kClear},
      {bunk, 48, 9, 0xff32556e},
      {wreck, 30, 107, 0xff32326e},
      {wreck, 30, 108, 0xff3c4141},
      {wreck, 100, 115, kClear},
      {wreck, 4, 124, kClear},
      {wreck, 8, 122, 0xff262a2a},
      {wreck, 183, 127, 0xff262a2a},
      {wreck, 82, 36, 0xff303232},
      {wreck, 60, 60, 0xff828c91},
      {wreck, 83, 60, 0xff3c5078},
      {variant1(PropKind::FilingCabinet), 6, 96, 0xff7d7878},
      {variant1(PropKind::Bookshelf), 57, 33, 0xff5a7382},
      {variant1(PropKind::Wardrobe), 6, 80, 0xff486478},
      {variant1(PropKind::Whiteboard), 39, 97, 0xff828282},
  };
  expect_probes(probes);
  // Each brace is two pixels wide with one position a row: a = 60 r / 128.
  for (std::uint32_t r = 0; r < 128; ++r) {
    // Integer division rounds down, so the brace holds its column for two or three rows before it
    // steps: a is 0 up to row 2, 1 from row 3, and 59 on row 127. On the shelving unit one brace
    // thus runs from column 2 to 61 and the other from column 63 to 4, crossing near the middle.
    const std::uint32_t a = 60 * r / 128;
    EXPECT_EQ(cell_pixel(shelving, 2 + a, r), 0xff5a5a5a) << r;
    EXPECT_EQ(cell_pixel(shelving, 63 - a, r), 0xff5a5a5a) << r;
    EXPECT_EQ(cell_pixel(metal, 3 + a, r), 0xff676464) << r;
    // Column 3 + a is the brace's right-hand pixel. Requiring another colour one column further
    // keeps the brace from growing wider to the right.
    EXPECT_NE(cell_pixel(metal, 4 + a, r), 0xff676464) << r;
  }
}

// --- Variant-2/3 pictures ----------------------------------------------------

TEST(SheetVariants23Test, UprightTablesAndCouch) {
  for (const PropKind kind :
       {PropKind::Desk, PropKind::DiningTable, PropKind::HeavyWorkbench, PropKind::LabBench}) {
    const SheetPicture p = variants23(kind);
    // Only the first pair spells out its type; the loop takes the element type from it, and the
    // bare braces after it convert. Columns 5 and 54 lie just outside the table, which spans
    // columns 6 to 53, and row 122 is the last one above the floor band.
    for (const auto& [x, y] : {std::pair{30u, 100u}, {7u, 122u}, {30u, 122u}, {5u, 40u}, {54u, 40u}}) {
      EXPECT_EQ(cell_pixel(p, x, y), kClear) << static_cast<int>(kind) << " " << x << "," << y;
    }
    // Tested for opacity first, because the equality below would also hold if both ends of the
    // band were clear.
    EXPECT_EQ(alpha(cell_pixel(p, 6, 123)), 0xff);
    EXPECT_EQ(cell_pixel(p, 6, 123), cell_pixel(p, 53, 127));
  }
  const SheetPicture workbench = variants23(PropKind::HeavyWorkbench);
  const SheetPicture desk = variants23(PropKind::Desk);
  const SheetPicture couch = variants23(PropKind::Couch);
  // The leg widths differ between kinds: on the workbench the leg ends at column 19, on the desk
  // at column 17. The couch is clear at columns 7 and 56, and its floor band starts at row 123,
  // directly below the leg pixel on row 122.
  const Probe probes[] = {
      {workbench, 19, 100, 0xff6c6969}, {workbench, 20, 100, kClear}, {workbench, 20, 70, 0xff858282},
      {desk, 22, 52, 0xff6e8796},       {desk, 21, 52, 0xff374650},   {desk, 17, 60, 0xff374b5a},
      {desk, 18, 60, kClear},           {couch, 16, 123, 0xff182034}, {couch, 16, 122, 0xff555a5a},
      {couch, 10, 13, 0xff233050},      {couch, 11, 14, 0xff233050},  {couch, 7, 50, kClear},
      {couch, 56, 50, kClear},          {couch, 12, 60, 0xff37466e},  {couch, 20, 40, 0xff5a73aa},
  };
  expect_probes(probes);
}

TEST(SheetVariants23Test, LaidDownCabinetsAndShelves) {
  for (const PropKind kind :
       {PropKind::ServerRack, PropKind::FilingCabinet, PropKind::WeaponLocker, PropKind::Bookshelf,
        PropKind::ShelvingUnit, PropKind::Wardrobe, PropKind::MetalShelf, PropKind::Whiteboard}) {
    const SheetPicture p = variants23(kind);
    // Lying down, each of these kinds is to leave a clear gap above its floor band, so the same
    // pixels serve for all eight.
    EXPECT_EQ(cell_pixel(p, 64, 50), kClear) << static_cast<int>(kind);
    EXPECT_EQ(cell_pixel(p, 64, 58), kClear) << static_cast<int>(kind);
    // The band has a different colour for each kind, so its first pixel serves as the reference
    // for the whole 128 by 5 area. It must be opaque, or an unpainted band would pass as uniform.
    EXPECT_EQ(alpha(cell_pixel(p, 0, 59)), 0xff) << static_cast<int>(kind);
    EXPECT_EQ(count_not(p, 0, 59, 127, 63, cell_pixel(p, 0, 59)), 0) << static_cast<int>(kind);
  }
  const SheetPicture rack = variants23(PropKind::ServerRack);
  const SheetPicture locker = variants23(PropKind::WeaponLocker);
  const SheetPicture board = variants23(PropKind::Whiteboard);
  // The rack's panel is bracketed at two corners: (12, 8) and (113, 39) are inside, while (12, 40)
  // and (114, 20) already show the surrounding colour. The locker is treated the same way, with
  // row 39 inside and row 40 outside.
  const Probe probes[] = {
      {rack, 12, 8, 0xff786e6e},
      {rack, 113, 39, 0xff786e6e},
      {rack, 12, 40, 0xffafa0a0},
      {rack, 114, 20, 0xffafa0a0},
      {locker, 11, 24, 0xff3a5546},
      {locker, 11, 40, 0xff6e9682},
      {locker, 124, 24, 0xff6e9682},
      {locker, 11, 39, 0xff3a5546},
      {board, 10, 2, kClear},
      {board, 30, 51, 0xff787878},
      {board, 29, 48, kClear},
      {board, 0, 59, 0xff373737},
      {variants23(PropKind::FilingCabinet), 121, 33, 0xff7d7878},
      {variants23(PropKind::Wardrobe), 6, 24, 0xff486478},
  };
  expect_probes(probes);
  const std::pair<PropKind, Colour> shelves[] = {{PropKind::Bookshelf, 0xff55646e},
                                                 {PropKind::ShelvingUnit, 0xff585a5a},
                                                 {PropKind::MetalShelf, 0xff6c6969}};
  for (const auto& [kind, upright] : shelves) {
    const SheetPicture p = variants23(kind);
    // Read from the picture instead of listed, so only the colour of the uprights has to be kept
    // in the table above.
    const Colour border = cell_pixel(p, 0, 0);
    // Together these probes box in the left upright: it covers columns 0 and 1 on rows 4 to 43,
    // and the border colour returns on row 3, on row 44 and in column 2. It is therefore painted
    // over the left border, and another upright stands at column 96.
    EXPECT_EQ(cell_pixel(p, 0, 4), upright);
    EXPECT_EQ(cell_pixel(p, 1, 43), upright);
    EXPECT_EQ(cell_pixel(p, 96, 4), upright);
    EXPECT_EQ(cell_pixel(p, 0, 3), border);
    EXPECT_EQ(cell_pixel(p, 0, 44), border);
    EXPECT_EQ(cell_pixel(p, 2, 20), border);
    EXPECT_EQ(cell_pixel(p, 126, 20), border);                // no upright on the right border
    EXPECT_EQ(cell_pixel(p, 32, 44), cell_pixel(p, 20, 20));  // fill below the uprights
  }
}

TEST(SheetVariants23Test, WideBunkAndTallConferenceTable) {
  const SheetPicture bunk = variants23(PropKind::BunkBed);
  const SheetPicture table = variants23(PropKind::ConferenceTable);
  // The table is taller than the other upright pictures, so its floor band starts at row 187:
  // column 6 is clear on row 186 and painted on row 187. It stands on a central support, with
  // column 30 painted and column 20 clear on row 100.
  const Probe probes[] = {
      {bunk, 112, 20, 0xff3c6482}, {bunk, 16, 23, 0xff2a4b64},   {bunk, 3, 23, 0xff3c6482},
      {bunk, 4, 23, 0xff23415a},   {bunk, 97, 41, 0xff2a4b64},   {bunk, 0, 50, kClear},
      {bunk, 0, 59, 0xff0e1c26},   {table, 30, 100, 0xff50646e}, {table, 20, 100, kClear},
      {table, 6, 186, kClear},     {table, 6, 187, 0xff1c242a},  {table, 8, 185, 0xff50646e},
      {table, 6, 32, 0xff2a3741},  {table, 8, 34, 0xff789bb4},
  };
  expect_probes(probes);
  // Row 31 is the last clear one, as the probe at (6, 32) already hits the table's edge. For the
  // bunk bed, the clear rows 48 to 58 separate the bed from its floor band at row 59.
  EXPECT_EQ(count_not(table, 0, 0, 63, 31, kClear), 0);
  EXPECT_EQ(count_not(bunk, 0, 48, 127, 58, kClear), 0);
}

// --- Chairs, bathroom, kitchen and terminal variants -------------------------

TEST(SheetSmallVariantsTest, ChairsAndOfficeChairs) {
  const SheetPicture chair1 = variant1(PropKind::Chair);
  const SheetPicture chair23 = variants23(PropKind::Chair);
  const SheetPicture office1 = variant1(PropKind::OfficeChair);
  const SheetPicture office23 = variants23(PropKind::OfficeChair);
  // The clear entries trace the outline. The back of the first office chair begins at column 17 on
  // row 8 and its lower part at column 13 on row 26, each with a clear pixel directly to the left.
  const Probe probes[] = {
      {office1, 31, 0, 0xff645a5a},   {office1, 17, 8, 0xff322d2d},   {office1, 16, 8, kClear},
      {office1, 13, 26, 0xff3c3737},  {office1, 12, 26, kClear},      {office1, 30, 42, 0xff787878},
      {office1, 44, 8, 0xff322d2d},   {office1, 8, 54, 0xff3c3c3c},   {office23, 14, 10, 0xff645a5a},
      {office23, 11, 10, 0xff3c3737}, {office23, 14, 21, 0xff3c3737}, {office23, 14, 22, 0xff827878},
      {office23, 28, 38, 0xff787878}, {chair1, 12, 0, 0xff324150},    {chair1, 20, 5, 0xff6e8caa},
      {chair1, 20, 13, kClear},       {chair1, 12, 59, 0xff1e2832},   {chair23, 12, 5, 0xff7896b4},
      {chair23, 18, 5, kClear},       {chair23, 42, 50, 0xff55646e},  {chair23, 49, 63, 0xff1e2832},
  };
  expect_probes(probes);
  // Office chairs end at row 59 at the latest, unlike the plain chair, whose variant 2/3 picture
  // is still painted on row 63.
  EXPECT_EQ(count_not(office1, 0, 60, 63, 63, kClear), 0);
  EXPECT_EQ(count_not(office23, 0, 60, 63, 63, kClear), 0);
  // These two rows are clear over the full width, so the picture is split into an upper and a
  // lower part.
  EXPECT_EQ(count_not(chair1, 0, 46, 63, 47, kClear), 0);
}

TEST(SheetSmallVariantsTest, BathroomKitchenAndTerminal) {
  const SheetPicture toilet1 = variant1(PropKind::Toilet);
  const SheetPicture sink1 = variant1(PropKind::Sink);
  const SheetPicture toilet23 = variants23(PropKind::Toilet);
  const SheetPicture sink23 = variants23(PropKind::Sink);
  const SheetPicture fridge1 = variant1(PropKind::Refrigerator);
  const SheetPicture fridge23 = variants23(PropKind::Refrigerator);
  const SheetPicture stand1 = variant1(PropKind::Nightstand);
  const SheetPicture stand23 = variants23(PropKind::Nightstand);
  const SheetPicture terminal1 = variant1(PropKind::DataTerminal);
  const SheetPicture terminal23 = variants23(PropKind::DataTerminal);
  // The upright sink shows a different stand from the base: on row 55 column 30 is painted while
  // columns 10 and 46, where the base has its feet, are clear. The data terminal in the same form
  // is narrow, with columns 25 and 38 already clear on row 20.
  const Probe probes[] = {
      {toilet1, 20, 15, 0xffdcd2d2},   {toilet1, 20, 24, 0xffe6dcdc},   {toilet1, 30, 30, 0xffe6dcdc},
      {sink1, 31, 39, 0xff968c8c},     {sink1, 33, 30, 0xffd2c8c8},     {sink1, 31, 8, kClear},
      {sink1, 24, 25, 0xff8c8282},     {toilet23, 7, 18, 0xffbeb4b4},   {toilet23, 11, 18, 0xffb4aaaa},
      {toilet23, 50, 61, 0xff605858},  {toilet23, 53, 61, 0xff605858},  {sink23, 10, 55, kClear},
      {sink23, 46, 55, kClear},        {sink23, 30, 55, 0xffaaa0a0},    {sink23, 26, 6, 0xffa09696},
      {fridge1, 16, 12, 0xffa09b9b},   {fridge1, 47, 43, 0xffa09b9b},   {fridge1, 16, 14, 0xffb9b4b4},
      {fridge1, 48, 12, 0xffb9b4b4},   {fridge1, 12, 58, 0xff878282},   {fridge1, 12, 59, 0xff4c4848},
      {fridge23, 8, 30, kClear},       {fridge23, 52, 30, kClear},      {fridge23, 17, 29, 0xffafaaaa},
      {stand23, 18, 28, 0xff14283c},   {stand23, 17, 28, 0xff284664},   {stand23, 12, 55, kClear},
      {stand1, 20, 20, 0xff26415a},    {stand1, 12, 58, 0xff1e3750},    {terminal1, 30, 25, 0xff464646},
      {terminal1, 21, 30, 0xff324650}, {terminal1, 27, 50, 0xff464646}, {terminal1, 28, 50, 0xffa0a0a0},
      {terminal1, 30, 46, kClear},     {terminal1, 22, 59, 0xff323232}, {terminal23, 27, 20, 0xff3c3c3c},
      {terminal23, 28, 7, 0xff3c3c3c}, {terminal23, 28, 8, 0xff6e6e6e}, {terminal23, 25, 20, kClear},
      {terminal23, 38, 20, kClear},
  };
  expect_probes(probes);
  // The floor band is each picture's last layer: nothing but band colour on rows 59-63 under the legs.
  EXPECT_EQ(count_not(toilet1, 14, 59, 21, 63, 0xff605858), 0);
  // The single foot is eight columns wide and centred in the 64-pixel cell, with 28 clear columns'
  // worth of space on either side. Its band colour is not the one used by the base sink.
  EXPECT_EQ(count_not(sink23, 28, 59, 35, 63, 0xff564e4e), 0);
  EXPECT_EQ(count_not(stand1, 12, 59, 19, 63, 0xff0e1c28), 0);
  // The terminal's two variants share the foot plate and floor band.
  EXPECT_EQ(count_failing(terminal1, 20, 45, 43, 63,
                          [&](Colour c, std::uint32_t x, std::uint32_t y) {
                            // Compares the two pictures pixel by pixel at the same position, clear
                            // pixels included, so the gap at (30, 46) must be open in both. Above
                            // row 45 they are free to differ.
                            return cell_pixel(terminal23, x, y) == c;
                          }),
            0);
}

TEST(SheetSmallVariantsTest, CabinetStoveAndToolRack) {
  const SheetPicture cabinet1 = variant1(PropKind::MedicalCabinet);
  const SheetPicture cabinet23 = variants23(PropKind::MedicalCabinet);
  const SheetPicture stove1 = variant1(PropKind::Stove);
  const SheetPicture stove23 = variants23(PropKind::Stove);
  const SheetPicture rack1 = variant1(PropKind::ToolRack);
  // Pairs of neighbours again mark the edges: the cabinet's handle ends at row 45, the upright
  // cabinet's front begins at row 14 and ends at column 43, and the tool rack starts at (2, 2)
  // with (1, 1) still clear.
  const Probe probes[] = {
      {cabinet1, 0, 0, 0xff464646},    {cabinet1, 3, 3, 0xffc3c3be},    {cabinet1, 31, 30, 0xff918c8c},
      {cabinet1, 33, 30, 0xffc3c3be},  {cabinet1, 31, 45, 0xff918c8c},  {cabinet1, 31, 46, 0xff7d7878},
      {cabinet23, 20, 14, 0xff878282}, {cabinet23, 20, 13, 0xff464646}, {cabinet23, 43, 30, 0xff696464},
      {cabinet23, 44, 30, 0xff464646}, {cabinet23, 17, 30, kClear},     {stove1, 31, 30, 0xff4b4646},
      {stove1, 22, 22, 0xff3c3737},    {stove1, 26, 20, 0xff373232},    {stove1, 8, 59, 0xff201c1c},
      {stove23, 16, 30, 0xff504b4b},   {stove23, 15, 30, 0xff413c3c},   {stove23, 18, 34, 0xff373232},
      {rack1, 1, 1, kClear},           {rack1, 2, 2, 0xff324150},       {rack1, 12, 14, 0xff6e8796},
      {rack1, 16, 14, 0xff7d9baf},     {rack1, 48, 38, 0xff6e8796},     {rack1, 48, 50, 0xff7d9baf},
      {rack1, 51, 41, 0xff6e8796},
  };
  expect_probes(probes);
  // The first cabinet fills its whole cell with opaque pixels, so it has no margin to check. The
  // upright one may paint only columns 18 to 45, a strip 28 pixels wide in the middle.
  EXPECT_EQ(count_failing(cabinet1, 0, 0, 63, 63, [](Colour c, auto, auto) { return alpha(c) == 0xff; }), 0);
  EXPECT_EQ(count_not(cabinet23, 0, 0, 17, 63, kClear), 0);
  EXPECT_EQ(count_not(cabinet23, 46, 0, 63, 63, kClear), 0);
}

// --- Every picture of these groups ------------------------------------------

std::vector<SheetPicture> station_and_variant_pictures() {
  // The list is kept by hand, and a picture is covered by the cell check only if it is entered
  // here. It holds 73 pictures: this strip, 12 bases, 32 first variants and 28 shared pictures for
  // variants 2 and 3.
  std::vector<SheetPicture> pictures = {strip(kCachePanelStrip)};
  for (const PropKind kind :
       {PropKind::FabricationBench, PropKind::RecyclerBench, PropKind::HideoutStorageCrate,
        PropKind::ExtractionLaunchPod, PropKind::Bed, PropKind::Nightstand, PropKind::Sink, PropKind::Toilet,
        PropKind::Stove, PropKind::Refrigerator, PropKind::BunkBed, PropKind::ExamTable}) {
    pictures.push_back(base(kind));
  }
  // Many of these kinds have no entry among the bases above, so their base pictures are not
  // covered by this list.
  for (const PropKind kind : {PropKind::Barricade,       PropKind::Bed,
                              PropKind::ExamTable,       PropKind::FabricationBench,
                              PropKind::RecyclerBench,   PropKind::Desk,
                              PropKind::DiningTable,     PropKind::Couch,
                              PropKind::HeavyWorkbench,  PropKind::LabBench,
                              PropKind::ConcreteBarrier, PropKind::ConferenceTable,
                              PropKind::ServerRack,      PropKind::FilingCabinet,
                              PropKind::WeaponLocker,    PropKind::Bookshelf,
                              PropKind::ShelvingUnit,    PropKind::Wardrobe,
                              PropKind::MetalShelf,      PropKind::Whiteboard,
                              PropKind::BunkBed,         PropKind::VehicleWreck,
                              PropKind::Chair,           PropKind::OfficeChair,
                              PropKind::Toilet,          PropKind::Sink,
                              PropKind::Refrigerator,    PropKind::Nightstand,
                              PropKind::DataTerminal,    PropKind::MedicalCabinet,
                              PropKind::Stove,           PropKind::ToolRack}) {
    pictures.push_back(variant1(kind));
  }
  // These are the kinds of the previous loop without Barricade, ConcreteBarrier, VehicleWreck and
  // ToolRack.
  for (const PropKind kind : {PropKind::FabricationBench,
                              PropKind::RecyclerBench,
                              PropKind::Bed,
                              PropKind::ExamTable,
                              PropKind::Desk,
                              PropKind::DiningTable,
                              PropKind::Couch,
                              PropKind::HeavyWorkbench,
                              PropKind::LabBench,
                              PropKind::ServerRack,
                              PropKind::FilingCabinet,
                              PropKind::WeaponLocker,
                              PropKind::Bookshelf,
                              PropKind::ShelvingUnit,
                              PropKind::Wardrobe,
                              PropKind::MetalShelf,
                              PropKind::Whiteboard,
                              PropKind::BunkBed,
                              PropKind::ConferenceTable,
                              PropKind::Chair,
                              PropKind::OfficeChair,
                              PropKind::Toilet,
                              PropKind::Sink,
                              PropKind::Refrigerator,
                              PropKind::Nightstand,
                              PropKind::DataTerminal,
                              PropKind::MedicalCabinet,
                              PropKind::Stove}) {
    pictures.push_back(variants23(kind));
  }
  return pictures;
}

// The probes above look at chosen pixels inside a picture and cannot notice paint that lands in a
// neighbouring cell. This check covers that for the whole list, including pictures that share code
// or colours with others.
TEST(SheetStationsAndVariantsTest, EachPicturePaintsOnlyInsideItsCell) {
  test::expect_each_paints_only_inside_its_cell(station_and_variant_pictures());
}

}  // namespace
}  // namespace ferrow::render::world_sheet
