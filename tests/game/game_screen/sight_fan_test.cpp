// The fan of directions round the viewer: what it says about a tile must hold
// for every ray the walk casts to it, so each case sits near an edge of it.
#include "ferrow/game/game_screen/sight_fan.hpp"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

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
    EXPECT_EQ(fan.extras_before(fan.look(c.tile.x, c.tile.y), c.own), c.extras)
        << c.tile.x << ", " << c.tile.y;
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

TEST(SightFan, WallsOfFewerLevelsAddToTheTallerOnesForTheLowLevels) {
  // Round a viewer at (10.5, 10.5): to the right a wall for every level, to
  // the left one for three levels, above one for two; below, a wall for two
  // levels and, farther, one for four.
  SightFan fan;
  fan.start(10.5, 10.5);
  fan.add_wall(13, 9, 13, 11, SightFan::kLevels);
  fan.add_wall(7, 9, 7, 11, 3);
  fan.add_wall(9, 13, 11, 13, 2);
  fan.add_wall(9, 7, 11, 7, 2);
  fan.add_wall(8, 5, 12, 5, 4);
  fan.finish();
  struct Case {
    Cell tile;
    int level;
    bool hidden;
  };
  const Case cases[] = {
      {{16, 10}, -2, true}, {{16, 10}, 0, true},  {{16, 10}, 2, true},   // right: every level
      {{4, 10}, -2, true},  {{4, 10}, 0, true},   {{4, 10}, 1, false},   // left: up to level 0
      {{10, 16}, -2, true}, {{10, 16}, -1, true}, {{10, 16}, 0, false},  // above: up to level -1
      {{10, 3}, -2, true},  {{10, 3}, 1, true},   {{10, 3}, 2, false},   // below: the farther wall's levels
      {{10, 6}, -1, true},  {{10, 6}, 0, false},                         // between the two below
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fan.shadowed(c.tile.x, c.tile.y, c.level), c.hidden)
        << c.tile.x << ", " << c.tile.y << " level " << c.level;
  }
}

TEST(SightFan, ASecondFrameKeepsNothingOfTheFirst) {
  // One fan set up for two frames in turn: walls and cells of the first
  // must neither hide nor cost anything in the second.
  SightFan fan;
  fan.start(10.5, 10.5);
  fan.add_wall(13, 9, 13, 11, SightFan::kLevels);
  fan.add_wall(7, 9, 7, 11, 3);
  fan.add_closed(10, 14, 1, 100);
  fan.add_closed(17, 14, 2, 200);
  fan.finish();
  ASSERT_TRUE(fan.shadowed(16, 10, 0));
  ASSERT_EQ(fan.extras_before(fan.look(10, 20), 0), 100u);

  fan.start(10.5, 10.5);
  fan.add_wall(13, 9, 13, 11, 2);
  fan.add_closed(10, 16, 3, 7);
  fan.finish();
  EXPECT_TRUE(fan.shadowed(16, 10, -1));
  EXPECT_FALSE(fan.shadowed(16, 10, 0));
  EXPECT_FALSE(fan.shadowed(4, 10, -2));
  EXPECT_TRUE(fan.look(10, 15).clear);
  EXPECT_EQ(fan.extras_before(fan.look(10, 20), 0), 7u);
  EXPECT_EQ(fan.extras_before(fan.look(24, 18), 0), 0u);
}

// Whether the segment from (ax, ay) to (bx, by) meets the box [x0, x1] x
// [y0, y1], and for how long a share of it (0 where it only touches).
struct Meeting {
  bool meets = false;
  double length = 0.0;
};
Meeting meeting(double ax, double ay, double bx, double by, double x0, double y0, double x1, double y1) {
  double enter = 0.0;
  double leave = 1.0;
  const auto slab = [&](double from, double along, double lo, double hi) {
    if (along == 0.0) {
      if (from < lo || from > hi) leave = -1.0;
      return;
    }
    const double t0 = (lo - from) / along;
    const double t1 = (hi - from) / along;
    enter = std::max(enter, std::min(t0, t1));
    leave = std::min(leave, std::max(t0, t1));
  };
  slab(ax, bx - ax, x0, x1);
  slab(ay, by - ay, y0, y1);
  return {enter <= leave, std::max(0.0, leave - enter)};
}

