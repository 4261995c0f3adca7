#include "ferrow/game/game_screen/visibility.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include "ferrow/game/game_screen/sight_fan.hpp"
#include "game_screen/sight_bounds.hpp"
#include "game_screen/sight_cells.hpp"
#include "game_screen/sight_lanes.hpp"
#include "game_screen/sight_rules.hpp"

// The sight grid: the window's tiles set up once per frame so a ray step is
// one array read, and the shortcuts that spare rays whose outcome is known.
namespace ferrow::game {
using namespace sight_rules;
using namespace sight_bounds;
using namespace sight_cells;

namespace {

// An upper bound on a ray's open-ground cost relative to its length, rounding included.
constexpr float kOpenCostMargin = 1.01f;
// How much the open ground's exact cost (`spent_floor`) can lower what a ray
// keeps below its length's bound (`rough_spent_floor`).
constexpr double kMostExactGain =
    static_cast<double>(kCostPerTile) * static_cast<double>(kRoughReach - kFreeNear) + kSumSlack;
constexpr float kOpenCostSlack = 1e-3f;

// Rays needing more steps than this are left to the walk's own step limit.
constexpr std::int64_t kMaxBoundedSteps = 200;
// The shortcuts take budgets from this up (below it the edge of the seen
// share lies among the smallest floats, far from where it is looked for).
constexpr float kLeastBoundedBudget = 1e-20f;
// Below this cell number a sample point 0.001 inside a cell stays inside it as a float.
constexpr std::uint64_t kExactCells = 4096;
// Whether the view reaches past where the open ground alone leaves a tile
// clearly seen. Only there are the cells where a tile's walks paid a block
// tried on its other rays: most rays walked there are dimmed rays losing to
// one another by a cell or two of cover, over long walks. Over shorter views
// the rays given up at such a cell are walked only about as far as the bound
// costs.
bool long_view(const VisibilityQuery& q) {
  return (q.view_radius - (kFreeNear + kFreeFar)) * kCostPerTile > q.budget - kClearSight;
}

// What a centre ray of length `centre` over open ground keeps at least.
float centre_kept(float budget, float centre) {
  return budget - (centre * kCostPerTile * kOpenCostMargin + kOpenCostSlack);
}

// Whether a ray keeping `kept` settles its tile's level, for the frame's
// `unseen`: clearly seen, or seen at all where the tile's cone weight keeps
// it at the floor (`floor_only`).
bool decides_level(float kept, float unseen, bool floor_only) {
  return (kept > kClearSight && kept > unseen) || (floor_only && kept > 0.0f && kept > unseen);
}

// How much a ray must keep beyond the bounds' slack to settle its tile's level.
float level_need(float budget, bool floor_only) {
  return floor_only ? budget * kMinBudgetShare * kOpenCostMargin : kClearSight + kOpenCostSlack;
}

// The most extra units a ray keeping `room` beyond that need may pay and
// still settle the level.
std::uint32_t extras_limit(float room) {
  return static_cast<std::uint32_t>(std::fmin(room * kExtraUnit, 1e9f));
}

// What a ray keeping `kept` over open ground keeps at least once it pays
// `extras` units beyond it.
float kept_after(float kept, std::uint32_t extras) {
  return kept - static_cast<float>(extras) / kExtraUnit - kOpenCostSlack;
}

// Whether the level a ray keeps settles the tile's level: seen clearly, and
// with enough of the budget left.
bool settles_level(float kept, float budget) {
  return kept > kClearSight && !(kept / budget < kMinBudgetShare);
}

// Whether none of the rays to the tile in row `trow` whose centre lies `ox`
// along x and `centre` from the viewer keeps enough over the open ground
// alone to be seen.
bool unseen_far(const VisibilityQuery& q, float ox, std::int64_t trow, float centre, float unseen) {
  const float oy = static_cast<float>(trow) + 0.5f - q.viewer.y;
  const float keeps = q.budget - static_cast<float>(tile_spent_floor(ox, oy, centre));
  return !(keeps > 0.0f && keeps > unseen);
}

}  // namespace

bool SightGrid::open_between(std::uint64_t vcol, std::uint64_t vrow, std::uint64_t col,
                             std::uint64_t row) const {
  const std::uint64_t stride = width_ + 1;
  const std::uint64_t xa = std::min(vcol, col);
  const std::uint64_t xb = std::max(vcol, col) + 1;
  const std::uint64_t ya = std::min(vrow, row);
  const std::uint64_t yb = std::max(vrow, row) + 1;
  const std::uint32_t closed = closed_sums_[yb * stride + xb] - closed_sums_[ya * stride + xb] -
                               closed_sums_[yb * stride + xa] + closed_sums_[ya * stride + xa];
  const auto closed_at = [this](std::uint64_t x, std::uint64_t y) {
    return (cells_[index_of(x, y)].flags & kOpenGround) != 0 ? 0u : 1u;
  };
  return closed == closed_at(vcol, vrow) + closed_at(col, row);
}

SightGrid::Frame SightGrid::frame_of(const VisibilityQuery& q) const {
  Frame f;
  f.viewer_x = q.viewer.x;
  f.viewer_y = q.viewer.y;
  f.budget = q.budget;
  f.x0 = q.x0;
  f.y0 = q.y0;
  f.width = q.window_width;
  f.height = q.window_height;
  // The grid casts for a finite viewer over the window it was built from; the
  // plain test covers everything else.
  f.grid = width_ == q.window_width && height_ == q.window_height && std::isfinite(q.viewer.x) &&
           std::isfinite(q.viewer.y);
  if (!f.grid) return f;
  f.vcx = floor_cell(q.viewer.x);
  f.vcy = floor_cell(q.viewer.y);
  const bool viewer_in_grid = f.vcx >= 0 && f.vcy >= 0 && static_cast<std::uint64_t>(f.vcx) >= q.x0 &&
                              static_cast<std::uint64_t>(f.vcx) - q.x0 < width_ &&
                              static_cast<std::uint64_t>(f.vcy) >= q.y0 &&
                              static_cast<std::uint64_t>(f.vcy) - q.y0 < height_;
  // The shortcuts reason about a positive, finite budget, a viewer inside the
  // window and a window whose sample points keep clear of the cell edges as
  // floats; anything else walks every ray.
  const bool bounded_window = q.x0 + width_ < kExactCells && q.y0 + height_ < kExactCells &&
                              width_ + height_ <= static_cast<std::uint64_t>(kMaxBoundedSteps);
  f.fast = viewer_in_grid && bounded_window && q.budget >= kLeastBoundedBudget && std::isfinite(q.budget);
  if (f.fast) {
    // The most a ray can keep and still not be seen: x / budget falls below the
    // share as x does, so the edge is found by stepping float by float from
    // near it.
    const float inf = std::numeric_limits<float>::infinity();
    float unseen = q.budget * kMinBudgetShare;
    while (unseen > 0.0f && !(unseen / q.budget < kMinBudgetShare)) unseen = std::nextafter(unseen, -inf);
    while (std::nextafter(unseen, inf) / q.budget < kMinBudgetShare) unseen = std::nextafter(unseen, inf);
    f.unseen = max_of(unseen, 0.0f);
    f.note_paid = long_view(q);
    f.viewer_index =
        index_of(static_cast<std::uint64_t>(f.vcx) - q.x0, static_cast<std::uint64_t>(f.vcy) - q.y0);
    static_assert(std::tuple_size_v<decltype(f.lanes)> == sight_lanes::kFrameLanes);
    sight_lanes::fill_frame_lanes(f.lanes, q.viewer, f.vcx, f.vcy, q.budget, f.unseen);
  }
  return f;
}

bool SightGrid::frame_fits(const VisibilityQuery& q) const {
  return std::bit_cast<std::uint32_t>(frame_.viewer_x) == std::bit_cast<std::uint32_t>(q.viewer.x) &&
         std::bit_cast<std::uint32_t>(frame_.viewer_y) == std::bit_cast<std::uint32_t>(q.viewer.y) &&
         std::bit_cast<std::uint32_t>(frame_.budget) == std::bit_cast<std::uint32_t>(q.budget) &&
         frame_.x0 == q.x0 && frame_.y0 == q.y0 && frame_.width == q.window_width &&
         frame_.height == q.window_height;
}

TileSight SightGrid::sight(const VisibilityQuery& q, std::uint64_t i, float cone) const {
  const Frame frame = frame_fits(q) ? frame_ : frame_of(q);
  return sight_with(q, i, cone, frame, -1, nullptr);
}

// Kept inline: it is the whole path of most tiles of a long view.
[[gnu::always_inline]] inline bool SightGrid::first_look(const VisibilityQuery& q, std::int64_t tcol,
                                                         const LookRow& row, std::size_t own, float cone,
                                                         FirstLook& f, TileSight& sight) const {
  const std::int64_t trow = row.row;
  f.walled = false;
  f.summed = false;
  const float budget = q.budget;
  const float unseen = frame_.unseen;
  const bool floor_only = cone <= kMinVisibleLevel;
  const float ox = static_cast<float>(tcol) + 0.5f - q.viewer.x;
  f.centre = std::sqrt(ox * ox + row.oy2);
  f.kept = centre_kept(budget, f.centre);
  // Far enough out that even the centre ray over open ground keeps too little
  // to be seen: when the open ground alone leaves none of the tile's rays
  // enough, the tile is not seen, whatever lies between. (Such a tile is not
  // settled below either: the fan's bin is not needed for it.)
  if (!(f.kept > unseen) && unseen_far(q, ox, trow, f.centre, unseen)) {
    sight = {cone, 0.0f, true};
    return true;
  }
  f.look = fan_.look_in_row(tcol, row.fan_oy, row.fan_oy2);
  // A centre ray over open ground only spends at most its length's worth of
  // the open-ground cost: when even that leaves the tile clearly seen, its
  // level is settled without casting.
  const bool decides = decides_level(f.kept, unseen, floor_only);
  if (f.look.clear && decides) {
    sight = {cone, f.kept, true};
    return true;
  }
  const int level_class = level_classes_of_[own];
  if (fan_.walled_in_class(f.look, tcol, trow, level_class)) {
    f.walled = true;
    // Every ray of the tile crosses a wall first: none keeps anything.
    // Else the centre ray crosses a wall's cell, which costs more than any
    // budget that a wall can use up leaves to spare: the bin's sum below
    // cannot settle the tile.
    if (fan_.shadowed_in_class(f.look, tcol, trow, level_class)) {
      sight = {cone, 0.0f, true};
      return true;
    }
    return false;
  }
  if (!decides) return false;
  // The closed cells the centre ray may touch before the tile's own cost at
  // most what the bin sums up for them: when even that settles the level,
  // no scan is needed. (The scan would step through some of them, each
  // costing at most its extra.) Past this the box between the viewer's cell
  // and the tile's seldom lacks closed cells and is not counted.
  const float need = level_need(budget, floor_only);
  if (!(f.kept > need)) return false;
  const auto limit = extras_limit(f.kept - need);
  f.summed = true;
  f.extras = fan_.extras_before(f.look, static_cast<std::uint32_t>(own));
  if (f.extras <= limit) {
    const float settled = kept_after(f.kept, f.extras);
    if (decides_level(settled, unseen, floor_only)) {
      sight = {cone, settled, true};
      return true;
    }
  }
  return false;
}

void SightGrid::sight_row(const VisibilityQuery& q, std::uint64_t first, std::span<const float> cones,
                          std::span<TileSight> out) {
  const std::size_t count = std::min(cones.size(), out.size());
  if (first + count > blockers_.size() || width_ == 0) {
    for (std::size_t k = 0; k < count; ++k) {
      out[k] = sight_with(q, first + k, cones[k], frame_of(q), -1, nullptr);
    }
    return;
  }
  // The frame is set up afresh on the window's first row.
  const std::uint64_t row_start = first - first % width_;
  if (row_start == 0 || !frame_fits(q)) {
    frame_ = frame_of(q);
    build_fan(q, frame_);
  }
  // The row's tiles left out have cone weight 0: they stop no ray.
  const std::uint64_t row_end = std::min<std::uint64_t>(row_start + width_, blockers_.size());
  std::fill(blockers_.begin() + static_cast<std::ptrdiff_t>(row_start),
            blockers_.begin() + static_cast<std::ptrdiff_t>(first), -1);
  std::fill(blockers_.begin() + static_cast<std::ptrdiff_t>(first + count),
            blockers_.begin() + static_cast<std::ptrdiff_t>(row_end), -1);
  // The blockers of the tile before (none before the row's first) and of the
  // tiles above (none above the first row).
  const std::ptrdiff_t* const above = first >= width_ ? blockers_.data() + (first - width_) : nullptr;
  std::ptrdiff_t* const found = blockers_.data() + first;
  // Whether the fan is used is settled once for the row, not per tile.
  const auto each_tile = [&](auto with_fan) {
    // What the fan's first look needs of the row, worked out once for it: the
    // row, its first column and cell, and its centres' offset along y.
    LookRow look_row;
    look_row.row = static_cast<std::int64_t>(q.y0 + first / width_);
    const float oy = static_cast<float>(look_row.row) + 0.5f - q.viewer.y;
    look_row.oy2 = oy * oy;
    look_row.fan_oy = fan_.row_offset(look_row.row);
    look_row.fan_oy2 = look_row.fan_oy * look_row.fan_oy;
    const std::int64_t col0 = static_cast<std::int64_t>(q.x0 + first % width_);
    const std::size_t row_index = index_of(first % width_, first / width_);
    const bool viewer_row = look_row.row == frame_.vcy;
    FirstLook look;  // the tile's, filled afresh for each
    // The row's spans as plain pointers: the tiles' stores cannot be taken to
    // change them.
    const float* const cone_at = cones.data();
    TileSight* const out_at = out.data();
    std::ptrdiff_t* const found_at = found;
    const std::size_t n = count;
    std::ptrdiff_t before = -1;
    // Over long views, where most tiles the first look leaves open are dimmed
    // and need their best ray's exact budget, their rays are cast side by
    // side with the rest of the row's (and of later rows', when deferred).
    const bool batched = decltype(with_fan)::value && frame_.note_paid && batches_allowed_ && casts_batches();
    for (std::size_t k = 0; k < n; ++k) {
      if (!(cone_at[k] > 0.0f)) {
        out_at[k] = {};
        found_at[k] = -1;
        before = -1;
        continue;
      }
      if constexpr (decltype(with_fan)::value) {
        // The fan's first look settles many tiles without their own path.
        const std::int64_t tcol = col0 + static_cast<std::int64_t>(k);
        if ((!viewer_row || tcol != frame_.vcx) &&
            first_look(q, tcol, look_row, row_index + k, cone_at[k], look, out_at[k])) {
          found_at[k] = -1;
          before = -1;
          continue;
        }
      }
      if constexpr (decltype(with_fan)::value) {
        look.own = row_index + k;
        const std::int64_t tcol = col0 + static_cast<std::int64_t>(k);
        if (batched && (!viewer_row || tcol != frame_.vcx)) {
          queue_tile(q, tcol, look_row.row, look.own, cone_at[k], out_at + k);
          found_at[k] = -1;
          before = -1;
          continue;
        }
      }
      std::ptrdiff_t hint = before;
      if (hint < 0 && above != nullptr) hint = above[k];
      out_at[k] =
          sight_tile<decltype(with_fan)::value>(q, first + k, cone_at[k], frame_, hint, &found_at[k], &look);
      before = found_at[k];
    }
    if (!deferring_ && !batched_.empty()) finish_batched(q);
  };
  if (fan_ready_) {
    each_tile(std::true_type{});
  } else {
    each_tile(std::false_type{});
  }
}

TileSight SightGrid::sight_with(const VisibilityQuery& q, std::uint64_t i, float cone, const Frame& frame,
                                std::ptrdiff_t hint, std::ptrdiff_t* found) const {
  return sight_tile<false>(q, i, cone, frame, hint, found, nullptr);
}

[[gnu::always_inline]] inline bool SightGrid::cannot_beat(const VisibilityQuery& q, const PaidCells& paid,
                                                          float dx, float dy, float len, std::int64_t vcx,
                                                          std::int64_t vcy, std::int64_t tcx,
                                                          std::int64_t tcy, float most, float keep_floor,
                                                          double& costing_stretch_end) const {
  const bool rough = std::isnan(costing_stretch_end);
  const double reach =
      static_cast<double>(most) - static_cast<double>(keep_floor) - (rough ? kMostExactGain : 0.0);
  // A ray the walk steps along one axis only is left to the walk: it is rare.
  if (!(std::fabs(dx) > kAxisEpsilon) || !(std::fabs(dy) > kAxisEpsilon)) return false;
  // Where the ray crosses each cell, as `certainly_crosses` finds it (the
  // walk examines neither the viewer's cell nor the tile's, so no cell noted
  // is either). Multiplying by the reciprocal moves the shares by a few units
  // in the last place of a double, far inside the crossings' slack.
  double extras = 0.0;
#if defined(__SSE2__)
  // The x and y edges side by side: the same products, minima and maxima.
  const __m128d per =
      _mm_div_pd(_mm_set1_pd(1.0), _mm_setr_pd(static_cast<double>(dx), static_cast<double>(dy)));
  for (std::size_t k = 0; k < paid.count; ++k) {
    const PaidCell& cell = paid.at[k];
    const __m128d lower = _mm_mul_pd(_mm_loadu_pd(&cell.x0), per);
    const __m128d upper = _mm_mul_pd(_mm_loadu_pd(&cell.x1), per);
    const __m128d in = _mm_min_pd(upper, lower);
    const __m128d out = _mm_max_pd(upper, lower);
    const double enter = std::max(std::max(_mm_cvtsd_f64(in), _mm_cvtsd_f64(_mm_unpackhi_pd(in, in))), 0.0);
    const double leave =
        std::min(std::min(_mm_cvtsd_f64(out), _mm_cvtsd_f64(_mm_unpackhi_pd(out, out))), 1.0);
    if (leave - enter > 2.0 * kCrossingSlack) extras += certain_extra(cell.block, len, enter, leave);
  }
#else
  const double per_x = 1.0 / static_cast<double>(dx);
  const double per_y = 1.0 / static_cast<double>(dy);
  for (std::size_t k = 0; k < paid.count; ++k) extras += paid_extra(paid.at[k], per_x, per_y, len);
#endif
  if (!(extras >= reach)) return false;
  if (static_cast<double>(most) - extras <= static_cast<double>(keep_floor)) return true;
  // Only the length's bound so far: place the open ground's cost exactly.
  const float keeps = q.budget - spent_floor(q.viewer, vcx, vcy, dx, dy, len, tcx, tcy, costing_stretch_end);
  return static_cast<double>(keeps) - extras <= static_cast<double>(keep_floor);
}

void SightGrid::charge_paid(const VisibilityQuery& q, BatchedTile& t, std::int32_t at) const {
  PaidCells paid;
  note_paid(q, at, t.rise, paid);
  if (paid.count == 0) return;
  const PaidCell& cell = paid.at[0];
  const float unseen = frame_.unseen;
  for (std::size_t k = 0; k < t.most.size(); ++k) {
    // (Rays cast already, or that cannot be seen, are left alone.)
    if (!(t.most[k] > unseen)) continue;
    // The very floats the batch casts the ray from.
    const float dx = (t.col + kSamplePoints[k].x) - q.viewer.x;
    const float dy = (t.row + kSamplePoints[k].y) - q.viewer.y;
    // As `cannot_beat`: a ray stepped along one axis only is left alone.
    if (!(std::fabs(dx) > kAxisEpsilon) || !(std::fabs(dy) > kAxisEpsilon)) continue;
    const float len = std::sqrt(dx * dx + dy * dy);
    const double extra = paid_extra(cell, 1.0 / static_cast<double>(dx), 1.0 / static_cast<double>(dy), len);
    if (!(extra > 0.0)) continue;
    // Rounded up to a float: the bound stays a bound.
    const double lowered = static_cast<double>(t.most[k]) - extra;
    float bound = static_cast<float>(lowered);
    if (static_cast<double>(bound) < lowered) bound = std::nextafter(bound, std::numeric_limits<float>::infinity());
    t.most[k] = bound;
  }
}

template <bool kWithFan>
TileSight SightGrid::sight_tile(const VisibilityQuery& q, std::uint64_t i, float cone, const Frame& frame,
                                std::ptrdiff_t hint, std::ptrdiff_t* found, const FirstLook* first) const {
  if (found != nullptr) *found = -1;
  if (!frame.grid || i >= width_ * height_) return tile_sight(q, i);
  TileSight sight;
  sight.cone = cone;
  if (!(sight.cone > 0.0f)) return {};
  const std::uint64_t col = q.x0 + i % q.window_width;
  const std::uint64_t row = q.y0 + i / q.window_width;
  const float budget = q.budget;
  if (!frame.fast) {
    const float rise = rise_to(q.eye_height, cells_[index_of(col - q.x0, row - q.y0)]);
    for (const Vec2 offset : kSamplePoints) {
      const Vec2 point{static_cast<float>(col) + offset.x, static_cast<float>(row) + offset.y};
      const Ray ray = cast(q, point, rise);
      sight.budget = std::fmax(sight.budget, ray.budget);
      sight.confined = sight.confined && ray.confined;
      if (settles_level(sight.budget, budget)) break;
    }
    return sight;
  }
  const std::int64_t vcx = frame.vcx;
  const std::int64_t vcy = frame.vcy;
  // Whether a ray keeping `kept` is seen at all, and whether it settles the level: compares for this budget.
  // (A fast frame's `unseen` is never below 0: seeing is one compare.)
  const float unseen = frame.unseen;
  const auto seen = [unseen](float kept) { return kept > unseen; };
  const auto settles = [unseen](float kept) { return kept > kClearSight && kept > unseen; };
  const auto vcol = static_cast<std::uint64_t>(vcx);
  const auto vrow = static_cast<std::uint64_t>(vcy);
  // The tile's column and row as signed numbers (in the window they are far
  // below the sign bit): the same floats, converted in fewer steps.
  const auto tcol = static_cast<std::int64_t>(col);
  const auto trow = static_cast<std::int64_t>(row);
  const bool at_viewer = vcx == tcol && vcy == trow;

  // The level only needs the budget exactly when the tile is dimmed and its
  // cone weight can lift it above the floor every seen tile gets; with a
  // weight at or below the floor (the light is at most 1) a seen tile is at
  // the floor however much budget is left.
  const bool floor_only = sight.cone <= kMinVisibleLevel;
  // Whether a ray keeping `kept` settles the tile's level.
  const auto decides = [&](float kept) { return settles(kept) || (floor_only && seen(kept)); };

  // A centre ray over open ground only spends at most its length's worth of
  // the open-ground cost: when even that leaves the tile clearly seen, its
  // level is settled without casting.
  float centre = 0.0f;
  float kept = 0.0f;
  if (!at_viewer) {
    if constexpr (kWithFan) {
      // The fan's first look left the tile open.
      centre = first->centre;
      kept = first->kept;
    } else {
      const float ox = static_cast<float>(tcol) + 0.5f - q.viewer.x;
      const float oy = static_cast<float>(trow) + 0.5f - q.viewer.y;
      centre = std::sqrt(ox * ox + oy * oy);
      kept = centre_kept(budget, centre);
    }
  }

  // (The fan's first look had the tile's grid index at hand.)
  std::size_t own = 0;
  if constexpr (kWithFan) {
    own = first->own;
  } else {
    own = index_of(col - q.x0, row - q.y0);
  }
  const std::size_t viewer_index = frame.viewer_index;
  const Cell target = cells_[own];
  const float rise = rise_to(q.eye_height, target);
  // How much a ray must keep beyond the bounds' slack to settle it.
  const float need = level_need(budget, floor_only);
  std::ptrdiff_t centre_blocked_at = -1;  // a cell that leaves the centre ray nothing
  // The centre ray's cells cost too much beyond open ground to settle the
  // level: over the long views the fan is set up for, the corner rays cross
  // much the same cells and their scans seldom settle it, so they are walked
  // without one (over short views a scan is cheap next to a walk).
  bool centre_costly = false;
  if (!at_viewer) {
    if constexpr (kWithFan) {
      // Light cover the ray may cross costs more than the level can spare
      // (the bin's sum did not settle it): its scan would seldom settle the
      // level, and with no cell that uses up a whole budget among the cells
      // there is none for it to find either. The tile's rays are walked, as
      // after a scan that gave up.
      if (!first->walled && first->summed && first->extras < kWholeExtra) centre_costly = true;
    } else if (decides(kept) && open_between(vcol - q.x0, vrow - q.y0, col - q.x0, row - q.y0)) {
      sight.budget = kept;
      return sight;
    }
    // Else the centre ray's own cells, stepped as its walk steps them: when
    // the most they can cost beyond open ground still settles the level, it
    // is settled; a cell that uses up the whole budget leaves the centre ray
    // nothing.
    if (decides(kept) && kept > need && !centre_costly) {
      // (The tile's cell is not the viewer's, so the centre ray leaves it;
      // `centre` is its length.)
      const float dx = (static_cast<float>(tcol) + kSamplePoints[0].x) - q.viewer.x;
      const float dy = (static_cast<float>(trow) + kSamplePoints[0].y) - q.viewer.y;
#if defined(__SSE2__)
      const RayStart start = sight_lanes::leaving_ray(frame.lanes.data(), dx, dy, centre, tcol, trow);
#else
      const RayStart start = leaving_ray(q.viewer, vcx, vcy, dx, dy, centre, tcol, trow);
#endif
      const auto limit = extras_limit(kept - need);
      const Scan path = scan(q, start, viewer_index, own, rise, limit);
      if (path.reached) {
        const float settled = kept_after(kept, path.extras);
        if (decides(settled)) {
          sight.budget = settled;
          return sight;
        }
      }
      if (path.blocked_at >= 0) centre_blocked_at = path.blocked_at;
      centre_costly = kWithFan && path.blocked_at < 0;
    }
    // Every sample point lies within half a diagonal of the centre: when even
    // the nearest cannot keep enough to be seen, no ray needs a look.
    // (The fan's first look has tried a closer bound already.)
    if (!kWithFan && !seen(budget - rough_spent_floor(centre - kHalfDiagonal))) return sight;
  }

  // What each ray can keep at most, from its length alone; the most promising
  // rays are walked first, and a ray that cannot keep more than the best one
  // walked so far cannot change the tile's budget.
  std::array<float, kSamplePoints.size()> most;
  std::array<std::uint8_t, kSamplePoints.size()> order;
  // Where each ray's costing stretch ends where its open-ground bound was
  // placed (by the set-up or `spent_floor`), else NaN.
  std::array<double, kSamplePoints.size()> ends;
  // Each ray's components and length, the very floats its walk starts from.
  std::array<float, kSamplePoints.size()> ray_dx;
  std::array<float, kSamplePoints.size()> ray_dy;
  std::array<float, kSamplePoints.size()> ray_len;
  // A ray within the viewer's cell keeps the whole budget: no other ray can keep more.
  if (col == vcol && row == vrow) {
    sight.budget = budget;
    return sight;
  }
#if defined(__SSE2__)
  // The five rays side by side (see sight_lanes.hpp).
  const sight_lanes::TileRays rays = sight_lanes::tile_rays(frame.lanes.data(), tcol, trow, centre);
  if (sight_lanes::reaches_viewer(rays)) {
    sight.budget = budget;
    return sight;
  }
  ray_dx[0] = rays.dx0;
  ray_dy[0] = rays.dy0;
  ray_len[0] = rays.len0;
  _mm_storeu_ps(&ray_dx[1], rays.dx);
  _mm_storeu_ps(&ray_dy[1], rays.dy);
  _mm_storeu_ps(&ray_len[1], rays.len);
  // Over the long views that note paid cells, a tile's rays that the
  // length's bound leaves clearly seen still often meet cover, where the ray
  // loop and `cannot_beat` would place their bounds one by one: all five are
  // placed here at once.
  const bool skip_centre = centre_blocked_at >= 0;
  const std::size_t count =
      sight_lanes::rank_rays(rays, budget, unseen, skip_centre, frame.note_paid, most, order, ends);
#else
  ends.fill(std::numeric_limits<double>::quiet_NaN());
  std::size_t count = 0;
#pragma GCC unroll 5
  for (std::size_t k = 0; k < kSamplePoints.size(); ++k) {
    const Vec2 point{static_cast<float>(col) + kSamplePoints[k].x, static_cast<float>(row) + kSamplePoints[k].y};
    const float dx = point.x - q.viewer.x;
    const float dy = point.y - q.viewer.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len < kAtViewer) {
      sight.budget = budget;
      return sight;
    }
    ray_dx[k] = dx;
    ray_dy[k] = dy;
    ray_len[k] = len;
    if (k == 0 && centre_blocked_at >= 0) continue;
    float keeps = budget - rough_spent_floor(len);
    // A ray that cannot keep enough to be seen leaves the tile's level alone.
    if (!seen(keeps)) continue;
    if (!settles(keeps)) {
      // Close to the edges the level reads: place the open-ground cost exactly.
      // In this window the sample points stay inside the tile's cell, so the
      // ray's target cell is the tile and its walk is short.
      keeps = min_of(
          keeps, budget - placed_spent_floor(q.viewer, vcx, vcy, dx, dy, len, static_cast<std::int64_t>(col),
                                             static_cast<std::int64_t>(row), ends[k]));
      if (!seen(keeps)) continue;
    }
    std::size_t at = count++;
    for (; at > 0 && most[at - 1] < keeps; --at) {
      most[at] = most[at - 1];
      order[at] = order[at - 1];
    }
    most[at] = keeps;
    order[at] = static_cast<std::uint8_t>(k);
  }
#endif
  // A cell that used up a walked ray's whole budget, whatever height the ray
  // crossed it at: the tile's other rays that certainly cross it or one of its
  // neighbours of the same kind keep nothing either.
  const bool hint_in_window = hint >= 0 && static_cast<std::size_t>(hint) < flags_.size() &&
                              (flags_[static_cast<std::size_t>(hint)] & kOutsideWindow) == 0;
  std::ptrdiff_t blocker = hint_in_window ? hint : -1;
  if (centre_blocked_at >= 0) {
    blocker = centre_blocked_at;
    if (found != nullptr) *found = blocker;
  }
  // The cells beyond open ground where the tile's walks paid a block: a
  // later ray that certainly crosses them where every cell costs pays at
  // least their certain extra on top of the open-ground cost its bound
  // counts, and is not walked when that leaves it no better.
  PaidCells paid;
  // The tile's column and row as floats, as its sample points are worked out.
  const auto col_at = static_cast<float>(tcol);
  const auto row_at = static_cast<float>(trow);
  for (std::size_t n = 0; n < count; ++n) {
    if (most[n] <= sight.budget) break;
    const std::size_t k = order[n];
    const Vec2 offset = kSamplePoints[k];
    const Vec2 point{col_at + offset.x, row_at + offset.y};
    if (blocker >= 0 && blocked_by(q, point, tcol, trow, blocker, rise, vcx, vcy)) {
      if (found != nullptr) *found = blocker;
      continue;
    }
    const float dx = ray_dx[k];
    const float dy = ray_dy[k];
    const float len = ray_len[k];
    // The ray only matters if it keeps more than the best ray so far and
    // enough to be seen at all: it is stopped as soon as it cannot.
    const float keep_floor = max_of(sight.budget, frame.unseen);
    float bound = most[n];
#if !defined(__SSE2__)
    // A bound from the length alone (the set-up found it settled the level)
    // lies up to a few cells' open ground above the exact one. Over long
    // views open ground alone dims the far tiles, and their rays' walks over
    // open ground never check on the way whether they can still beat the
    // best: when the two bounds lie either side of what the ray must beat,
    // the open ground's cost is placed exactly, which spares many such walks.
    // (Over shorter views a ray near the bound crosses cover, which its walk
    // checks at; `note_paid` marks the long views. The lanes place every
    // ray's bound up front there.)
    if (frame.note_paid && std::isnan(ends[k])) {
      if (static_cast<double>(bound) - kMostExactGain <= static_cast<double>(keep_floor)) {
        bound = min_of(bound, budget - spent_floor(q.viewer, vcx, vcy, dx, dy, len, tcol, trow, ends[k]));
        if (!(bound > keep_floor)) continue;
      }
    }
#endif
    if (paid.count > 0 &&
        cannot_beat(q, paid, dx, dy, len, vcx, vcy, tcol, trow, bound, keep_floor, ends[k])) {
      continue;
    }
    // Every ray leaves the viewer's cell (those that do not returned above).
#if defined(__SSE2__)
    const RayStart start = sight_lanes::leaving_ray(frame.lanes.data(), dx, dy, len, tcol, trow);
#else
    const RayStart start = leaving_ray(q.viewer, vcx, vcy, dx, dy, len, tcol, trow);
#endif
    // The ray's cells, stepped as the walk steps them: one that uses up the
    // whole budget whatever height the ray passes at leaves the ray nothing,
    // and a ray that can keep enough to settle the level even if it pays every
    // cell on its path in full settles it; otherwise the ray is walked.
    // The scan gives up once the cells' extras leave too little to settle the
    // level (at once for a ray that cannot settle it), leaving the ray to the walk.
    const float open = start.len * kCostPerTile * kOpenCostMargin + kOpenCostSlack;
    const float room = budget - open;
    const bool may_settle = !centre_costly && decides(most[n]) && room > need;
    const std::uint32_t limit = may_settle ? extras_limit(room - need) : 0;
    const Scan path = !may_settle ? Scan{} : scan(q, start, viewer_index,
                           index_of(static_cast<std::uint64_t>(start.tcx) - q.x0,
                                    static_cast<std::uint64_t>(start.tcy) - q.y0),
                           rise, limit);
    if (path.blocked_at >= 0) {
      blocker = path.blocked_at;
      if (found != nullptr) *found = blocker;
      continue;
    }
    if (path.reached && may_settle) {
      const float kept = kept_after(room, path.extras);
      if (decides(kept)) {
        sight.budget = std::fmax(sight.budget, kept);
        break;
      }
    }
    // The tile lies inside the window, so its rays are walked over the grid.
    Ray ray;
    if (frame.note_paid && paid.count < PaidCells::kMost) {
      ray = walk<true>(q, start, point, rise, viewer_index, own, keep_floor, ends[k], paid);
    } else {
      ray = walk<false>(q, start, point, rise, viewer_index, own, keep_floor, ends[k], paid);
    }
    sight.budget = max_of(sight.budget, ray.budget);
    sight.confined = sight.confined && ray.confined;
    if (ray.spent_at >= 0 && ray.spent_at != blocker && blocks_budget(q, ray.spent_at, rise)) {
      blocker = ray.spent_at;
      if (found != nullptr) *found = blocker;
    }
    if (settles(sight.budget)) break;
    if (floor_only && seen(sight.budget)) break;
  }
  return sight;
}

}  // namespace ferrow::game