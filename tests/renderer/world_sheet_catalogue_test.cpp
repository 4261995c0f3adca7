/*
 * Checks the sheet's layout and painting data against hand-written expectations, without reading a
 * pixel. The first tests hold the catalogue to the sheet's bounds, grid, sort order and row
 * extents; the next ones compare strips and prop lookups with literal rectangles. The painting
 * order is then matched against the catalogue as a whole, so a picture present in only one of the
 * two fails. Moving a cell means changing the catalogue and these tables together.
 */
#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/world_sheet/canvas.hpp"
#include "ferrow/renderer/world_sheet/cells.hpp"
#include "ferrow/renderer/world_sheet/painting_order.hpp"

namespace ferrow::render::world_sheet {
namespace {

// Both rectangles are half-open, so cells that only share an edge do not overlap: with a at x 0, w
// 64 and b at x 64, the test 64 < 0 + 64 fails.
bool overlap(const SheetCell& a, const SheetCell& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(SheetCatalogueTest, CellsLieInsideTheSheetOnTheGridAndNeverOverlap) {
  const auto cells = sheet_catalogue();
  // The cell counts of the fifteen rows in the next test add up to this same 200.
  ASSERT_EQ(cells.size(), 200u);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const SheetCell& c = cells[i].cell;
    EXPECT_GT(c.w, 0);
    EXPECT_GT(c.h, 0);
    EXPECT_LE(c.x + c.w, 2048) << i;
    EXPECT_LE(c.y + c.h, 1600) << i;
    EXPECT_EQ(c.x % 64, 0) << i;
    EXPECT_EQ(c.y % 64, 0) << i;
    EXPECT_EQ(c.w % 64, 0) << i;
    // Height 96 is the one size allowed off the 64 grid; the TallGrass cell {320, 1408, 64, 96}
    // uses it.
    EXPECT_TRUE(c.h % 64 == 0 || c.h == 96) << i;
    if (i > 0) {
      const SheetCell& p = cells[i - 1].cell;
      // The order is strict, by y and then by x, so two cells with the same top-left corner fail
      // here too.
      EXPECT_TRUE(p.y < c.y || (p.y == c.y && p.x < c.x)) << "not sorted at " << i;
    }
    for (std::size_t j = i + 1; j < cells.size(); ++j) {
      EXPECT_FALSE(overlap(c, cells[j].cell)) << i << " overlaps " << j;
    }
  }
}

TEST(SheetCatalogueTest, RowsHoldTheCellsTheLayoutNames) {
  struct Row {
    std::uint16_t top;
    int cells;
    int first_x;
    int last_x;  // inclusive
  };
  const Row rows[] = {
      {0, 3, 0, 255},      {192, 15, 64, 1407}, {320, 27, 0, 2047},  {384, 7, 0, 959},    {448, 13, 0, 959},
      {512, 12, 0, 767},   {576, 14, 0, 1279},  {704, 3, 0, 319},    {768, 10, 0, 2047},  {1088, 23, 0, 1663},
      {1216, 13, 0, 1919}, {1280, 23, 0, 2047}, {1344, 18, 0, 1791}, {1408, 15, 0, 1535}, {1536, 4, 0, 511},
  };
  std::map<std::uint16_t, std::vector<SheetCell>> by_top;
  for (const CatalogueCell& entry : sheet_catalogue()) by_top[entry.cell.y].push_back(entry.cell);
  // A cell counts only in the row where its top lies, however tall it is. Comparing the number of
  // rows first catches a row the table does not list, which the loop below would not visit.
  ASSERT_EQ(by_top.size(), std::size(rows));
  for (const Row& row : rows) {
    const auto& cells = by_top[row.top];
    EXPECT_EQ(static_cast<int>(cells.size()), row.cells) << "row " << row.top;
    // Both start values lie outside the sheet, so the first cell replaces them, and a row without
    // cells fails the extent checks as well as the count.
    int first = 2048;
    int last = -1;
    for (const SheetCell& c : cells) {
      first = std::min<int>(first, c.x);
      last = std::max<int>(last, c.x + c.w - 1);
    }
    EXPECT_EQ(first, row.first_x) << "row " << row.top;
    EXPECT_EQ(last, row.last_x) << "row " << row.top;
  }
}

TEST(SheetCatalogueTest, AnimatedStripsHaveTheirFramesInTheCatalogue) {
  struct Strip {
    AnimatedSpriteId sprite;
    int frames;
    int w, h, x, y, period_ms;
    std::vector<PropKind> shown_by;
  };
  const Strip strips[] = {
      {512, 4, 64, 64, 0, 512, 500, {PropKind::IndicatorLight}},
      {513, 4, 64, 64, 256, 512, 250, {PropKind::RadarDish}},
      {514, 4, 64, 64, 512, 512, 300, {PropKind::DataTerminal, PropKind::HackTerminal}},
      {515, 4, 64, 128, 0, 576, 300, {PropKind::HideoutOperationsTerminal}},
      {516, 4, 64, 128, 256, 576, 500, {PropKind::HideoutDropPodTerminal}},
      {517, 6, 128, 128, 512, 576, 400, {PropKind::HideoutCloneBay}},
      {518, 4, 320, 320, 0, 768, 400, {PropKind::ExtractionLaunchPad}},
      {535,
       4,
       128,
       128,
       1408,
       768,
       300,
       {PropKind::CacheWeapon, PropKind::CacheArmor, PropKind::CacheComponent, PropKind::CacheTech,
        PropKind::CacheSupply}},
  };
  ASSERT_EQ(animated_strips().size(), std::size(strips));
  for (const Strip& expected : strips) {
    const AnimatedStrip* s = find_animated_strip(expected.sprite);
    ASSERT_NE(s, nullptr) << expected.sprite;
    EXPECT_EQ(s->frames, expected.frames);
    EXPECT_EQ(s->period_ms, expected.period_ms) << expected.sprite;
    EXPECT_EQ(std::vector<PropKind>(s->shown_by.begin(), s->shown_by.end()), expected.shown_by);
    // This compares addresses, so the lookup by prop kind and the lookup by sprite id must return
    // the same strip object, not an equal copy.
    for (PropKind kind : expected.shown_by) EXPECT_EQ(animated_strip_of(kind), s);
    // Frame n sits n frame widths right of frame 0, and the catalogue lists exactly these frames.
    std::vector<SheetCell> listed;
    for (const CatalogueCell& entry : sheet_catalogue()) {
      if (entry.picture == strip(expected.sprite)) {
        EXPECT_EQ(entry.cell, s->frame(entry.frame));
        listed.push_back(entry.cell);
      }
    }
    // The count and the search below work together: with exactly this many cells listed and each
    // of the distinct wanted cells found, there can be no duplicate and no stray frame.
    ASSERT_EQ(static_cast<int>(listed.size()), expected.frames) << expected.sprite;
    for (int n = 0; n < expected.frames; ++n) {
      // For sprite 517, frame 2 is expected at x = 512 + 2 * 128 = 768, with y still 576.
      const SheetCell want{static_cast<std::uint16_t>(expected.x + n * expected.w),
                           static_cast<std::uint16_t>(expected.y), static_cast<std::uint16_t>(expected.w),
                           static_cast<std::uint16_t>(expected.h)};
      EXPECT_NE(std::find(listed.begin(), listed.end(), want), listed.end())
          << expected.sprite << " frame " << n;
    }
  }
  EXPECT_EQ(animated_strip_of(PropKind::Crate), nullptr);
  EXPECT_EQ(find_animated_strip(519), nullptr);
}

TEST(SheetCatalogueTest, PropCellsFallBackToTheBaseWithoutAVariantCell) {
  struct Case {
    PropKind kind;
    std::uint8_t variant;
    SheetCell cell;
  };
  // Barricade shows each path: variant 1 has its own cell, 2 and 3 share one, and 7 falls back to
  // the base at {256, 320}. An animated kind falls back to frame 0 of its strip, as CacheTech 2
  // does at {1408, 768}, yet DataTerminal 1 and 3 have still cells of their own.
  const Case cases[] = {
      {PropKind::TreeDead, 0, {1920, 768, 128, 256}},
      {PropKind::TreeDead, 1, {1920, 768, 128, 256}},
      {PropKind::TreeDead, 2, {1920, 768, 128, 256}},
      {PropKind::Crate, 1, {1856, 320, 64, 64}},
      {PropKind::Barricade, 0, {256, 320, 128, 64}},
      {PropKind::Barricade, 1, {0, 1216, 128, 64}},
      {PropKind::Barricade, 2, {384, 192, 64, 128}},
      {PropKind::Barricade, 3, {384, 192, 64, 128}},
      {PropKind::Barricade, 7, {256, 320, 128, 64}},
      {PropKind::IndicatorLight, 0, {0, 512, 64, 64}},
      {PropKind::HackTerminal, 0, {512, 512, 64, 64}},
      {PropKind::DataTerminal, 1, {1536, 1280, 64, 64}},
      {PropKind::DataTerminal, 3, {1984, 1280, 64, 64}},
      {PropKind::HideoutCloneBay, 0, {512, 576, 128, 128}},
      {PropKind::ExtractionLaunchPad, 0, {0, 768, 320, 320}},
      {PropKind::CacheTech, 2, {1408, 768, 128, 128}},
      {PropKind::ConcreteBarrier, 2, {0, 0, 64, 192}},
      {PropKind::TallGrass, 0, {320, 1408, 64, 96}},
      {PropKind::Motorcycle, 1, {384, 1536, 128, 64}},
      {PropKind::PlantPot, 0, {1728, 1344, 64, 64}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prop_cell(c.kind, c.variant), c.cell)
        << prop_kind_name(c.kind) << " variant " << static_cast<int>(c.variant);
  }
}

TEST(SheetCatalogueTest, EveryPropKindHasABaseCell) {
  for (std::uint32_t k = 0; k < kPropKindCount; ++k) {
    const PropKind kind = *prop_kind_from_index(k);
    const SheetCell cell = prop_cell(kind);
    EXPECT_GT(cell.w, 0) << prop_kind_name(kind);
    const bool animated = animated_strip_of(kind) != nullptr;
    // A kind has either a base picture or an animated strip, not both, while prop_cell must give a
    // usable cell in either case.
    EXPECT_EQ(picture_cell(base(kind)).has_value(), !animated) << prop_kind_name(kind);
  }
}

TEST(PaintingOrderTest, PaintsEveryPictureOfTheCatalogueExactlyOnce) {
  const auto steps = painting_order();
  ASSERT_EQ(steps.size(), kPaintingStepCount);
  std::map<std::pair<int, int>, int> painted;  // (form, id) -> times
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].number, i + 1);
    EXPECT_FALSE(steps[i].pictures.empty()) << "step " << i + 1;
    for (const PictureJob& job : steps[i].pictures) {
      EXPECT_NE(job.paint, nullptr);
      EXPECT_TRUE(picture_cell(job.picture).has_value()) << "step " << i + 1;
      ++painted[{static_cast<int>(job.picture.form), job.picture.id}];
    }
  }
  std::map<std::pair<int, int>, int> listed;
  for (const CatalogueCell& entry : sheet_catalogue()) {
    // Assigned rather than counted, because a strip has one catalogue entry per frame but is
    // painted by one job. A picture painted twice then shows as 2 against 1.
    listed[{static_cast<int>(entry.picture.form), entry.picture.id}] = 1;
  }
  EXPECT_EQ(painted, listed);
  // The eight strips fill 34 of the 200 cells, so 166 cells hold one still picture each, and 166 +
  // 8 = 174.
  EXPECT_EQ(painted.size(), 174u);
}

TEST(PaintingOrderTest, StripStepsComeWhereTheOrderPutsThem) {
  struct Case {
    int step;
    std::vector<AnimatedSpriteId> strips;
  };
  const Case cases[] = {
      {22, {512, 513, 514}},
      {23, {515, 516, 517}},
      {25, {518}},
  };
  for (const Case& c : cases) {
    // Step numbers start at 1, so step 22 is at index 21. The comparison below also fixes the
    // order of the strips within the step.
    const PaintingStep& step = painting_order()[static_cast<std::size_t>(c.step - 1)];
    std::vector<AnimatedSpriteId> got;
    for (const PictureJob& job : step.pictures) {
      EXPECT_EQ(job.picture.form, PictureForm::Strip);
      got.push_back(job.picture.id);
    }
    EXPECT_EQ(got, c.strips) << "step " << c.step;
  }
  EXPECT_EQ(painting_order()[0].pictures[0].picture, base(PropKind::TreeDead));
  // Index 66 is step 67, and the picture is the fourth one in it.
  EXPECT_EQ(painting_order()[66].pictures[3].picture, variant1(PropKind::Motorcycle));
}

}  // namespace
}  // namespace ferrow::render::world_sheet