TEST(SightFan, WhatItSaysHoldsForTheSegmentsThemselves) {
  // Random closed cells and walls round viewers at and off cell edges; for
  // every tile round them, what the fan says is checked against the plain
  // geometry of the segments to the tile: a clear centre ray meets no
  // closed cell, the extras cover every closed cell it meets, and a walled
  // (shadowed) tile's centre ray (every ray) crosses a wall of its level.
  std::mt19937 rng(82);
  const auto pick = [&rng](int lo, int hi) {
    return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1));
  };
  struct Wall {
    int x0, y0, x1, y1, levels;
  };
  struct Closed {
    int x, y;
    std::uint32_t extra;
  };
  SightFan fan;
  int clear = 0;
  int shadowed = 0;
  for (int round = 0; round < 24; ++round) {
    const double vx = round < 3 ? 50.0 : 50.0 + static_cast<double>(pick(0, 999)) / 1000.0;
    const double vy = round < 3 ? 50.0 + 0.5 * round : 50.0 + static_cast<double>(pick(0, 999)) / 1000.0;
    const auto holds_viewer = [&](int x0, int y0, int x1, int y1) {
      return x0 <= vx && vx <= x1 + 1 && y0 <= vy && vy <= y1 + 1;
    };
    std::vector<Closed> closed;
    std::vector<Wall> walls;
    while (closed.size() < 40) {
      const int x = pick(34, 66);
      const int y = pick(34, 66);
      if (!holds_viewer(x, y, x, y)) closed.push_back({x, y, static_cast<std::uint32_t>(pick(1, 300))});
    }
    while (walls.size() < 8) {
      const int x = pick(36, 64);
      const int y = pick(36, 64);
      const int length = pick(1, 7);
      const bool along_row = pick(0, 1) == 0;
      const Wall w{x, y, along_row ? x + length : x, along_row ? y : y + length, pick(1, SightFan::kLevels)};
      if (!holds_viewer(w.x0, w.y0, w.x1, w.y1)) walls.push_back(w);
    }
    // A closed cell the viewer stands on the edge of, now and then.
    if (round < 3) closed.push_back({49, 50, 5});
    fan.start(vx, vy);
    for (std::size_t n = 0; n < closed.size(); ++n) {
      fan.add_closed(closed[n].x, closed[n].y, static_cast<std::uint32_t>(n + 1),
                     static_cast<std::uint16_t>(closed[n].extra));
    }
    for (const Wall& w : walls) fan.add_wall(w.x0, w.y0, w.x1, w.y1, w.levels);
    fan.finish();
    for (int row = 30; row <= 70; ++row) {
      for (int col = 30; col <= 70; ++col) {
        if (holds_viewer(col, row, col, row)) continue;
        const double cx = col + 0.5;
        const double cy = row + 0.5;
        const SightFan::Look look = fan.look(col, row);
        std::uint32_t own = 0;
        std::uint32_t met = 0;
        bool meets_any = false;
        for (std::size_t n = 0; n < closed.size(); ++n) {
          const Closed& c = closed[n];
          if (!meeting(vx, vy, cx, cy, c.x, c.y, c.x + 1, c.y + 1).meets) continue;
          meets_any = true;
          if (c.x == col && c.y == row) {
            own = static_cast<std::uint32_t>(n + 1);
          } else {
            met += c.extra;
          }
        }
        ASSERT_FALSE(look.clear && meets_any) << col << ", " << row << " viewer " << vx << ", " << vy;
        clear += look.clear ? 1 : 0;
        ASSERT_GE(fan.extras_before(look, own), met) << col << ", " << row << " viewer " << vx << ", " << vy;
        for (const int level : {-3, -1, 0, 2}) {
          // A wall crossed on the way, not the tile's own cell.
          const auto crosses = [&](double px, double py) {
            return std::any_of(walls.begin(), walls.end(), [&](const Wall& w) {
              if (SightFan::level_class(level) >= w.levels) return false;
              for (int y = w.y0; y <= w.y1; ++y) {
                for (int x = w.x0; x <= w.x1; ++x) {
                  if (x == col && y == row) continue;
                  if (meeting(vx, vy, px, py, x, y, x + 1, y + 1).length > 1e-9) return true;
                }
              }
              return false;
            });
          };
          if (fan.walled(look, col, row, level)) {
            ASSERT_TRUE(crosses(cx, cy))
                << col << ", " << row << " level " << level << " viewer " << vx << ", " << vy;
          }
          if (!fan.shadowed(col, row, level)) continue;
          ++shadowed;
          for (const double px : {0.0, 0.5, 1.0}) {
            for (const double py : {0.0, 0.5, 1.0}) {
              ASSERT_TRUE(crosses(col + px, row + py))
                  << col << ", " << row << " level " << level << " viewer " << vx << ", " << vy;
            }
          }
        }
      }
    }
  }
  // The cases are not empty.
  EXPECT_GT(clear, 5000);
  EXPECT_GT(shadowed, 5000);
}

}  // namespace
}  // namespace ferrow::game
