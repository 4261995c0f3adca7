#pragma once

// The cells of the sight grid and the first state of a ray over them, shared
// by the grid's set-up and shortcuts and by its ray walks.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ferrow/game/game_screen/visibility.hpp"

#include "game_screen/sight_bounds.hpp"
#include "game_screen/sight_rules.hpp"

namespace ferrow::game {

namespace sight_cells {
using namespace sight_rules;
using namespace sight_bounds;

constexpr std::uint8_t kObstacle = 1;
constexpr std::uint8_t kTagged = 2;
// No obstacle and no raised ground: a ray pays only the open-ground cost here.
constexpr std::uint8_t kOpenGround = 4;
// A cell of the ring around the window: a ray that reaches it is walked again
// over the map.
constexpr std::uint8_t kOutsideWindow = 8;
// The flags are read four bytes at a time by the batched casts: the array
// holds this many bytes more than there are cells.
constexpr std::size_t kFlagReadPad = 3;

// The rounding of a running sum of at most the walk's step limit of terms, per
// unit of the sum's size.
constexpr double kSumRounding = 2e-5;
// How far the rounding of a ray's height can take it from the eye-to-target line.
constexpr float kHeightSlack = 1e-3f;

// `kSampleReach` as a float, for the float bounds.
constexpr float kHalfDiagonal = static_cast<float>(kSampleReach);
static_assert(kHalfDiagonal == 0.7072f);
// A cell's extra cost beyond the open-ground cost of a ray's path through it is
// counted in 1/1024ths of a budget, rounded up.
constexpr float kExtraUnit = 1024.0f;
constexpr std::uint32_t kWholeExtra = 1024;  // `extra_units` of a cell that can use up a whole budget of 1

// One step of a ray over the grid's cells: across whichever boundary it meets
// first (the column's on a tie) to the next cell's index. Returns where along
// the ray, as a share of its length, the boundary was crossed.
inline float step_to_next_cell(float& t_max_x, float& t_max_y, float t_delta_x, float t_delta_y,
                               std::ptrdiff_t& at, std::ptrdiff_t step_x, std::ptrdiff_t step_y) {
  if (t_max_y < t_max_x) {
    const float crossed = t_max_y;
    t_max_y += t_delta_y;
    at += step_y;
    return crossed;
  }
  const float crossed = t_max_x;
  t_max_x += t_delta_x;
  at += step_x;
  return crossed;
}

// A tile's cell given what stands on it.
inline SightGrid::Cell cell_with(const Tile& tile, const std::optional<VisionObstacle>& obstacle) {
  SightGrid::Cell cell;
  cell.level = static_cast<float>(tile.level);
  if (tile.tag != 0) cell.flags |= kTagged;
  if (obstacle) {
    cell.flags |= kObstacle;
    cell.top = cell.level + obstacle->height;
    cell.opacity = obstacle->opacity;
  } else if (!(cell.level > 0.0f)) {
    cell.flags |= kOpenGround;
  }
  return cell;
}

inline SightGrid::Cell grid_cell(const TileSample& sample) {
  return cell_with(sample.tile, tile_vision_params(sample.overlay, sample.tile));
}

}  // namespace sight_cells

struct SightGrid::RayStart {
  float len = 0.0f;
  float dx = 0.0f;
  float dy = 0.0f;
  std::int64_t tcx = 0;
  std::int64_t tcy = 0;
  std::int64_t step_x = 1;
  std::int64_t step_y = 1;
  float t_max_x = sight_rules::kNeverCrosses;
  float t_delta_x = sight_rules::kNeverCrosses;
  float t_max_y = sight_rules::kNeverCrosses;
  float t_delta_y = sight_rules::kNeverCrosses;
  bool at_viewer = false;  // the ray ends in the viewer's cell and keeps the whole budget
};

namespace sight_cells {

// A ray's components (dx, dy), its length `len`, its target cell (tcx, tcy)
// and the ways it steps along each axis; its crossings are left to the caller.
inline SightGrid::RayStart heading(float dx, float dy, float len, std::int64_t tcx, std::int64_t tcy) {
  SightGrid::RayStart r;
  r.dx = dx;
  r.dy = dy;
  r.len = len;
  r.tcx = tcx;
  r.tcy = tcy;
  r.step_x = dx >= 0.0f ? 1 : -1;
  r.step_y = dy >= 0.0f ? 1 : -1;
  return r;
}

// The height over the eye at `eye_height` of the tile on `target` that its
// rays run up (or down) to: half a level over its floor, or its top for a
// tagged tile under the eye.
inline float rise_to(float eye_height, const SightGrid::Cell& target) {
  float height = target.level + kTileMidHeight;
  if ((target.flags & kTagged) != 0 && target.level + kTileTopHeight < eye_height) {
    height = target.level + kTileTopHeight;
  }
  return height - eye_height;
}

// The first state of a ray that leaves the viewer's cell (vcx, vcy) for
// target cell (tcx, tcy), from its components (dx, dy) and its length `len`
// as `start_ray` works them out.
inline SightGrid::RayStart leaving_ray(Vec2 viewer, std::int64_t vcx, std::int64_t vcy, float dx, float dy,
                                       float len, std::int64_t tcx, std::int64_t tcy) {
  SightGrid::RayStart r = heading(dx, dy, len, tcx, tcy);
  if (std::fabs(r.dx) > kAxisEpsilon) {
    const float boundary = static_cast<float>(r.step_x > 0 ? vcx + 1 : vcx);
    r.t_max_x = (boundary - viewer.x) / r.dx;
    r.t_delta_x = std::fabs(1.0f / r.dx);
  }
  if (std::fabs(r.dy) > kAxisEpsilon) {
    const float boundary = static_cast<float>(r.step_y > 0 ? vcy + 1 : vcy);
    r.t_max_y = (boundary - viewer.y) / r.dy;
    r.t_delta_y = std::fabs(1.0f / r.dy);
  }
  return r;
}

// The first state of the ray from `viewer` (in cell (vcx, vcy)) to `target`:
// the same floats as the first lines of `cast`.
inline SightGrid::RayStart start_ray(Vec2 viewer, std::int64_t vcx, std::int64_t vcy, Vec2 target,
                                     std::int64_t tcx, std::int64_t tcy) {
  const float dx = target.x - viewer.x;
  const float dy = target.y - viewer.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len < kAtViewer || (tcx == vcx && tcy == vcy)) {
    SightGrid::RayStart r = heading(dx, dy, len, tcx, tcy);
    r.at_viewer = true;
    return r;
  }
  return leaving_ray(viewer, vcx, vcy, dx, dy, len, tcx, tcy);
}

// What the rounding of a cell's cost and of the running sum can take off a
// bound on what a walk pays at one cell.
constexpr double kCellCostSlack = 1e-4;

// The least a ray from an eye at `eye` to a tile `rise` over it is blocked by
// `cell` if it costs there at all, whatever height it crosses the cell at. The
// ray's height at the cell lies between the eye's and the tile's as floats
// (the walk works it out as eye + share * rise with the share between 0 and
// 1, and rounding keeps that order), so a cell whose obstacle reaches the
// higher of the two certainly stands above the ray.
inline float certain_block(const SightGrid::Cell& cell, float eye, float rise) {
  const float target = eye + rise;
  const float low = min_of(eye, target);
  const float high = max_of(eye, target);
  if (cell.level > 0.0f && cell.level - kGroundClearance > high) return 1.0f;
  if ((cell.flags & kObstacle) != 0 && cell.top >= high && (cell.level >= 0.0f || low >= cell.level)) {
    return cell.opacity;
  }
  return 0.0f;
}

// A lower bound on what the walk of a ray of length `len` pays beyond the
// open-ground cost of its path through a cell that blocks it by at least
// `block` (`certain_block`), when the walk certainly enters the cell between
// the shares `enter` and `leave` of the ray (see `certainly_crosses`); 0 when
// it is not certain to pay more. Only a cell where every cell costs is
// counted: one the walk enters at least `kFreeNear` from the viewer and
// `kFreeFar` short of the target, rounding allowed for. There it pays the
// larger of the open-ground cost of its path through the cell and the
// cell's block, so at least the block less that cost.
inline double certain_extra(float block, float len, double enter, double leave) {
  const double length = static_cast<double>(len);
  const double earliest = (enter - kCrossingSlack) * length - kDistanceSlack;
  const double latest = (enter + kCrossingSlack) * length + kDistanceSlack;
  if (!(earliest >= static_cast<double>(kFreeNear)) ||
      !(length - latest >= static_cast<double>(kFreeFar) + kDistanceSlack)) {
    return 0.0;
  }
  const double path = (leave - enter + 2.0 * kCrossingSlack) * length + 2.0 * kDistanceSlack;
  const double extra = static_cast<double>(block) - static_cast<double>(kCostPerTile) * path - kCellCostSlack;
  return extra > 0.0 ? extra : 0.0;
}

// What a ray along (dx, dy) (as `per_x` = 1 / dx and `per_y` = 1 / dy, in
// doubles), `len` long, certainly pays beyond open ground at `cell`: where
// it crosses the cell's column and row edges, as `certainly_crosses` finds
// it, and the cell's `certain_extra` there. Multiplying by the reciprocal
// moves the shares by a few units in the last place of a double, far inside
// the crossings' slack.
// (`cell` is the grid's `PaidCell`.)
template <class PaidCell>
double paid_extra(const PaidCell& cell, double per_x, double per_y, float len) {
  const double ax = cell.x0 * per_x;
  const double bx = cell.x1 * per_x;
  const double ay = cell.y0 * per_y;
  const double by = cell.y1 * per_y;
  const double enter = std::max(std::max(std::min(ax, bx), std::min(ay, by)), 0.0);
  const double leave = std::min(std::min(std::max(ax, bx), std::max(ay, by)), 1.0);
  return leave - enter > 2.0 * kCrossingSlack ? certain_extra(cell.block, len, enter, leave) : 0.0;
}

}  // namespace sight_cells

