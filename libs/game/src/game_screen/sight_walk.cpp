#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ferrow/game/game_screen/visibility.hpp"

#include "game_screen/sight_bounds.hpp"
#include "game_screen/sight_cells.hpp"
#include "game_screen/sight_rules.hpp"

// The sight grid's ray walks: a ray stepped cell by cell over the grid (or
// the map beyond it), and the scans that read only what its cells can cost.
namespace ferrow::game {
using namespace sight_rules;
using namespace sight_bounds;
using namespace sight_cells;

namespace {
// How far short of the ray's length its walk can enter the target's cell: a
// cell's diagonal and a wide allowance for the walk's rounding.
constexpr double kTargetReach = 2.0;
// The ray length beyond which the walk enters the target's cell only past
// `kFreeNear`: every crossing up to the first one at or past `kFreeNear` lies
// within a cell's diagonal (and the walk's rounding) of it, and the target's
// cell is entered at most `kTargetReach` short of the ray's length.
constexpr float kTargetPastNear =
    static_cast<float>(static_cast<double>(kFreeNear) + kCellDiagonal + kDistanceSlack + kTargetReach);
// How far four steps of a walk can take it at most: four cells' diagonals and
// a wide allowance for the rounding of the crossings.
constexpr float kFourStepsReach = 6.0f;
// What the rounding of one open-ground cost (a difference times the cost per
// tile) can add to it, as a factor.
constexpr double kTermRounding = 1.0 + 1e-6;
}  // namespace

SightGrid::Cell SightGrid::cell_at(const VisibilityQuery& q, std::uint64_t col, std::uint64_t row) const {
  if (col >= q.x0 && col - q.x0 < width_ && row >= q.y0 && row - q.y0 < height_) {
    return cells_[index_of(col - q.x0, row - q.y0)];
  }
  return grid_cell(map_tile_at(q.tiles, col, row));
}

bool SightGrid::blocks_budget(const VisibilityQuery& q, std::ptrdiff_t index, float rise) const {
  if (!(q.budget <= 1.0f)) return false;
  const std::uint8_t flag = flags_[static_cast<std::size_t>(index)];
  if ((flag & (kOpenGround | kOutsideWindow)) != 0) return false;
  const Cell& cell = cells_[static_cast<std::size_t>(index)];
  // The ray's height runs from the eye to the target's height; allow for rounding.
  // (The eye's height comes first: the compares give what std::fmin and
  // std::fmax give, as the sum is not a number whenever the eye's height is not.)
  const float low = min_of(q.eye_height, q.eye_height + rise) - kHeightSlack;
  const float high = max_of(q.eye_height, q.eye_height + rise) + kHeightSlack;
  if (cell.level > 0.0f && cell.level - kGroundClearance > high) return true;
  return (flag & kObstacle) != 0 && cell.opacity >= 1.0f && cell.top >= high &&
         (cell.level >= 0.0f || low >= cell.level);
}

// The same steps, in the same order and on the same floats, as `cast_ray`;
// only the cells come from the grid.
SightGrid::Ray SightGrid::cast(const VisibilityQuery& q, Vec2 target, float rise) const {
  const float budget = q.budget;
  const std::int64_t vcx = floor_cell(q.viewer.x);
  const std::int64_t vcy = floor_cell(q.viewer.y);
  const RayStart r = start_ray(q.viewer, vcx, vcy, target, floor_cell(target.x), floor_cell(target.y));
  if (r.at_viewer) return {budget, true};
  const float len = r.len;
  float t_max_x = r.t_max_x;
  float t_max_y = r.t_max_y;

  std::int64_t cx = vcx;
  std::int64_t cy = vcy;
  float spent = 0.0f;
  bool confined = true;
  for (int step = 0; step < kMaxRaySteps; ++step) {
    float t;
    if (t_max_y < t_max_x) {
      t = t_max_y;
      t_max_y += r.t_delta_y;
      cy += r.step_y;
    } else {
      t = t_max_x;
      t_max_x += r.t_delta_x;
      cx += r.step_x;
    }
    if (cx < 0 || cy < 0) return {0.0f, confined};
    if (cx == r.tcx && cy == r.tcy) return {std::fmax(budget - spent, 0.0f), confined};

    const float dist = t * len;
    const auto col = std::min(static_cast<std::uint64_t>(cx), q.map_width - 1);
    const auto row = std::min(static_cast<std::uint64_t>(cy), q.map_height - 1);
    // The grid is the query's window (`sight` casts only then).
    const std::uint64_t gx = col - q.x0;
    const std::uint64_t gy = row - q.y0;
    const bool in_grid = gx < width_ && gy < height_;
    confined =
        confined && in_grid && static_cast<std::uint64_t>(cx) == col && static_cast<std::uint64_t>(cy) == row;
    const Cell cell = in_grid ? cells_[index_of(gx, gy)] : cell_at(q, col, row);
    const bool open_path = dist >= kFreeNear && len - dist >= kFreeFar;
    float block = 0.0f;
    if ((cell.flags & kOpenGround) == 0) {
      const float h = q.eye_height + min_of(dist / len, 1.0f) * rise;
      const bool has_obstacle = (cell.flags & kObstacle) != 0;
      const bool above_ray = has_obstacle && cell.top >= h;
      const bool ground_blocks = cell.level > 0.0f && cell.level - kGroundClearance > h;
      const bool opaque = above_ray && cell.opacity >= 1.0f;
      if (!(opaque || ground_blocks || open_path)) continue;
      if (ground_blocks) {
        block = 1.0f;
      } else if (above_ray && (cell.level >= 0.0f || h >= cell.level)) {
        block = cell.opacity;
      }
    } else if (!open_path) {
      continue;
    }
    const float exit = min_of(len, min_of(t_max_x, t_max_y) * len);
    const float base = (exit - dist) * kCostPerTile;
    spent += max_of(base, block);
    if (spent >= budget) return {0.0f, confined};
  }
  return {std::fmax(budget - spent, 0.0f), confined};
}

// `cast` for a ray that starts and ends inside the window: the cell index
// moves with the ray and the ring around the window stands for every cell
// beyond it, so a step is a compare, an add and one read.
template <bool kNotePaid>
SightGrid::Ray SightGrid::walk(const VisibilityQuery& q, const RayStart& r, Vec2 target, float rise,
                               std::size_t viewer_index, std::size_t target_index, float keep_floor,
                               double costing_stretch_end, PaidCells& paid) const {
  const float budget = q.budget;
  const float len = r.len;
  const auto stride = static_cast<std::ptrdiff_t>(stride_);
  const std::ptrdiff_t step_x = r.step_x;
  const std::ptrdiff_t step_y = r.step_y * stride;
  const Cell* const cells = cells_.data();
  const std::uint8_t* const flags = flags_.data();
  std::ptrdiff_t at = static_cast<std::ptrdiff_t>(viewer_index);
  float t_max_x = r.t_max_x;
  float t_max_y = r.t_max_y;
  float spent = 0.0f;
  float t = 0.0f;
  // One step to the next cell. The walk needs no step count: it only ever
  // steps one way along each axis, so within the window's width plus height
  // (at most `kMaxBoundedSteps`, below the walk's limit) it reaches the
  // target or the ring around the window.
  const auto advance = [&]() {
    t = step_to_next_cell(t_max_x, t_max_y, r.t_delta_x, r.t_delta_y, at, step_x, step_y);
  };
  // What a cell other than open ground blocks of a ray entering it at `dist`,
  // and whether it costs at all (`open_path`: the stretch where every cell does).
  const auto examine = [&](const Cell& cell, std::uint8_t flag, float dist, bool open_path, float& block) {
    const float h = q.eye_height + min_of(dist / len, 1.0f) * rise;
    const bool above_ray = (flag & kObstacle) != 0 && cell.top >= h;
    const bool ground_blocks = cell.level > 0.0f && cell.level - kGroundClearance > h;
    const bool opaque = above_ray && cell.opacity >= 1.0f;
    block = 0.0f;
    if (ground_blocks) {
      block = 1.0f;
    } else if (above_ray && (cell.level >= 0.0f || h >= cell.level)) {
      block = cell.opacity;
    }
    return opaque || ground_blocks || open_path;
  };
  const auto pay = [&](float dist, float block) {
    const float exit = min_of(len, min_of(t_max_x, t_max_y) * len);
    const float base = (exit - dist) * kCostPerTile;
    spent += max_of(base, block);
    return spent >= budget;
  };
  // After a cell that cost more than open ground, inside the stretch where
  // every cell costs: what the ray can still keep is at most the budget less
  // what it spent and the open-ground cost of the rest of the stretch (spent
  // only grows). Once that is at most `keep_floor` the ray cannot matter.
  double give_up = std::numeric_limits<double>::quiet_NaN();
  const auto hopeless = [&]() {
    if (budget - spent <= keep_floor) return true;
    if (std::isnan(give_up)) {
      const double end = !std::isnan(costing_stretch_end) ? costing_stretch_end : least_costing_end(len);
      // The rounding of the walk's running sum, which stays below budget + 1.
      const double rounding = kSumSlack + kSumRounding * (static_cast<double>(budget) + 1.0);
      give_up = static_cast<double>(budget) - static_cast<double>(keep_floor) -
                static_cast<double>(kCostPerTile) * end + rounding;
    }
    const float exit = min_of(len, min_of(t_max_x, t_max_y) * len);
    return static_cast<double>(spent) - static_cast<double>(kCostPerTile) * static_cast<double>(exit) >=
           give_up;
  };
  const auto kept = [&] { return Ray{max_of(budget - spent, 0.0f), true}; };

  // Up to `kFreeNear` from the viewer open ground is free. A ray longer than
  // `kTargetPastNear` cannot enter its target's cell there, nor on the step
  // that leaves that stretch.
  float dist = 0.0f;
  if (len > kTargetPastNear) {
    for (;;) {
      advance();
      dist = t * len;
      if (dist >= kFreeNear) break;
      const std::uint8_t flag = flags[at];
      if ((flag & kOpenGround) != 0) continue;
      if ((flag & kOutsideWindow) != 0) return cast(q, target, rise);
      float block = 0.0f;
      if (examine(cells[at], flag, dist, false, block) && pay(dist, block)) return {0.0f, true, at};
    }
  } else {
    for (;;) {
      advance();
      if (static_cast<std::size_t>(at) == target_index) return kept();
      dist = t * len;
      if (dist >= kFreeNear) break;
      const std::uint8_t flag = flags[at];
      if ((flag & kOpenGround) != 0) continue;
      if ((flag & kOutsideWindow) != 0) return cast(q, target, rise);
      float block = 0.0f;
      if (examine(cells[at], flag, dist, false, block) && pay(dist, block)) return {0.0f, true, at};
    }
  }
  // From there to `kFreeFar` short of the target every cell costs.
  const float t_delta_x = r.t_delta_x;
  const float t_delta_y = r.t_delta_y;
  // Up to where, from the cell entered at `dist` with `spent` paid, the ray
  // can cross open ground without a check: short of where it can enter the
  // target's cell (the target lies within a cell's diagonal of that entry)
  // and so short of the stretch's end; and short of where the open-ground
  // cost could use up the budget (the costs of the cells crossed add up to
  // the cost of the distance, give or take the running sum's rounding). The
  // spent budget only grows, so a ray that used it up keeps nothing however
  // much further it is walked: that bound only stops such a ray early.
  const auto checks_from = [len, budget](float dist, float spent) {
    const double reach = static_cast<double>(len) - kTargetReach;
    const double room = static_cast<double>(budget) - static_cast<double>(spent) - kSumSlack -
                        kSumRounding * (static_cast<double>(budget) + 1.0);
    const double affordable =
        static_cast<double>(dist) + room / (static_cast<double>(kCostPerTile) * kTermRounding);
    return static_cast<float>(affordable < reach ? affordable : reach);
  };
  float unchecked_end = checks_from(dist, spent);
  while (len - dist >= kFreeFar) {
    const std::uint8_t flag = flags[at];
    if ((flag & kOpenGround) == 0) {
      if ((flag & kOutsideWindow) != 0) return cast(q, target, rise);
      float block = 0.0f;
      examine(cells[at], flag, dist, true, block);
      if constexpr (kNotePaid) {
        // With room for two, a cell is new unless it is the one noted first.
        static_assert(PaidCells::kMost == 2);
        if (block > 0.0f && paid.count < PaidCells::kMost && (paid.count == 0 || paid.at[0].index != at)) {
          note_paid(q, at, rise, paid);
        }
      }
      if (pay(dist, block) || hopeless()) return {0.0f, true, at};
      advance();
      if (static_cast<std::size_t>(at) == target_index) return kept();
      dist = t * len;
      unchecked_end = checks_from(dist, spent);
      continue;
    }
    // `pay` and `advance` for open ground on one compare: the boundary
    // crossed first is where the cell is left (before the cap at the ray's
    // length) and the next one entered. The cost is never negative, so it is
    // added as it stands.
    const auto cross = [&]() {
      if (t_max_y < t_max_x) {
        const float crossed = t_max_y * len;
        t_max_y += t_delta_y;
        at += step_y;
        return crossed;
      }
      const float crossed = t_max_x * len;
      t_max_x += t_delta_x;
      at += step_x;
      return crossed;
    };
    // Two steps a round, the distance reached held in `mid` and then in
    // `dist` again, so that no step copies one into the other. Short of
    // `unchecked_end` a step is short of the ray's length, so uncapped; the
    // negated cost of the step gives the same sum and lets its distance be
    // worked out in place of the old one.
    float next = 0.0f;
    bool checked = false;  // the step reached `unchecked_end`: from `dist` to `next`
    // While four more steps cannot reach it, one compare serves all four.
    bool covered = false;
    while (dist < unchecked_end - kFourStepsReach) {
      const float mid = cross();
      spent -= (dist - mid) * kCostPerTile;
      if ((flags[at] & kOpenGround) == 0) {
        dist = mid;
        covered = true;
        break;
      }
      next = cross();
      spent -= (mid - next) * kCostPerTile;
      if ((flags[at] & kOpenGround) == 0) {
        dist = next;
        covered = true;
        break;
      }
      const float mid2 = cross();
      spent -= (next - mid2) * kCostPerTile;
      if ((flags[at] & kOpenGround) == 0) {
        dist = mid2;
        covered = true;
        break;
      }
      next = cross();
      spent -= (mid2 - next) * kCostPerTile;
      dist = next;
      if ((flags[at] & kOpenGround) == 0) {
        covered = true;
        break;
      }
    }
    if (covered) continue;
    for (;;) {
      const float mid = cross();
      if (!(mid < unchecked_end)) {
        next = mid;
        checked = true;
        break;
      }
      spent -= (dist - mid) * kCostPerTile;
      if ((flags[at] & kOpenGround) == 0) {
        dist = mid;
        break;
      }
      next = cross();
      if (!(next < unchecked_end)) {
        dist = mid;
        checked = true;
        break;
      }
      spent -= (mid - next) * kCostPerTile;
      dist = next;
      if ((flags[at] & kOpenGround) == 0) break;
    }
    if (!checked) continue;
    // Crossings only grow, so from here every step reaches `unchecked_end`
    // until a cell other than open ground sets a new one: up to such a cell
    // or the stretch's end each step is paid and checked here.
    for (;;) {
      spent += (min_of(len, next) - dist) * kCostPerTile;
      // Open ground never blocks a whole budget: no cell to hand on.
      if (spent >= budget) return {0.0f, true};
      if (static_cast<std::size_t>(at) == target_index) return kept();
      dist = next;
      if (!(len - dist >= kFreeFar) || (flags[at] & kOpenGround) == 0) break;
      next = cross();
    }
  }
  // Beyond it open ground is free again.
  for (;;) {
    const std::uint8_t flag = flags[at];
    if ((flag & kOpenGround) == 0) {
      if ((flag & kOutsideWindow) != 0) return cast(q, target, rise);
      float block = 0.0f;
      if (examine(cells[at], flag, dist, false, block) && pay(dist, block)) return {0.0f, true, at};
    }
    advance();
    if (static_cast<std::size_t>(at) == target_index) return kept();
    dist = t * len;
  }
}

template SightGrid::Ray SightGrid::walk<false>(const VisibilityQuery&, const RayStart&, Vec2, float,
                                               std::size_t, std::size_t, float, double, PaidCells&) const;
template SightGrid::Ray SightGrid::walk<true>(const VisibilityQuery&, const RayStart&, Vec2, float,
                                              std::size_t, std::size_t, float, double, PaidCells&) const;

SightGrid::Scan SightGrid::scan(const VisibilityQuery& q, const RayStart& r, std::size_t viewer_index,
                                std::size_t target_index, float rise, std::uint32_t limit) const {
  const auto stride = static_cast<std::ptrdiff_t>(stride_);
  const std::ptrdiff_t step_x = r.step_x;
  const std::ptrdiff_t step_y = r.step_y * stride;
  const std::uint8_t* const flags = flags_.data();
  const std::uint16_t* const extras = extras_.data();
  const Cell* const cells = cells_.data();
  // As `blocks_budget`: the heights the ray runs between, rounding allowed for.
  const bool whole_budget = q.budget <= 1.0f;
  // (The eye's height comes first: the compares give what std::fmin and
  // std::fmax give, as the sum is not a number whenever the eye's height is not.)
  const float low = min_of(q.eye_height, q.eye_height + rise) - kHeightSlack;
  const float high = max_of(q.eye_height, q.eye_height + rise) + kHeightSlack;
  auto at = static_cast<std::ptrdiff_t>(viewer_index);
  float t_max_x = r.t_max_x;
  float t_max_y = r.t_max_y;
  Scan result;
  // The walk's own steps (so the very cells it examines), bounded as the walk is.
  for (;;) {
    step_to_next_cell(t_max_x, t_max_y, r.t_delta_x, r.t_delta_y, at, step_x, step_y);
    if (static_cast<std::size_t>(at) == target_index) {
      result.reached = true;
      return result;
    }
    const std::uint8_t flag = flags[at];
    if ((flag & kOpenGround) != 0) continue;
    if ((flag & kOutsideWindow) != 0) return result;
    if (whole_budget) {
      const Cell& cell = cells[at];
      const bool ground = cell.level > 0.0f && cell.level - kGroundClearance > high;
      const bool wall = (flag & kObstacle) != 0 && cell.opacity >= 1.0f && cell.top >= high &&
                        (cell.level >= 0.0f || low >= cell.level);
      if (ground || wall) {
        result.blocked_at = at;
        return result;
      }
    }
    result.extras += extras[at];
    if (result.extras > limit) return result;
  }
}

bool SightGrid::blocked_by(const VisibilityQuery& q, Vec2 target, std::int64_t tcx, std::int64_t tcy,
                           std::ptrdiff_t blocker, float rise, std::int64_t vcx, std::int64_t vcy) const {
  // The cell of the blocker's 3x3 block the ray passes nearest the blocker's
  // centre: the blocker itself, or the neighbour the ray passes through
  // instead (a wall goes on beside it).
  const auto stride = static_cast<std::ptrdiff_t>(stride_);
  const std::int64_t kx = static_cast<std::int64_t>(q.x0) + static_cast<std::int64_t>(blocker % stride) - 1;
  const std::int64_t ky = static_cast<std::int64_t>(q.y0) + static_cast<std::int64_t>(blocker / stride) - 1;
  const double dx = static_cast<double>(target.x) - static_cast<double>(q.viewer.x);
  const double dy = static_cast<double>(target.y) - static_cast<double>(q.viewer.y);
  const double along = ((static_cast<double>(kx) + 0.5 - static_cast<double>(q.viewer.x)) * dx +
                        (static_cast<double>(ky) + 0.5 - static_cast<double>(q.viewer.y)) * dy) /
                       (dx * dx + dy * dy);
  const std::int64_t nx = floor_of(static_cast<double>(q.viewer.x) + along * dx);
  const std::int64_t ny = floor_of(static_cast<double>(q.viewer.y) + along * dy);
  if (nx < kx - 1 || nx > kx + 1 || ny < ky - 1 || ny > ky + 1) return false;
  const std::ptrdiff_t index =
      blocker + static_cast<std::ptrdiff_t>(ny - ky) * stride + static_cast<std::ptrdiff_t>(nx - kx);
  return blocks_budget(q, index, rise) && certainly_crosses(q.viewer, vcx, vcy, target, tcx, tcy, nx, ny);
}

}  // namespace ferrow::game
