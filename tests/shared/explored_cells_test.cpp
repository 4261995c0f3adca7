/*
 * Exercises a set of explored map cells that also keeps a log of the cells in the order they were
 * added. reset gives the set its size and has to come before insert, as a set of zero width takes
 * no cells. insert feeds both the membership check and the log, and a caller reads the log from a
 * mark it took earlier. clear and mark_all change the generation number, and after clear the log
 * is empty.
 */
#include "ferrow/shared/explored_cells.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace ferrow {
namespace {

TEST(ExploredCells, InsertReportsNewCellsAndContainsFindsThem) {
  ExploredCells cells;
  cells.reset(100, 3);
  EXPECT_TRUE(cells.insert(99, 2));
  EXPECT_TRUE(cells.insert(64, 0));  // the first cell of a second bit word
  EXPECT_FALSE(cells.insert(99, 2)) << "already explored";
  EXPECT_TRUE(cells.contains(99, 2));
  EXPECT_TRUE(cells.contains(TileCoord{64, 0}));
  // Cell 63 is the last bit of the first 64-bit word, right next to the marked cell 64, so an
  // index that is off by one shows here.
  EXPECT_FALSE(cells.contains(63, 0));
  EXPECT_EQ(cells.count(), 2u);
}

TEST(ExploredCells, CellsOutsideTheMapAreIgnored) {
  ExploredCells cells;
  cells.reset(4, 4);
  // Each axis has to be checked before an index is made from both. With y * width + x, the cell
  // (~0, 1) would give 4 + 2^64 - 1, which wraps to 3 and looks like the real cell (3, 0).
  for (const TileCoord c : {TileCoord{4, 0}, TileCoord{0, 4}, TileCoord{~0ull, 1}, TileCoord{1, ~0ull}}) {
    EXPECT_FALSE(cells.insert(c.x, c.y));
    EXPECT_FALSE(cells.contains(c));
  }
  EXPECT_EQ(cells.count(), 0u);
  EXPECT_TRUE(cells.added_since(0).empty());
}

TEST(ExploredCells, AMapPastTheCapHoldsNoCells) {
  ExploredCells cells;
  // Multiplying the sizes in 64 bits isn't enough to refuse these: ~0 times ~0 wraps to 1, and
  // 2^32 times 2^32 wraps to 0. 4097 x 1024 is 4195328 cells, 1024 more than the 2048 x 2048
  // accepted below.
  for (const auto& [w, h] : std::vector<std::pair<std::uint64_t, std::uint64_t>>{
           {4097, 1024}, {~0ull, ~0ull}, {0, 10}, {std::uint64_t{1} << 32, std::uint64_t{1} << 32}}) {
    cells.reset(w, h);
    EXPECT_EQ(cells.width(), 0u);
    EXPECT_FALSE(cells.insert(0, 0));
  }
  cells.reset(2048, 2048);
  EXPECT_TRUE(cells.insert(2047, 2047));
}

TEST(ExploredCells, TheLogListsCellsAddedSinceAMark) {
  ExploredCells cells;
  cells.reset(8, 8);
  cells.insert(1, 1);
  const std::size_t mark = cells.log_mark();
  cells.insert(2, 3);
  cells.insert(1, 1);  // not new: not logged again
  cells.insert(7, 0);
  // The mark was taken after (1, 1) went in, so the span starts with (2, 3) and keeps the order of
  // insertion.
  const auto added = cells.added_since(mark);
  EXPECT_EQ(std::vector<TileCoord>(added.begin(), added.end()), (std::vector<TileCoord>{{2, 3}, {7, 0}}));
  EXPECT_EQ(cells.added_since(0).size(), 3u);
  EXPECT_TRUE(cells.added_since(cells.log_mark()).empty());
  EXPECT_TRUE(cells.added_since(1000).empty()) << "a mark past the end";
}

TEST(ExploredCells, ClearEmptiesAndBumpsTheGeneration) {
  ExploredCells cells;
  cells.reset(8, 8);
  cells.insert(3, 3);
  const std::uint64_t before = cells.generation();
  cells.clear();
  EXPECT_NE(cells.generation(), before);
  EXPECT_FALSE(cells.contains(3, 3));
  EXPECT_EQ(cells.count(), 0u);
  EXPECT_TRUE(cells.added_since(0).empty());
  EXPECT_EQ(cells.width(), 8u) << "clear keeps the size";
  EXPECT_TRUE(cells.insert(3, 3)) << "a cleared cell is new again";
}

TEST(ExploredCells, MarkAllExploresEveryCellAndBumpsTheGeneration) {
  ExploredCells cells;
  cells.reset(5, 7);
  const std::uint64_t before = cells.generation();
  cells.mark_all();
  EXPECT_NE(cells.generation(), before);
  EXPECT_TRUE(cells.all_marked());
  EXPECT_TRUE(cells.contains(0, 0));
  EXPECT_TRUE(cells.contains(4, 6));
  EXPECT_FALSE(cells.contains(5, 0)) << "still only cells of the map";
  EXPECT_EQ(cells.count(), 35u);
  EXPECT_FALSE(cells.insert(2, 2)) << "nothing is new once all is explored";
  cells.reset(5, 7);
  EXPECT_FALSE(cells.contains(0, 0)) << "reset ends the whole-map view";
}

TEST(ExploredCells, AWholeMapSetHoldsEveryCellWithoutStorage) {
  ExploredCells cells = ExploredCells::whole_map(2048, 2048);
  EXPECT_TRUE(cells.all_marked());
  EXPECT_TRUE(cells.contains(0, 0));
  EXPECT_TRUE(cells.contains(2047, 2047));
  EXPECT_FALSE(cells.contains(2048, 0));
  EXPECT_EQ(cells.count(), std::uint64_t{2048} * 2048);
  EXPECT_FALSE(cells.insert(3, 3));
  // The log stays empty although every cell counts as explored, so a reader that follows only the
  // log would miss this state; all_marked tells it.
  EXPECT_TRUE(cells.added_since(0).empty());
  cells.clear();
  EXPECT_FALSE(cells.contains(3, 3)) << "cleared, it holds nothing";
  cells.reset(4, 4);
  EXPECT_TRUE(cells.insert(1, 1)) << "a reset set keeps cells again";
  EXPECT_TRUE(cells.contains(1, 1));
  EXPECT_FALSE(ExploredCells::whole_map(0, 9).contains(0, 0));
}

}  // namespace
}  // namespace ferrow
