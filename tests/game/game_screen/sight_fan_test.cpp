// The fan of directions round the viewer: what it says about a tile must hold
// for every ray the walk casts to it, so each case sits near an edge of it.
#include "ferrow/game/game_screen/sight_fan.hpp"

#include <cstdint>

#include <gtest/gtest.h>

namespace ferrow::game {
namespace {

struct Cell {
  std::int64_t x;
  std::int64_t y;
};

// A viewer at (10.5, 10.5) with a wall of cells (13..15, 9..11), three cells
// high, to its right.
SightFan fan_with_wall() {
  SightFan fan;
  fan.start(10.5, 10.5);
  fan.add_wall(13, 9, 13, 11, SightFan::kLevels);
  fan.finish();
  return fan;
}

TEST(SightFan, AWallHidesTheTilesBehindItAndNoneBesideOrBeforeIt) {
  const SightFan fan = fan_with_wall();
  struct Case {
    Cell tile;
    bool hidden;
  };
  const Case cases[] = {
      {{16, 10}, true},   // straight behind
      {{20, 10}, true},   // far behind
      {{14, 11}, true},   // just behind, off the middle
      {{12, 10}, false},  // before the wall
      {{13, 10}, false},  // in the wall itself: its rays end there
      {{16, 13}, false},  // past the wall's end: some rays go by it
      {{8, 10}, false},   // behind the viewer
      {{10, 14}, false},  // to one side
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fan.shadowed(c.tile.x, c.tile.y, 0), c.hidden) << c.tile.x << ", " << c.tile.y;
  }
}

TEST(SightFan, AWallHidesOnlyTheLevelsItWasAddedFor) {
  // A wall that stops the rays to tiles of levels -2 .. 0 (three levels).
  SightFan fan;
  fan.start(10.5, 10.5);
  fan.add_wall(13, 9, 13, 11, 3);
  fan.finish();
  EXPECT_TRUE(fan.shadowed(16, 10, -2));
  EXPECT_TRUE(fan.shadowed(16, 10, 0));
  EXPECT_TRUE(fan.shadowed(16, 10, -5));  // below the lowest level: as the lowest
  EXPECT_FALSE(fan.shadowed(16, 10, 1));
  EXPECT_FALSE(fan.walled(fan.look(16, 10), 16, 10, 1));
  EXPECT_TRUE(fan.walled(fan.look(16, 10), 16, 10, 0));
  EXPECT_FALSE(fan.shadowed(16, 10, 7));  // above the highest level
}

TEST(SightFan, AWallRunAcrossTheXAxisHidesOnBothSidesOfIt) {
  // The bins wrap round where the directions' turn starts again.
  SightFan fan;
  fan.start(10.5, 10.5);
  fan.add_wall(14, 7, 14, 13, SightFan::kLevels);
  fan.finish();
  EXPECT_TRUE(fan.shadowed(18, 10, 0));
  EXPECT_TRUE(fan.shadowed(18, 9, 0));
  EXPECT_TRUE(fan.shadowed(18, 11, 0));
  EXPECT_FALSE(fan.shadowed(17, 20, 0));
}

TEST(SightFan, ACentreRayIsClearUntilAClosedCellTouchesIt) {
  SightFan fan;
  fan.start(10.5, 10.5);
  fan.add_closed(14, 10);
  fan.finish();
  struct Case {
    Cell tile;
    bool clear;
  };
  const Case cases[] = {
      {{13, 10}, true},   // before the closed cell
      {{14, 10}, false},  // the closed cell itself counts
      {{17, 10}, false},  // behind it
      {{17, 13}, true},   // well off its line
      {{6, 10}, true},    // the other way
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fan.look(c.tile.x, c.tile.y).clear, c.clear) << c.tile.x << ", " << c.tile.y;
  }
  // A closed cell that the viewer stands on the edge of leaves no direction clear.
  SightFan edge;
  edge.start(10.0, 10.5);
  edge.add_closed(9, 10);
  edge.finish();
  EXPECT_FALSE(edge.look(14, 10).clear);
}

