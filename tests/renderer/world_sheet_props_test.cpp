/*
 * Checks prop pictures by reading single pixels back from the painted sheet. Tables of probes
 * (picture, column, row, expected colour) go to expect_probes, and many place two probes on
 * neighbouring pixels so that an edge is fixed to its exact column or row. Where a whole area
 * matters, count_not and count_failing count the pixels that break a rule, and the expected count
 * is 0. Coordinates are relative to the picture's cell, and a colour reads alpha, blue, green, red
 * from the high byte down. The last test is about where the pictures paint, not what.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/world_sheet/painting_order.hpp"

#include "world_sheet_test_support.hpp"

// The still props of the sheet's furniture and container rows: the base
// pictures of prop kinds 0-46 and the upright pictures of the barricade, the
// concrete barrier and the vehicle wreck.

namespace ferrow::render::world_sheet::world_sheet_props_test {
namespace {

using test::alpha;
using test::cell_pixel;
using test::count_failing;
using test::count_not;
using test::expect_probes;
using test::kClear;
using test::Probe;

// --- Tree, bush thicket and stump -------------------------------------------

constexpr SheetPicture kTree = base(PropKind::TreeDead);
constexpr SheetPicture kBush = base(PropKind::BushThicket);
constexpr SheetPicture kStump = base(PropKind::TreeStump);

// Row 130 samples the trunk from side to side: the colour changes between columns 61 and 62,
// between 66 and 67, and to clear between 69 and 70. A trunk drawn one column too far left or
// right fails at least one of these probes. Row 140 does the same on a bark line, where columns 61
// and 66 are darker.
TEST(SheetVegetationTest, TrunkStumpAndRootPixels) {
  const Probe probes[] = {
      {kTree, 64, 120, 0xff233241}, {kTree, 58, 120, kClear},     {kTree, 59, 130, 0xff233241},
      {kTree, 61, 130, 0xff233241}, {kTree, 62, 130, 0xff375064}, {kTree, 66, 130, 0xff375064},
      {kTree, 67, 130, 0xff233241}, {kTree, 69, 130, 0xff233241}, {kTree, 70, 130, kClear},
      {kTree, 61, 140, 0xff1c2632}, {kTree, 66, 140, 0xff1c2632}, {kTree, 67, 140, 0xff2d4155},
      {kTree, 60, 140, 0xff233241},  // the rim left of the bark line
      {kTree, 74, 194, 0xff1c2632},  // the knot at (70, 190) sticks out past the rim
      {kTree, 51, 247, 0xff233241}, {kTree, 38, 241, 0xff233241}, {kTree, 85, 243, 0xff233241},
      {kTree, 88, 243, 0xff233241}, {kTree, 89, 243, kClear},
      {kStump, 32, 32, 0xff648296}, {kStump, 32, 29, 0xff9bbed2}, {kStump, 4, 32, 0xff283746},
      {kStump, 3, 32, kClear},      {kStump, 32, 4, kClear},
  };
  expect_probes(probes);
}

TEST(SheetVegetationTest, GroundShadowIsDarkEarthWithFaintGrain) {
  // f runs from 0.35 to 0.45, so each channel lies between 0.35 and 0.45 of (85, 65, 45).
  const int off = count_failing(kTree, 50, 248, 78, 255, [](Colour c, auto, auto) {
    // The limits below are the products cut to whole numbers. For red, 0.35 x 85 = 29.75 gives 29
    // and 0.45 x 85 = 38.25 gives 38; green runs from 22.75 to 29.25 and blue from 15.75 to 20.25.
    const int r = c & 0xff, g = (c >> 8) & 0xff, b = (c >> 16) & 0xff;
    return alpha(c) == 0xff && r >= 29 && r <= 38 && g >= 22 && g <= 29 && b >= 15 && b <= 20;
  });
  EXPECT_EQ(off, 0);
  // Columns 49 and 79 are the neighbours of the shadow's first and last columns, 50 and 78, so two
  // clear pixels here fix its width at 29.
  EXPECT_EQ(cell_pixel(kTree, 49, 250), kClear);
  EXPECT_EQ(cell_pixel(kTree, 79, 250), kClear);
}

// Inside a disc by more than the jitter, a crown pixel is a hole exactly
// where both hole tests fail, and otherwise a colour of its crown.
struct CrownCase {
  SheetPicture picture;
  std::uint32_t cx, cy, radius;  // safely inside the mask
  // The highest noise bytes that still make a hole, both compared with <=. With h1 = 159, 160 of
  // the 256 byte values pass; with h2 = 37, 38 of them do.
  std::uint8_t h1, h2;
  std::vector<Colour> colours;
};

TEST(SheetVegetationTest, CrownHolesFollowTheHashAndColoursComeFromTheBands) {
  // The test works out the holes for itself from noise_byte, so the seeds 3333 and 4444 and the
  // thresholds here have to stay equal to the painter's. The discs are smaller than the crowns
  // because the outline is jittered, and near it a clear pixel could mean outside rather than
  // hole.
  const CrownCase cases[] = {
      {kTree, 58, 46, 15, 159, 37,
       {rgb(82, 108, 62), rgb(70, 95, 55), rgb(55, 82, 42), rgb(40, 68, 30), rgb(28, 50, 22)}},
      {kBush, 68, 62, 14, 179, 41,
       {rgb(85, 120, 65), rgb(70, 105, 55), rgb(50, 85, 40), rgb(30, 65, 25), rgb(22, 48, 18)}},
  };
  for (const CrownCase& c : cases) {
    int holes = 0;
    for (std::uint32_t y = c.cy - c.radius; y <= c.cy + c.radius; ++y) {
      for (std::uint32_t x = c.cx - c.radius; x <= c.cx + c.radius; ++x) {
        // The casts come before the subtraction because x and y are unsigned, and a pixel left of
        // the centre would otherwise give a huge value. With radius 15 the limit is 225: offset
        // (9, 12) lies exactly on it and is tested, (10, 12) gives 244 and is skipped.
        const int dx = static_cast<int>(x) - static_cast<int>(c.cx);
        const int dy = static_cast<int>(y) - static_cast<int>(c.cy);
        if (dx * dx + dy * dy > static_cast<int>(c.radius * c.radius)) continue;
        // The first hash is taken per pixel, the second per block of 4 x 4, since columns 56 to 59
        // all shift down to 14. Holes therefore gather in the blocks that pass the second test
        // instead of being spread evenly over the crown.
        const bool hole = noise_byte(x, y, 3333) <= c.h1 && noise_byte(x >> 2, y >> 2, 4444) <= c.h2;
        const Colour got = cell_pixel(c.picture, x, y);
        if (hole) {
          ++holes;
          EXPECT_EQ(got, kClear) << x << "," << y;
        } else {
          EXPECT_NE(std::find(c.colours.begin(), c.colours.end(), got), c.colours.end()) << x << "," << y;
        }
      }
    }
    // Without this, a disc with no hole at all would pass, and the clear branch would never have
    // been tried.
    EXPECT_GT(holes, 0);
  }
  // The top rows are the light band, the rows just above the trunk the last one.
  EXPECT_EQ(count_failing(kTree, 0, 0, 127, 29,
                          [](Colour c, auto, auto) {
                            // Of the crown's five colours, the two middle ones are not allowed in
                            // rows 0 to 29. The darkest one is accepted next to the two light
                            // ones, and clear covers both the holes and the area around the crown.
                            return c == kClear || c == rgb(82, 108, 62) || c == rgb(70, 95, 55) ||
                                   c == rgb(28, 50, 22);
                          }),
            0);
  EXPECT_EQ(count_not(kTree, 0, 120, 47, 127, kClear), 0);  // mask rows 120-127 are never coloured
}

// --- Lab bench and dining table ---------------------------------------------

constexpr SheetPicture kLabBench = base(PropKind::LabBench);
constexpr SheetPicture kDiningTable = base(PropKind::DiningTable);

// Row 16 is probed inside and beside the objects: column 8 has an object's colour, while 7 and 83
// show the plain edge. An object drawn a row lower would leave the edge colour at (8, 16) and
// fail.
TEST(SheetBenchesTest, ObjectsStandOnTheTopsBackEdge) {
  const Probe probes[] = {
      {kLabBench, 8, 16, 0xff463c3c},    {kLabBench, 7, 16, 0xff464646},    {kLabBench, 83, 16, 0xff464646},
      {kLabBench, 80, 16, 0xff96966e},   {kLabBench, 110, 17, 0xff96966e},  {kLabBench, 18, 18, 0xff5f5a5a},
      {kDiningTable, 90, 16, 0xff2d3c46}, {kDiningTable, 8, 17, 0xff50646e}, {kDiningTable, 90, 15, 0xff50646e},
  };
  expect_probes(probes);
  EXPECT_EQ(count_not(kLabBench, 0, 0, 127, 3, kClear), 0);
  // Below the bench top the only paint is two legs of ten columns each, mirrored in the 128
  // columns: 127 - 4 = 123 and 127 - 13 = 114. Testing leg and gap with one rule also catches a
  // leg that is too wide or stops short of row 63.
  const auto legs_only = [](Colour c, std::uint32_t x, auto) {
    const bool leg = (x >= 4 && x <= 13) || (x >= 114 && x <= 123);
    return leg ? c == 0xff646464 : c == kClear;
  };
  EXPECT_EQ(count_failing(kLabBench, 0, 48, 127, 63, legs_only), 0);
}

// --- Concrete barrier and vehicle wreck -------------------------------------

constexpr SheetPicture kBarrier = base(PropKind::ConcreteBarrier);
constexpr SheetPicture kUprightBarrier = variants23(PropKind::ConcreteBarrier);
constexpr SheetPicture kWreck = base(PropKind::VehicleWreck);
constexpr SheetPicture kUprightWreck = variants23(PropKind::VehicleWreck);

// Later layers replace earlier ones, so a probe where two shapes meet shows which was drawn last.
// The pairs at columns 149 and 150 of the barrier and 89 and 90 of the wreck also fix the edge
// between two colours to one column.
TEST(SheetBarrierAndWreckTest, LayersCoverEachOtherInOrder) {
  const Probe probes[] = {
      {kBarrier, 150, 40, 0xff8ca0b4},      {kBarrier, 149, 40, 0xff9ea0a0},  {kBarrier, 20, 10, 0xff78b9be},
      {kBarrier, 3, 3, kClear},             {kUprightBarrier, 16, 21, 0xff788cb4},
      {kUprightBarrier, 20, 40, 0xff9ea0a0}, {kWreck, 90, 63, 0xff464b50},    {kWreck, 89, 63, 0xff2d3237},
      {kWreck, 24, 24, 0xff282828},         {kWreck, 32, 24, 0xff555046},     {kWreck, 100, 7, kClear},
      {kUprightWreck, 8, 90, 0xff464b50},   {kUprightWreck, 8, 20, 0xff282828},
  };
  expect_probes(probes);
  // The colour 0xff78b9be appears on the base barrier, at (20, 10), but must not occur anywhere in
  // the 64 x 192 pixels of the upright one. The predicate is negated because count_failing counts
  // the pixels for which it is false.
  EXPECT_EQ(count_failing(kUprightBarrier, 0, 0, 63, 191, [](Colour c, auto, auto) { return c != 0xff78b9be; }),
            0);
  // The upright wreck keeps a margin of four clear pixels along its top and left sides.
  EXPECT_EQ(count_not(kUprightWreck, 0, 0, 127, 3, kClear), 0);
  EXPECT_EQ(count_not(kUprightWreck, 0, 0, 3, 191, kClear), 0);
}

// --- Server rack, machine and medical cabinet -------------------------------

constexpr SheetPicture kRack = base(PropKind::ServerRack);
constexpr SheetPicture kMachine = base(PropKind::IndustrialMachinery);
constexpr SheetPicture kMedical = base(PropKind::MedicalCabinet);

// Neighbouring probes mark the edges: the rack changes colour between columns 55 and 56 at row 48.
// On the machine, rows 59, 61 and 70 of column 90 have three different colours, so a part that
// moves up or down by a few rows shows.
TEST(SheetEquipmentTest, RackMachineAndCabinetPixels) {
  const Probe probes[] = {
      {kRack, 56, 48, 0xff8c8282},    {kRack, 55, 48, 0xff827878},    {kRack, 51, 53, 0xff6464b4},
      {kRack, 50, 84, 0xffb48c64},    {kMachine, 90, 70, 0xffcdc8c8}, {kMachine, 90, 61, 0xff555050},
      {kMachine, 90, 59, 0xffc3bebe}, {kMachine, 36, 68, 0xff5f5a5a}, {kMachine, 30, 58, 0xff647896},
      {kMachine, 79, 58, 0xff647896}, {kMachine, 70, 60, 0xffc3bebe}, {kMachine, 52, 24, 0xff5050b4},
      {kMachine, 9, 30, 0xff555050},  {kMachine, 12, 30, 0xff878282}, {kMachine, 12, 40, 0xff696464},
      {kMedical, 15, 22, 0xff4646b4}, {kMedical, 19, 34, 0xffd7d7c8}, {kMedical, 11, 22, 0xff4646b4},
  };
  expect_probes(probes);
  // The last vent row, below the last shelf line, has all seven slots.
  for (std::uint32_t k = 0; k < 7; ++k) {
    // Slots repeat every six columns. Slot k is probed at 8 + 6k and the lighter metal beside it
    // at 12 + 6k, so the last pair, for k = 6, lies at columns 44 and 48.
    EXPECT_EQ(cell_pixel(kRack, 8 + 6 * k, 110), 0xff6e6464) << k;
    EXPECT_EQ(cell_pixel(kRack, 12 + 6 * k, 110), 0xffc3b4b4) << k;
  }
  // The machine's lowest 16 rows are one flat colour from column 8 to 119, with eight clear
  // columns on either side. The three counts together cover that strip completely, so nothing else
  // can be painted there.
  EXPECT_EQ(count_not(kMachine, 8, 112, 119, 127, 0xff505050), 0);
  EXPECT_EQ(count_not(kMachine, 0, 112, 7, 127, kClear), 0);
  EXPECT_EQ(count_not(kMachine, 120, 112, 127, 127, kClear), 0);
}

// --- Barricade and supply crate ---------------------------------------------

constexpr SheetPicture kBarricade = base(PropKind::Barricade);
constexpr SheetPicture kUprightBarricade = variants23(PropKind::Barricade);
constexpr SheetPicture kSupplyCrate = base(PropKind::SupplyCrate);

// The blocks start at column 4, as column 3 is clear at row 50, and the lighter face inside them
// shows at column 26. On the supply crate the probes at (0, 11) and (0, 12) differ, which fixes
// the row where the dark part on the left edge begins.
TEST(SheetBarricadeTest, PanelsBlocksAndBrackets) {
  const Probe probes[] = {
      {kBarricade, 34, 8, 0xff737878},         {kBarricade, 34, 43, 0xff737878},
      {kBarricade, 26, 50, 0xff9bbec3},        {kBarricade, 4, 46, 0xff9bbec3},
      {kBarricade, 22, 50, 0xff5a7378},        {kBarricade, 24, 50, 0xff5a7378},
      {kBarricade, 47, 50, 0xff5a7378},        {kBarricade, 4, 63, 0xff5a7378},
      {kBarricade, 3, 50, kClear},             {kBarricade, 124, 50, kClear},
      {kUprightBarricade, 6, 80, 0xff5a7378},  {kUprightBarricade, 8, 82, 0xff9bbec3},
      {kUprightBarricade, 8, 90, kClear},      {kUprightBarricade, 8, 125, 0xff5a7378},
      {kSupplyCrate, 61, 5, 0xff283c41},       {kSupplyCrate, 53, 5, 0xff788282},
      {kSupplyCrate, 0, 12, 0xff283c41},       {kSupplyCrate, 0, 11, 0xff788282},
      {kSupplyCrate, 63, 52, 0xff788282},      {kSupplyCrate, 22, 20, 0xff73969b},
  };
  expect_probes(probes);
  // Rows 72 to 79 are a gap across the whole width of the upright picture; the probe at (6, 80)
  // shows that paint resumes directly below it.
  EXPECT_EQ(count_not(kUprightBarricade, 0, 72, 63, 79, kClear), 0);
}

// --- Cases and damaged crates -----------------------------------------------

constexpr SheetPicture kDrum = base(PropKind::ChemicalDrum);
constexpr SheetPicture kWeaponCrate = base(PropKind::DamagedWeaponCrate);

// The probes come in pairs at equal distance from column 31. At row 30, columns 3 and 59 are 28
// away and painted, while 2 and 60 are 29 away and clear. At row 0 the outline is narrower: 11 and
// 51 are the last painted columns, 10 and 52 are clear.
TEST(SheetCasesTest, DrumIsSymmetricAboutColumn31) {
  const Probe probes[] = {
      {kDrum, 3, 30, 0xff4b4646},  {kDrum, 60, 30, kClear},     {kDrum, 59, 30, 0xff4b4646},
      {kDrum, 11, 0, 0xff4b4646},  {kDrum, 10, 0, kClear},      {kDrum, 51, 0, 0xff4b4646},
      {kDrum, 52, 0, kClear},      {kDrum, 0, 0, kClear},       {kDrum, 2, 30, kClear},
      {kDrum, 7, 30, 0xff50b4c8},  {kDrum, 7, 9, 0xff7d7878},   {kDrum, 7, 20, 0xffb4aaaa},
  };
  expect_probes(probes);
  // The damaged corner must be one flat colour, tested as two strips: three rows along the top
  // from column 40, and three columns down the right side to row 17.
  EXPECT_EQ(count_not(kWeaponCrate, 40, 0, 63, 2, 0xff4b6964), 0);
  EXPECT_EQ(count_not(kWeaponCrate, 61, 0, 63, 17, 0xff4b6964), 0);
  // These pictures fill their 64 x 64 cell to the corners, so a single pixel that is not fully
  // opaque is an error.
  for (const PropKind kind : {PropKind::MilitaryCase, PropKind::TechCrate, PropKind::DamagedWeaponCrate,
                              PropKind::DamagedArmorCrate}) {
    EXPECT_EQ(count_failing(base(kind), 0, 0, 63, 63, [](Colour c, auto, auto) { return alpha(c) == 0xff; }), 0)
        << static_cast<int>(kind);
  }
}

// --- Cabinets and cargo container -------------------------------------------

constexpr SheetPicture kFiling = base(PropKind::FilingCabinet);
constexpr SheetPicture kPanel = base(PropKind::ElectronicsPanel);
constexpr SheetPicture kContainer = base(PropKind::CargoContainer);

// The panel's lamps are 12 rows apart in column 44, at rows 50, 62, 74 and 86. With red in the low
// byte they read red, green, blue, green; 0xff4650b4, for example, has red 0xb4. On the container,
// rows 123, 124 and 125 of column 116 each have their own colour, so the bottom end of the grille
// is fixed to the row.
TEST(SheetCabinetsTest, GrilleLampsAndDrawers) {
  const Probe probes[] = {
      {kContainer, 116, 50, 0xff9b9b9b}, {kContainer, 124, 50, 0xffb9b9b9}, {kContainer, 116, 123, 0xff9b9b9b},
      {kContainer, 116, 124, 0xffb9b9b9}, {kContainer, 116, 125, 0xff414141}, {kContainer, 12, 14, 0xff787878}, {kContainer, 12, 113, 0xff787878},
      {kContainer, 44, 60, 0xff9ba0a0},  {kPanel, 44, 50, 0xff4650b4},     {kPanel, 44, 62, 0xff50b450},
      {kPanel, 44, 74, 0xffb48c50},      {kPanel, 44, 86, 0xff50b450},     {kPanel, 47, 101, 0xff4650b4},
      {kPanel, 44, 102, 0xffb9afaf},     {kFiling, 46, 24, 0xffa5a0a0},    {kFiling, 51, 91, 0xffa5a0a0},
      {kFiling, 4, 81, 0xff878282},      {kFiling, 6, 96, 0xffaaa5a5},     {kFiling, 23, 113, 0xffaaa5a5},
  };
  expect_probes(probes);
}

// --- Bags, boxes and safes --------------------------------------------------

constexpr SheetPicture kDuffel = base(PropKind::DuffelBag);
constexpr SheetPicture kToolBox = base(PropKind::ToolBox);
constexpr SheetPicture kStash = base(PropKind::HiddenStash);
constexpr SheetPicture kOpenSafe = base(PropKind::OpenWallSafe);
constexpr SheetPicture kRubble = base(PropKind::RubblePile);

// The bag's outline runs in column 31 from row 6 to row 58, 26 rows either side of row 32, with
// clear pixels at 5 and 59. The tool box has a clear pixel at row 19 with paint at 18 and 20, so
// the gap under the handle is one row high at column 20. On the safe, columns 57 and 58 of row 20
// mark the edge of the open door.
TEST(SheetBagsAndSafesTest, DiamondHandleTabsAndColumn) {
  const Probe probes[] = {
      {kDuffel, 0, 32, 0xff697878},   {kDuffel, 31, 32, 0xff697878},  {kDuffel, 63, 32, 0xff697878},
      {kDuffel, 31, 6, 0xff32463c},   {kDuffel, 31, 5, kClear},       {kDuffel, 31, 58, 0xff32463c},
      {kDuffel, 31, 59, kClear},      {kDuffel, 10, 20, 0xff32463c},  {kDuffel, 0, 20, kClear},
      {kDuffel, 31, 20, 0xff82aa9b},  {kToolBox, 20, 19, kClear},     {kToolBox, 43, 19, kClear},
      {kToolBox, 20, 18, 0xff6e7878}, {kToolBox, 20, 20, 0xff6e7878}, {kToolBox, 43, 20, 0xff6e7878},
      {kStash, 18, 48, 0xff73878c},   {kStash, 45, 18, 0xff73878c},   {kStash, 53, 32, 0xff73878c},
      {kOpenSafe, 44, 20, 0xff464141}, {kOpenSafe, 54, 20, 0xffaaa0a0}, {kOpenSafe, 57, 20, 0xff464141},
      {kOpenSafe, 58, 20, kClear},    {kOpenSafe, 54, 12, 0xff4b4646}, {kOpenSafe, 20, 20, 0xff2a2628},
      {kRubble, 31, 43, 0xff50555a},  {kRubble, 0, 0, kClear},         {kRubble, 11, 21, 0xff50555a},
      {kRubble, 12, 22, 0xffa5aaaa},  {kRubble, 10, 51, 0xff50555a},   {kRubble, 10, 46, 0xff8c9ba5},
  };
  expect_probes(probes);
  // The strap crosses the full width of the cell, including the columns near the edges where the
  // bag itself is clear at row 20.
  EXPECT_EQ(count_not(kDuffel, 0, 32, 63, 32, 0xff697878), 0);
  EXPECT_EQ(count_not(kStash, 10, 22, 13, 24, 0xff73878c), 0);
}

// --- Desk, overturned table and shelving ------------------------------------

constexpr SheetPicture kShelving = base(PropKind::ShelvingUnit);
constexpr SheetPicture kDesk = base(PropKind::Desk);
constexpr SheetPicture kOverturned = base(PropKind::OverturnedTable);

// Clear probes in the middle of these pictures matter as much as the painted ones: the space
// between shelves, under the desk and between the table's legs has to let the ground show through.
// The shelving's corner probes, (0, 0) and (63, 127), share one colour and show that its frame
// reaches both ends of the cell.
TEST(SheetDeskAndShelvingTest, OpenShelvesAndSeats) {
  const Probe probes[] = {
      {kShelving, 40, 20, kClear},      {kShelving, 3, 50, kClear},       {kShelving, 0, 0, 0xff767878},
      {kShelving, 63, 127, 0xff767878}, {kShelving, 1, 10, 0xff6e6e6e},   {kShelving, 8, 6, 0xff7d96af},
      {kDesk, 60, 10, kClear},          {kDesk, 8, 6, 0xffc8d0d2},        {kDesk, 4, 63, 0xff415564},
      {kDesk, 88, 4, 0xff41505a},       {kOverturned, 60, 30, kClear},    {kOverturned, 2, 30, kClear},
      {kOverturned, 8, 13, 0xff5f6e78}, {kOverturned, 4, 30, 0xff5f6e78}, {kOverturned, 4, 20, 0xff2d3c46},
  };
  expect_probes(probes);
  EXPECT_EQ(count_failing(kOverturned, 56, 0, 59, 11, [](Colour c, auto, auto) { return c == kClear; }), 0);
}

// --- Crate and barrels ------------------------------------------------------

constexpr SheetPicture kCrate = base(PropKind::Crate);
constexpr SheetPicture kBarrel = base(PropKind::StorageBarrel);
constexpr SheetPicture kFireBarrel = base(PropKind::FireBarrel);

// The glow colour (255, 230, 180) with alpha a.
constexpr Colour glow(std::uint8_t a) {
  // The byte is widened to Colour before the shift, because on its own it would be promoted to
  // int, and 150 << 24 does not fit there. glow(150) gives 0x96b4e6ff.
  return (Colour{a} << 24) | 0x00b4e6ff;
}

// Flame pixels have alpha 200 (0xc8) and one of three colours. Accepting any of them lets the
// tests ask whether a flame is present without fixing which of its colours lies there.
bool is_flame(Colour c) {
  return c == 0xc8aad2e6 || c == 0xc8c8f0ff || c == 0xc8ffffff;
}

// The barrel's top row starts at column 11, as column 10 is clear, and widens to column 3 by row
// 5. At column 7 the colour changes between rows 8 and 12, so a rim of the wrong height is
// noticed.
TEST(SheetBarrelsTest, CrateAndStorageBarrel) {
  const Probe probes[] = {
      {kCrate, 58, 5, 0xff738282},  {kCrate, 62, 5, 0xff283c46},  {kCrate, 30, 1, 0xff55788c},
      {kCrate, 1, 31, 0xff55788c},  {kCrate, 56, 63, 0xff738282}, {kCrate, 10, 10, 0xff82afc8},
      {kBarrel, 10, 0, kClear},     {kBarrel, 11, 0, 0xff464646}, {kBarrel, 3, 5, 0xff464646},
      {kBarrel, 7, 8, 0xff787878},  {kBarrel, 7, 12, 0xffb4b9b9}, {kBarrel, 60, 30, kClear},
  };
  expect_probes(probes);
}

// Flame, rim and glow meet here, and the probes fix who covers whom: at column 31 a flame pixel at
// row 17 is followed by the rim at row 18, and in row 6 the rim at column 12 by a flame at 13. The
// glow is strongest in the middle of row 0, alpha 150, and falls to 30 at columns 9 and 53, both
// 22 columns away.
TEST(SheetBarrelsTest, FireBarrelFlamesAndGlow) {
  const Probe probes[] = {
      {kFireBarrel, 31, 18, 0xff464646}, {kFireBarrel, 12, 6, 0xff464646}, {kFireBarrel, 5, 6, 0xff464646},
      {kFireBarrel, 4, 6, kClear},       {kFireBarrel, 31, 0, glow(150)},  {kFireBarrel, 9, 0, glow(30)},
      {kFireBarrel, 53, 0, glow(30)},    {kFireBarrel, 31, 6, glow(59)},   {kFireBarrel, 9, 4, kClear},
      {kFireBarrel, 31, 30, 0xffd2d2d2}, {kFireBarrel, 31, 21, 0xff828282}, {kFireBarrel, 31, 58, 0xff464646},
  };
  expect_probes(probes);
  EXPECT_TRUE(is_flame(cell_pixel(kFireBarrel, 31, 17)));
  EXPECT_TRUE(is_flame(cell_pixel(kFireBarrel, 13, 6)));
  // The glow's width per row: all of 9-53 down to row 3, then narrowing.
  struct Span {
    std::uint32_t row, first, last;
  };
  // Every span is centred on column 31. Row 5, for example, runs from 12 to 50, 19 columns each
  // way, and row 8 only from 23 to 39, 8 each way.
  for (const Span& s : {Span{0, 9, 53}, Span{3, 9, 53}, Span{4, 10, 52}, Span{5, 12, 50}, Span{6, 14, 48},
                        Span{7, 17, 45}, Span{8, 23, 39}}) {
    // Compares the colour without its alpha, since the alpha varies over the glow. Pixels with
    // alpha 20 or less do not count, so the width measured is that of the visible part.
    const auto is_glow = [](Colour c) { return (c & 0x00ffffff) == 0x00b4e6ff && alpha(c) > 20; };
    for (std::uint32_t x = s.first; x <= s.last; ++x) EXPECT_TRUE(is_glow(cell_pixel(kFireBarrel, x, s.row))) << x;
    // The pixel on either side of the span must not be glow, or a span that is too wide would
    // pass.
    EXPECT_FALSE(is_glow(cell_pixel(kFireBarrel, s.first - 1, s.row))) << s.row;
    EXPECT_FALSE(is_glow(cell_pixel(kFireBarrel, s.last + 1, s.row))) << s.row;
  }
  // Row 8 is the last one with glow; no pixel of row 9 may have its colour, whatever the alpha.
  EXPECT_EQ(count_failing(kFireBarrel, 0, 9, 63, 9, [](Colour c, auto, auto) { return (c & 0x00ffffff) != 0x00b4e6ff; }),
            0);
}

// --- Couch, chair, bookshelf and wardrobe -----------------------------------

constexpr SheetPicture kCouch = base(PropKind::Couch);
constexpr SheetPicture kChair = base(PropKind::Chair);
constexpr SheetPicture kBookshelf = base(PropKind::Bookshelf);
constexpr SheetPicture kWardrobe = base(PropKind::Wardrobe);

// Books are outlined in a colour with half the value of their fill in each channel: 0xff5050a0 at
// (7, 7) has its edge 0xff282850 at (6, 6). The same holds at (6, 38) with (7, 39), and the next
// row of books starts another 32 rows down, at 70. The clear probes at column 12 show that the
// shelf is open between them.
TEST(SheetSeatsAndCabinetsTest, CouchChairBookshelfAndWardrobe) {
  const Probe probes[] = {
      {kCouch, 0, 0, 0xff28375a},      {kCouch, 13, 1, 0xff28375a},     {kCouch, 2, 2, 0xff556eaa},
      {kCouch, 14, 2, 0xff5064a0},     {kCouch, 62, 20, 0xff28375a},    {kCouch, 65, 20, 0xff28375a},
      {kCouch, 66, 20, 0xff647db9},    {kCouch, 4, 56, 0xff5f6464},     {kCouch, 4, 54, kClear},
      {kChair, 12, 12, kClear},        {kChair, 14, 16, 0xff324150},    {kChair, 16, 18, 0xff8cafc8},
      {kChair, 20, 48, kClear},        {kBookshelf, 6, 6, 0xff282850},  {kBookshelf, 7, 7, 0xff5050a0},
      {kBookshelf, 12, 6, kClear},     {kBookshelf, 12, 31, kClear},    {kBookshelf, 6, 126, 0xff463246},
      {kBookshelf, 12, 126, 0xff5f6e78}, {kBookshelf, 7, 127, 0xff463246}, {kBookshelf, 7, 39, 0xffa07850},
      {kBookshelf, 55, 71, 0xff50a078}, {kBookshelf, 6, 38, 0xff503c28}, {kBookshelf, 6, 70, 0xff28503c},
      {kWardrobe, 30, 3, 0xff789bb9},  {kWardrobe, 30, 4, 0xff415a6e},  {kWardrobe, 30, 124, 0xff789bb9},
  };
  expect_probes(probes);
}

// --- Office furniture -------------------------------------------------------

constexpr SheetPicture kOfficeChair = base(PropKind::OfficeChair);
constexpr SheetPicture kConference = base(PropKind::ConferenceTable);
constexpr SheetPicture kWhiteboard = base(PropKind::Whiteboard);
constexpr SheetPicture kCooler = base(PropKind::WaterCooler);

// The chair's seat back reaches row 8 at the top and column 13 on the left, each 18 pixels from
// (31, 26), with a clear pixel one step further out. On the whiteboard, columns 39 and 40 of row
// 91 mark where a stroke ends. The conference table's probes at (0, 16) and (191, 47) are opposite
// corners of its top.
TEST(SheetOfficeTest, ChairTableBoardAndCooler) {
  const Probe probes[] = {
      {kOfficeChair, 31, 8, 0xff3c3737},  {kOfficeChair, 31, 7, kClear},      {kOfficeChair, 13, 26, 0xff3c3737},
      {kOfficeChair, 12, 26, kClear},     {kOfficeChair, 31, 20, 0xff827878}, {kOfficeChair, 28, 40, 0xff787878},
      {kOfficeChair, 8, 48, 0xff787878},  {kOfficeChair, 51, 50, 0xff787878}, {kOfficeChair, 52, 48, kClear},
      {kOfficeChair, 48, 59, 0xff3c3c3c}, {kConference, 0, 16, 0xff32414b},   {kConference, 191, 47, 0xff32414b},
      {kConference, 2, 18, 0xff8cafc8},   {kConference, 8, 59, 0xff5a6e78},   {kConference, 8, 60, kClear},
      {kWhiteboard, 9, 30, 0xffeef0f0},   {kWhiteboard, 10, 30, 0xff963c3c},  {kWhiteboard, 8, 70, 0xff3c3c96},
      {kWhiteboard, 39, 91, 0xff963c3c},  {kWhiteboard, 40, 91, 0xffeef0f0},  {kCooler, 19, 0, 0xff78503c},
      {kCooler, 21, 4, 0xff78503c},       {kCooler, 22, 0, 0xffd2a078},       {kCooler, 15, 5, 0xff78503c},
      {kCooler, 18, 21, 0xffd2a078},      {kCooler, 15, 22, kClear},          {kCooler, 18, 22, 0xff5c5a5a},
  };
  expect_probes(probes);
}

// --- Workshop furniture -----------------------------------------------------

constexpr SheetPicture kWorkbench = base(PropKind::HeavyWorkbench);
constexpr SheetPicture kMetalShelf = base(PropKind::MetalShelf);
constexpr SheetPicture kToolRack = base(PropKind::ToolRack);
constexpr SheetPicture kPipes = base(PropKind::PipeStack);

// Several pairs fix a last row or first column: the tool at column 24 of the rack ends at row 35,
// the lowest pipe at row 120, and the rack itself starts at (2, 2), with (1, 1) clear. The
// workbench and the metal shelf must stay open at (16, 48) and (20, 124).
TEST(SheetWorkshopTest, BenchShelfRackAndPipes) {
  const Probe probes[] = {
      {kWorkbench, 0, 16, 0xff4e4b4b},  {kWorkbench, 30, 24, 0xff878282}, {kWorkbench, 4, 63, 0xff767373},
      {kWorkbench, 16, 48, kClear},     {kMetalShelf, 8, 6, 0xffa5a0a0},  {kMetalShelf, 8, 5, kClear},
      {kMetalShelf, 20, 124, kClear},   {kMetalShelf, 3, 2, kClear},      {kMetalShelf, 0, 126, 0xff8f8c8c},
      {kToolRack, 1, 1, kClear},        {kToolRack, 2, 2, 0xff324150},    {kToolRack, 24, 8, 0xff736e6e},
      {kToolRack, 24, 35, 0xff736e6e},  {kToolRack, 24, 36, 0xff91afc3},  {kToolRack, 36, 51, 0xff736e6e},
      {kPipes, 56, 0, 0xff8ca5b4},      {kPipes, 55, 0, 0xff414b50},      {kPipes, 28, 72, 0xff414b50},
      {kPipes, 28, 120, 0xff414b50},    {kPipes, 28, 121, kClear},        {kPipes, 56, 52, 0xff414b50},
      {kPipes, 0, 56, 0xff414b50},      {kPipes, 0, 55, kClear},          {kPipes, 60, 64, 0xff8ca5b4},
  };
  expect_probes(probes);
}

// --- Every picture of these rows --------------------------------------------

std::vector<SheetPicture> still_prop_pictures() {
  std::vector<SheetPicture> pictures;
  // Walks the enumerators by value, so it relies on them being contiguous from 0 to PipeStack. A
  // kind inserted before PipeStack is covered without a change here; one placed after it is not.
  for (int kind = 0; kind <= static_cast<int>(PropKind::PipeStack); ++kind) {
    pictures.push_back(base(static_cast<PropKind>(kind)));
  }
  // These three kinds have an upright picture besides the base one, in a cell of its own, so the
  // loop above does not reach it.
  pictures.push_back(variants23(PropKind::Barricade));
  pictures.push_back(variants23(PropKind::ConcreteBarrier));
  pictures.push_back(variants23(PropKind::VehicleWreck));
  return pictures;
}

// Each picture, painted alone on a sentinel-filled sheet, changes pixels, and
// only inside its own cell.
TEST(SheetStillPropsTest, EachPicturePaintsOnlyInsideItsCell) {
  // Painting each picture alone shows which one is to blame for a stray pixel. On the finished
  // sheet, a neighbour painted later could hide it.
  test::expect_each_paints_only_inside_its_cell(still_prop_pictures());
}

}  // namespace
}  // namespace ferrow::render::world_sheet::world_sheet_props_test