// (Here, with `certain_block`, for the walks and the batched rounds alike.)
[[gnu::always_inline]] inline void SightGrid::note_paid(const VisibilityQuery& q, std::ptrdiff_t index,
                                                        float rise, PaidCells& paid) const {
  const auto at = static_cast<std::int32_t>(index);
  const float block = sight_cells::certain_block(cells_[static_cast<std::size_t>(index)], q.eye_height, rise);
  if (!(block > 0.0f)) return;
  const auto stride = static_cast<std::int64_t>(stride_);
  const std::int64_t kx = static_cast<std::int64_t>(q.x0) + index % stride - 1;
  const std::int64_t ky = static_cast<std::int64_t>(q.y0) + index / stride - 1;
  PaidCell& cell = paid.at[paid.count++];
  cell.index = at;
  cell.block = block;
  // As `certainly_crosses` works them out.
  cell.x0 = static_cast<double>(kx) - static_cast<double>(q.viewer.x);
  cell.x1 = static_cast<double>(kx + 1) - static_cast<double>(q.viewer.x);
  cell.y0 = static_cast<double>(ky) - static_cast<double>(q.viewer.y);
  cell.y1 = static_cast<double>(ky + 1) - static_cast<double>(q.viewer.y);
}

}  // namespace ferrow::game