TEST(SightFan, ACentreRaysExtrasAreTheClosedCellsItMayTouchBeforeItsTile) {
  // A viewer at (10.5, 10.5); to its right a cell of extra 100 and, further
  // on, one of extra 300; above, one of extra 50.
  SightFan fan;
  fan.start(10.5, 10.5);
  fan.add_closed(14, 10, 1, 100);
  fan.add_closed(17, 10, 2, 300);
  fan.add_closed(10, 14, 3, 50);
  fan.finish();
  struct Case {
    Cell tile;
    std::uint32_t own;
    std::uint32_t extras;
  };
  const Case cases[] = {
      {{13, 10}, 0, 0},    // before both
      {{14, 10}, 1, 0},    // the first cell is the tile's own
      {{14, 10}, 0, 100},  // the same cell, not left out
      {{16, 10}, 0, 100},  // between them
      {{17, 10}, 2, 100},  // on the second, its own
      {{30, 10}, 0, 400},  // far behind both
      {{30, 11}, 0, 400},  // behind, a little off the line: the bin still holds them
      {{30, 16}, 0, 0},    // well off their line
      {{10, 20}, 0, 50},   // behind the one above
      {{4, 10}, 0, 0},     // the other way
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fan.extras_before(fan.look(c.tile.x, c.tile.y), c.own), c.extras) << c.tile.x << ", " << c.tile.y;
  }
  // A cell the viewer stands on the edge of counts in every direction.
  SightFan edge;
  edge.start(10.0, 10.5);
  edge.add_closed(9, 10, 4, 7);
  edge.add_closed(14, 10, 5, 20);
  edge.finish();
  EXPECT_EQ(edge.extras_before(edge.look(16, 10), 0), 27u);
  EXPECT_EQ(edge.extras_before(edge.look(10, 20), 0), 7u);
  EXPECT_EQ(edge.extras_before(edge.look(10, 20), 4), 0u);
  // A cell across the x axis's positive half counts for rays just either side of it.
  SightFan across;
  across.start(10.5, 10.7);
  across.add_closed(14, 10, 6, 30);
  across.finish();
  EXPECT_EQ(across.extras_before(across.look(20, 10), 0), 30u);  // just below the axis
  EXPECT_EQ(across.extras_before(across.look(20, 11), 0), 30u);  // just above it
  EXPECT_EQ(across.extras_before(across.look(20, 14), 0), 0u);   // well above it
}

TEST(SightFan, FarTilesAreShadowedExactlyWhenEveryBinOfTheirsIsWalled) {
  // Walls round viewers near (60, 60), across both axes and between the
  // quarters, some hiding fewer levels: far tiles beside a wall's end have
  // rays in bins it does not wall, and the quick test over the bins round a
  // tile's own must agree with the one over its own bins.
  int far_shadowed = 0;
  for (const double vx : {60.3, 60.75, 61.1, 59.5}) {
    for (const double vy : {60.6, 59.95, 60.2}) {
      SightFan fan;
      fan.start(vx, vy);
      fan.add_wall(68, 50, 68, 72, SightFan::kLevels);  // across the x axis
      fan.add_wall(45, 66, 75, 66, 3);                  // across the y axis, lower levels only
      fan.add_wall(40, 40, 52, 40, SightFan::kLevels);  // up and to the left
      fan.add_wall(50, 75, 50, 90, 2);
      fan.add_wall(71, 41, 73, 41, SightFan::kLevels);  // short, between two quarters' diagonals
      fan.add_wall(52, 52, 53, 53, SightFan::kLevels);  // a block on the diagonal
      fan.finish();
      for (std::int64_t row = 10; row <= 110; ++row) {
        for (std::int64_t col = 10; col <= 110; ++col) {
          const double dx = static_cast<double>(col) + 0.5 - vx;
          const double dy = static_cast<double>(row) + 0.5 - vy;
          if (dx * dx + dy * dy < 24.0 * 24.0) continue;
          for (const int level : {-2, 0, 1, 2}) {
            const bool exact = fan.shadowed(col, row, level);
            ASSERT_EQ(fan.shadowed(fan.look(col, row), col, row, level), exact)
                << col << ", " << row << " level " << level << " viewer " << vx << ", " << vy;
            far_shadowed += exact ? 1 : 0;
          }
        }
      }
    }
  }
  EXPECT_GT(far_shadowed, 10000);  // the case is not empty
}

}  // namespace
}  // namespace ferrow::game
