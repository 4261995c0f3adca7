// The sight grid's open-ground bounds on a tile's five rays, worked out side
// by side in floats, against what walking each ray over open ground really
// spends: a bound may be looser than the walk, never tighter.
#include <utility>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/visibility.hpp"

#include "game_screen/sight_bounds.hpp"
#include "game_screen/sight_lanes.hpp"
#include "game_screen/sight_rules.hpp"
#include "visibility_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

#if defined(__SSE2__)

namespace ferrow::game::sight_lanes_test {
namespace {

using namespace sight_rules;

// What a ray from `eye` to `target` spends over open ground, stepped cell by
// cell as the plain sight test steps it, and where the stretch it pays for
// ends (the exit of the last cell it pays for; NaN when it pays for none).
struct OpenWalk {
  bool reached = false;  // it reached the target's cell within the step limit
  float spent = 0.0f;
  float stretch_end = std::numeric_limits<float>::quiet_NaN();
};

OpenWalk walk_open(Vec2 eye, Vec2 target) {
  OpenWalk w;
  const float dx = target.x - eye.x;
  const float dy = target.y - eye.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  const std::int64_t vcx = floor_cell(eye.x);
  const std::int64_t vcy = floor_cell(eye.y);
  const std::int64_t tcx = floor_cell(target.x);
  const std::int64_t tcy = floor_cell(target.y);
  const std::int64_t step_x = dx >= 0.0f ? 1 : -1;
  const std::int64_t step_y = dy >= 0.0f ? 1 : -1;
  float t_max_x = kNeverCrosses;
  float t_delta_x = kNeverCrosses;
  if (std::fabs(dx) > kAxisEpsilon) {
    t_max_x = (static_cast<float>(step_x > 0 ? vcx + 1 : vcx) - eye.x) / dx;
    t_delta_x = std::fabs(1.0f / dx);
  }
  float t_max_y = kNeverCrosses;
  float t_delta_y = kNeverCrosses;
  if (std::fabs(dy) > kAxisEpsilon) {
    t_max_y = (static_cast<float>(step_y > 0 ? vcy + 1 : vcy) - eye.y) / dy;
    t_delta_y = std::fabs(1.0f / dy);
  }
  std::int64_t cx = vcx;
  std::int64_t cy = vcy;
  for (int step = 0; step < kMaxRaySteps; ++step) {
    float t;
    if (t_max_y < t_max_x) {
      t = t_max_y;
      t_max_y += t_delta_y;
      cy += step_y;
    } else {
      t = t_max_x;
      t_max_x += t_delta_x;
      cx += step_x;
    }
    if (cx == tcx && cy == tcy) {
      w.reached = true;
      return w;
    }
    const float dist = t * len;
    if (!(dist >= kFreeNear && len - dist >= kFreeFar)) continue;
    const float exit = std::fmin(len, std::fmin(t_max_x, t_max_y) * len);
    w.spent += std::fmax((exit - dist) * kCostPerTile, 0.0f);
    w.stretch_end = exit;
  }
  return w;
}

constexpr float kWideBudget = 10.0f;  // more than any ray in these maps can spend

// An open map `size` cells square, lit throughout.
MapData open_map(std::uint64_t size) {
  MapData map;
  map.width = size;
  map.height = size;
  map.tiles.resize(static_cast<std::size_t>(size * size));
  map.light.assign(static_cast<std::size_t>(size * size), 1.0f);
  return map;
}

// The bounds the sight grid's set-up works out for the rays from `eye` to
// tile (col, row), ray k aiming at `kSamplePoints[k]`.
struct RayBounds {
  std::array<float, 5> floor{};
  std::array<float, 5> end{};
};

RayBounds lane_bounds(Vec2 eye, std::int64_t col, std::int64_t row) {
  const float ox = static_cast<float>(col) + 0.5f - eye.x;
  const float oy = static_cast<float>(row) + 0.5f - eye.y;
  const float centre = std::sqrt(ox * ox + oy * oy);
  alignas(16) std::array<float, sight_lanes::kFrameLanes> lanes;
  sight_lanes::fill_frame_lanes(lanes, eye, floor_cell(eye.x), floor_cell(eye.y), 1.0f, 0.0f);
  const sight_lanes::TileRays rays = sight_lanes::tile_rays(lanes.data(), col, row, centre);
  sight_lanes::StretchLanes corners;
  sight_lanes::RayStretch middle;
  sight_lanes::placed_floors(rays, corners, middle);
  alignas(16) std::array<float, 4> floors;
  alignas(16) std::array<float, 4> ends;
  RayBounds b;
  _mm_store_ps(floors.data(), corners.floor);
  _mm_store_ps(ends.data(), corners.end);
  for (std::size_t k = 0; k < 4; ++k) {
    b.floor[k + 1] = floors[k];
    b.end[k + 1] = ends[k];
  }
  b.floor[0] = middle.floor;
  b.end[0] = middle.end;
  return b;
}

Vec2 sample_point(std::int64_t col, std::int64_t row, std::size_t k) {
  return {static_cast<float>(col) + kSamplePoints[k].x, static_cast<float>(row) + kSamplePoints[k].y};
}

// Checks every ray from `eye` to tile (col, row) that the walk steps to its
// target; returns how many were checked.
int expect_sound(Vec2 eye, std::int64_t col, std::int64_t row, const char* what) {
  const RayBounds b = lane_bounds(eye, col, row);
  int checked = 0;
  for (std::size_t k = 0; k < kSamplePoints.size(); ++k) {
    const OpenWalk w = walk_open(eye, sample_point(col, row, k));
    if (!w.reached) continue;
    ++checked;
    // One ray's bound on its own (its two axes side by side).
    const Vec2 target = sample_point(col, row, k);
    const float dx = target.x - eye.x;
    const float dy = target.y - eye.y;
    double alone_end = 0.0;
    const float alone = sight_bounds::spent_floor(eye, floor_cell(eye.x), floor_cell(eye.y), dx, dy,
                                                  std::sqrt(dx * dx + dy * dy), col, row, alone_end);
    EXPECT_LE(alone, w.spent) << what << ": eye (" << eye.x << ", " << eye.y << ") tile (" << col << ", "
                              << row << ") ray " << k << " alone";
    EXPECT_LE(b.floor[k], w.spent) << what << ": eye (" << eye.x << ", " << eye.y << ") tile (" << col << ", "
                                   << row << ") ray " << k;
    if (!std::isnan(w.stretch_end)) {
      EXPECT_LE(alone_end, static_cast<double>(w.stretch_end))
          << what << ": eye (" << eye.x << ", " << eye.y << ") tile (" << col << ", " << row << ") ray " << k
          << " alone";
      EXPECT_LE(b.end[k], w.stretch_end)
          << what << ": eye (" << eye.x << ", " << eye.y << ") tile (" << col << ", " << row << ") ray " << k;
    }
  }
  return checked;
}

constexpr std::int64_t kCentre = 50;  // the eyes stand in cell (50, 50)

// The walk above is the plain sight test's over open ground: the most any
// of a tile's rays keeps is the plain test's budget, to the bit.
TEST(SightLanesTest, OpenWalkKeepsWhatThePlainSightTestKeeps) {
  const MapData map = open_map(2 * kCentre + 1);
  for (const Vec2 eye : {Vec2{50.5f, 50.5f}, Vec2{50.0f, 50.25f}, Vec2{50.9999f, 50.0001f}}) {
    VisibilityQuery q = vis_fixtures::whole_map_query(map, eye, kWideBudget);
    q.view_radius = 60.0f;
    q.cone.range = 60.0f;
    q.cone.range_fade_start = 55.0f;
    for (const auto& [col, row] : {std::pair{90, 50}, std::pair{53, 88}, std::pair{12, 21}, std::pair{50, 51},
                                   std::pair{49, 12}, std::pair{78, 77}}) {
      const TileSight plain = tile_sight(
          q, vis_fixtures::tile_number(q, static_cast<std::uint64_t>(col), static_cast<std::uint64_t>(row)));
      float most = 0.0f;
      for (std::size_t k = 0; k < kSamplePoints.size(); ++k) {
        const OpenWalk w = walk_open(eye, sample_point(col, row, k));
        ASSERT_TRUE(w.reached);
        most = std::fmax(most, std::fmax(kWideBudget - w.spent, 0.0f));
      }
      EXPECT_EQ(plain.budget, most) << "tile (" << col << ", " << row << ")";
    }
  }
}

// Every tile up to 40 cells out, from eyes inside a cell, on its edges and
// corners and a hair from them; rays near the axes come with the tiles in
// the eye's own column and row and next to them.
TEST(SightLanesTest, BoundsNeverExceedTheWalkUpToRange40) {
  const Vec2 eyes[] = {
      {50.5f, 50.5f},
      {50.0f, 50.0f},
      {50.0f, 50.5f},
      {50.5f, 50.0f},
      {50.9999f, 50.0001f},
      {50.0001f, 50.9999f},
      {50.37f, 50.81f},
      {50.999f, 50.5f},
      {50.25f, 50.001f},
      // Rays to the tiles in the eye's column (row) that the walk never steps along x (y).
      {50.00095f, 50.5f},
      {50.50003f, 50.99903f},
  };
  int checked = 0;
  for (const Vec2 eye : eyes) {
    for (std::int64_t oy = -40; oy <= 40; ++oy) {
      for (std::int64_t ox = -40; ox <= 40; ++ox) {
        if (ox == 0 && oy == 0) continue;
        if (ox * ox + oy * oy > 40 * 40) continue;
        const bool near_axis = std::abs(ox) <= 1 || std::abs(oy) <= 1 || std::abs(ox) == std::abs(oy);
        if (!near_axis && (ox + 2 * oy) % 5 != 0) continue;
        checked += expect_sound(eye, kCentre + ox, kCentre + oy, "range");
      }
    }
  }
  EXPECT_GT(checked, 10000);
}

// Eyes moved along one ray so that one of its grid crossings lies a hair
// either side of where open ground starts to cost (`kFreeNear` out), and
// eyes turned so that the centre ray's (or a corner ray's, close to an axis)
// last crossing lies a hair either side of `kFreeFar` short of its target.
TEST(SightLanesTest, BoundsHoldWithCrossingsAtTheCostingStretchEdges) {
  const double hairs[] = {-1e-3, -2e-4, -1e-5, -1e-6, 0.0, 1e-6, 1e-5, 2e-4, 1e-3};
  int checked = 0;
  // Near the viewer: the crossings of a ray slide along it as the eye does.
  const Vec2 starts[] = {{50.5f, 50.5f}, {50.13f, 50.77f}, {50.9f, 50.02f}};
  const std::pair<std::int64_t, std::int64_t> tiles[] = {{30, 0},    {27, 13}, {-9, 31},
                                                         {-20, -20}, {3, -38}, {0, 17}};
  for (const Vec2 start : starts) {
    for (const auto& [ox, oy] : tiles) {
      for (std::size_t k = 0; k < kSamplePoints.size(); ++k) {
        const std::int64_t col = kCentre + ox;
        const std::int64_t row = kCentre + oy;
        const Vec2 target = sample_point(col, row, k);
        const double ux = static_cast<double>(target.x - start.x);
        const double uy = static_cast<double>(target.y - start.y);
        const double len = std::sqrt(ux * ux + uy * uy);
        // The ray's crossings of the lines bounding the start's cell and the next two.
        for (int line = 0; line < 6; ++line) {
          const bool along_x = line < 3;
          const double u = (along_x ? ux : uy) / len;
          if (std::fabs(u) < 1e-3) continue;
          const double from = along_x ? start.x : start.y;
          const double grid = u > 0 ? std::floor(from) + 1 + line % 3 : std::floor(from) - line % 3;
          const double crossing = (grid - from) / u;
          for (const double hair : hairs) {
            const double slide = crossing - static_cast<double>(kFreeNear) - hair;
            const Vec2 eye{static_cast<float>(start.x + slide * ux / len),
                           static_cast<float>(start.y + slide * uy / len)};
            if (floor_cell(eye.x) == col && floor_cell(eye.y) == row) continue;
            checked += expect_sound(eye, col, row, "near edge");
          }
        }
      }
    }
  }
  // Near the target: the centre ray (half a cell past the tile's edge) and a
  // corner ray (0.001 past it, so steep it nearly runs along the other axis)
  // cross the tile's near column at `kFreeFar` + hair short of their target.
  for (const double reach : {10.0, 25.0, 40.0}) {
    for (const auto& [k, past] :
         {std::pair<std::size_t, double>{0, 0.5}, std::pair<std::size_t, double>{1, 0.001}}) {
      for (const double hair : hairs) {
        const double ux = past / (static_cast<double>(kFreeFar) + hair);
        const double uy = std::sqrt(1.0 - ux * ux);
        const std::int64_t col = kCentre;
        const std::int64_t row = kCentre + 30;
        const Vec2 target = sample_point(col, row, k);
        const Vec2 eye{static_cast<float>(target.x - reach * ux), static_cast<float>(target.y - reach * uy)};
        checked += expect_sound(eye, col, row, "far edge");
      }
    }
  }
  EXPECT_GT(checked, 2000);
}

// Placed rather than taken from the length alone, a bound falls short of the
// walk by little more than a crossing at either end of the stretch; only a
// crossing within the bound's slack of an edge can cost it one more.
TEST(SightLanesTest, BoundsFollowTheWalkClosely) {
  constexpr float kTwoCrossings = 2.0f * 1.4143f * kCostPerTile + 0.005f;
  int checked = 0;
  int loose = 0;
  for (const Vec2 eye : {Vec2{50.5f, 50.5f}, Vec2{50.21f, 50.66f}, Vec2{50.93f, 50.08f}}) {
    for (std::int64_t oy = -40; oy <= 40; oy += 3) {
      for (std::int64_t ox = -40; ox <= 40; ox += 2) {
        if (ox * ox + oy * oy > 40 * 40 || ox * ox + oy * oy < 9) continue;
        const RayBounds b = lane_bounds(eye, kCentre + ox, kCentre + oy);
        for (std::size_t k = 0; k < kSamplePoints.size(); ++k) {
          const OpenWalk w = walk_open(eye, sample_point(kCentre + ox, kCentre + oy, k));
          ++checked;
          if (b.floor[k] < w.spent - kTwoCrossings) ++loose;
        }
      }
    }
  }
  EXPECT_GT(checked, 3000);
  EXPECT_LE(loose * 200, checked);  // at most half a per cent
}

}  // namespace
}  // namespace ferrow::game::sight_lanes_test

#endif  // __SSE2__
