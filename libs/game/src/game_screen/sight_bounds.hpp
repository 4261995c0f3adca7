#pragma once

// Bounds on what a sight ray spends, worked out from its geometry rather than
// by walking it: where its walk crosses grid lines, the least open-ground cost
// it pays, and whether it certainly passes through a cell. Each allows for
// what the walk's float rounding can move.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ferrow/shared/vec2.hpp"
#include "game_screen/sight_rules.hpp"

namespace ferrow::game::sight_bounds {
using namespace sight_rules;

// The bounds on what a ray spends allow this much for the rounding of the
// walk's distances (tile units) and of its running sum.
inline constexpr double kDistanceSlack = 1e-3;
inline constexpr double kSumSlack = 1e-3;
// How far (as a share of the ray) the walk's rounding can move a crossing.
inline constexpr double kCrossingSlack = 1e-4;
// The longest path a ray can take through one cell.
inline constexpr double kCellDiagonal = 1.4142136;

// A lower bound on what the walk of a ray spends on open-ground cost alone:
// every cell it enters between `kFreeNear` from the viewer and `kFreeFar`
// before the target costs at least its path length times `kCostPerTile`, and
// those paths join up. This one takes the first such crossing a cell's
// diagonal beyond `kFreeNear` and the last a diagonal short of the target,
// which holds for any ray of length `len`.
// Worked in floats, it allows a little more for their rounding.
inline constexpr float kRoughReach =
    static_cast<float>(static_cast<double>(kFreeNear) + 2.0 * (kCellDiagonal + kDistanceSlack));
inline constexpr float kRoughSlack = static_cast<float>(kSumSlack) + 1e-5f;
inline float rough_spent_floor(float len) {
  const float floor = kCostPerTile * (len - kRoughReach) - kRoughSlack;
  return floor > 0.0f ? floor : 0.0f;
}

// How far (tile units) the float offsets, lengths and sample points of a
// tile's rays can lie from their exact values, well beyond their rounding
// within the window.
inline constexpr double kOffsetSlack = 1e-4;
// How far a tile's sample points lie from its centre along each axis, at most.
inline constexpr double kSampleSpread = 0.5;
// No sample point lies farther than this from its tile's centre (rounding included).
inline constexpr double kSampleReach = 0.7072;

// A lower bound on what the walk of each of the tile's rays spends on
// open-ground cost alone, from the offset (ox, oy) of the tile's centre from
// the viewer (`centre` long, the centre ray's length) rather than from each
// ray: the bound of `spent_floor` with its stretch placed for all of them.
// For a tile whose rays reach their target cell along the cells the segment
// crosses, well within the step limit, and leave the viewer's cell.
// - Every ray enters the tile's cell, and so ends its costing stretch, no
//   nearer than the nearest point of the cell along the centre's direction:
//   `centre` less half the cell's extent along it. Short of that, the
//   stretch reaches the first crossing past `kFreeFar` before the target,
//   which lies at least that far from the viewer too.
// - Along its main axis (the one its direction leans to most) a ray crosses a
//   grid line at least every 1 / m of its length, m being that axis's share of
//   its direction: the first crossing past `kFreeNear` lies within that. The
//   share is least for the longest ray with the shortest main-axis offset.
inline double tile_spent_floor(float ox, float oy, float centre) {
  const double ax = std::fabs(static_cast<double>(ox));
  const double ay = std::fabs(static_cast<double>(oy));
  const double c = static_cast<double>(centre);
  const double axis = std::max(ax, ay) - kSampleSpread - kOffsetSlack;
  if (!(axis > 0.0) || !(c > 0.0)) return 0.0;
  const double nearest = c - kSampleSpread * (ax + ay) / c - kOffsetSlack;
  const double end = nearest - static_cast<double>(kFreeFar) - 2.0 * kDistanceSlack - kOffsetSlack;
  const double line_gap = (c + kSampleReach + kOffsetSlack) / axis;
  const double first = static_cast<double>(kFreeNear) + 2.0 * kDistanceSlack + line_gap;
  const double floor = static_cast<double>(kCostPerTile) * (end - first) - kSumSlack;
  return floor > 0.0 ? floor : 0.0;
}

// The end of the costing stretch (see `spent_floor`) from the ray's length
// alone, for any such ray: the target lies
// within a cell's diagonal of where the ray enters its cell, and the stretch
// reaches at least `kFreeFar` short of the target, beyond the diagonal.
static_assert(static_cast<double>(kFreeFar) < kCellDiagonal);
inline double least_costing_end(float len) {
  return static_cast<double>(len) - kCellDiagonal - 2.0 * kDistanceSlack;
}

// Along one axis, from the viewer's coordinate v and its cell vc, the ray's
// component d, its length l and the target's column (row) tc: the distances
// at which the ray crosses the first grid line at or beyond `near` and at or
// beyond `far` (infinite when the walk never steps along the axis), and at
// which it enters the target's column (row). A whole number's floor and
// ceiling come from its truncation, without integer steps.
inline void axis_crossings(double v, std::int64_t vc, float d, double l, std::int64_t tc, double near,
                           double far, double& first, double& beyond, double& entry) {
  const double dd = static_cast<double>(d);
  const double per = l / dd;
  entry = tc == vc ? 0.0 : (static_cast<double>(tc > vc ? tc : tc + 1) - v) * per;
  if (!(std::fabs(d) > kAxisEpsilon)) {
    first = std::numeric_limits<double>::infinity();
    beyond = first;
    return;
  }
  const double units = dd / l;
  const double reached_near = v + near * units;
  const double reached_far = v + far * units;
  // Truncations of the reached coordinates (far below 2^63 in the window).
  const auto whole = [](double x) { return static_cast<double>(static_cast<std::int64_t>(x)); };
  double line_near = whole(reached_near);
  double line_far = whole(reached_far);
  if (d > 0.0f) {
    if (line_near < reached_near) line_near += 1.0;
    if (line_far < reached_far) line_far += 1.0;
    const double least = static_cast<double>(vc + 1);
    line_near = std::max(least, line_near);
    line_far = std::max(least, line_far);
  } else {
    if (line_near > reached_near) line_near -= 1.0;
    if (line_far > reached_far) line_far -= 1.0;
    const double most = static_cast<double>(vc);
    line_near = std::min(most, line_near);
    line_far = std::min(most, line_far);
  }
  first = (line_near - v) * per;
  beyond = (line_far - v) * per;
}

// The bound of `rough_spent_floor` with the first and last crossing placed from the geometry of
// the ray from `viewer` (in cell (vcx, vcy)) along (dx, dy) of length `len` to
// target cell (tcx, tcy), each moved inwards by what the walk's rounding can
// shift them. For a ray that reaches its target cell along the cells the
// segment crosses, well within the step limit, and leaves the viewer's cell.
// Also gives in `end` the end of its costing stretch: the distance up to which
// its walk certainly goes on paying at least the open-ground cost of every
// cell it enters, rounding allowed for: the last crossing before `kFreeFar`
// short of the target or the target's entry, whichever comes first.
[[gnu::always_inline]] inline float placed_spent_floor(Vec2 viewer, std::int64_t vcx, std::int64_t vcy,
                                                       float dx, float dy, float len, std::int64_t tcx,
                                                       std::int64_t tcy, double& end) {
  const double l = static_cast<double>(len);
  const double near = static_cast<double>(kFreeNear) + kDistanceSlack;
  const double far = l - static_cast<double>(kFreeFar) - kDistanceSlack;
  double first_x = 0.0;
  double beyond_x = 0.0;
  double entry_x = 0.0;
  double first_y = 0.0;
  double beyond_y = 0.0;
  double entry_y = 0.0;
  axis_crossings(static_cast<double>(viewer.x), vcx, dx, l, tcx, near, far, first_x, beyond_x, entry_x);
  axis_crossings(static_cast<double>(viewer.y), vcy, dy, l, tcy, near, far, first_y, beyond_y, entry_y);
  const double first = std::min(first_x, first_y) + kDistanceSlack;
  end = std::min(std::max(entry_x, entry_y), std::min(beyond_x, beyond_y)) - kDistanceSlack;
  const double floor = static_cast<double>(kCostPerTile) * (end - first) - kSumSlack;
  return floor > 0.0 ? static_cast<float>(floor) : 0.0f;
}

#if defined(__SSE2__)
// The same bounds for several rays side by side, in the lanes of a vector.

// The bounds hold for rays up to this long: the fast frames' windows are at
// most 200 cells wide and high together, so their rays are shorter.
inline constexpr float kLongestRay = 256.0f;

// The bounds are worked in floats. Along an axis, how far a ray reaches at a
// distance, counted in cells from the first line ahead of the viewer, takes
// five roundings of at most 2^-24 of `kLongestRay` (the distance, the ray's
// share along the axis, their product, the first line's offset and the
// difference), 7.7e-5 in all with the float constants' own: `kReachSlack`
// covers that more than twice over, so the grid line picked for a crossing is
// never one the ray has not certainly passed (near the viewer) or certainly
// not passed yet (near the target).
inline constexpr float kReachSlack = 2e-4f;
// A crossing's distance is the product of (the line's offset from the viewer
// along the axis) and (the ray's length per unit of that axis), each a float
// within 2^-23 of its exact value, rounded once more: within 4 * 2^-24 of
// `kLongestRay`, 6.2e-5. The stretch's two ends and its length take three
// more roundings of at most 1.6e-5: `kLaneSlack` covers their sum (1.7e-4)
// more than twice over, on top of what the walk's own rounding can move them.
inline constexpr float kLaneSlack = 5e-4f;
// The cost of the stretch is rounded twice more (by at most 5e-7 each).
inline constexpr float kLaneSumSlack = static_cast<float>(kSumSlack) + 1e-5f;
inline constexpr float kStretchSlack = static_cast<float>(kDistanceSlack) + kLaneSlack;
inline constexpr float kNearReach = static_cast<float>(static_cast<double>(kFreeNear) + kDistanceSlack);
inline constexpr float kFarShort = static_cast<float>(static_cast<double>(kFreeFar) + kDistanceSlack);

// One float in every lane. The lanes' constants are defined in
// sight_bounds.cpp, out of the compiler's sight: read from there, each goes
// straight into the operation that uses it, where one it can see is rebuilt
// from its scalar with a shuffle at every use.
struct alignas(16) LaneConstant {
  std::array<float, 4> v;
};
[[gnu::always_inline]] inline __m128 lanes_of(const LaneConstant& c) {
  return _mm_load_ps(c.v.data());
}
namespace lane_constants {
extern const LaneConstant kOne;
extern const LaneConstant kMinusOne;
extern const LaneConstant kSignBit;
extern const LaneConstant kNearReach;
extern const LaneConstant kNearLines;  // 1 + `kReachSlack`
extern const LaneConstant kFarShort;
extern const LaneConstant kFarLines;      // 1 - `kReachSlack`
extern const LaneConstant kNearFarLines;  // `kNearLines` twice, then `kFarLines` twice
extern const LaneConstant kStretchSlack;
extern const LaneConstant kCostPerTile;
extern const LaneConstant kLaneSumSlack;
extern const LaneConstant kRoughReach;
extern const LaneConstant kRoughSlack;
extern const LaneConstant kClearSight;
extern const LaneConstant kAtViewer;
extern const LaneConstant kAxisEpsilon;
extern const LaneConstant kNeverCrosses;
extern const LaneConstant kOddSignBits;  // the sign bit in lanes 1 and 3
}  // namespace lane_constants

// Where, along one axis, the rays of four lanes cross the grid lines that
// bound their costing stretch (see `axis_crossings`), as distances along each
// ray: the first line at or beyond `kFreeNear` from the viewer, the first at
// or beyond `kFreeFar` short of the target, and the line where the ray enters
// the target's column (row), at most 0 when it starts in it.
// The walk never steps along an axis the ray is this close to flat along
// (`kAxisEpsilon`), but there the first two lie beyond the target, where they
// bound nothing, as infinity would not: every sample point lies 0.001 (as a
// float in the fast frames' windows, over 0.00097) inside its cell, so the
// first line ahead of the viewer lies beyond the target, more than 0.00097
// away along the axis, which puts it over 9.7 ray lengths out.
static_assert([] {
  for (const Vec2 p : kSamplePoints) {
    if (p.x < 0.001f || p.x > 0.999f || p.y < 0.001f || p.y > 0.999f) return false;
  }
  return true;
}());
struct AxisLanes {
  __m128 first;
  __m128 beyond;
  __m128 entry;
};

// `frac`: the viewer's offset into its cell along the axis (exact: the
// coordinate less its cell); `d`: the ray's component along it, `len` its
// length; `cells`: how many columns (rows) the target's lies from the
// viewer's. Worked as the distance from the viewer to the lines ahead of it:
// the first lies `ahead` along the axis, the next a cell further, and so on.
[[gnu::always_inline]] inline AxisLanes axis_lanes(__m128 frac, __m128 d, __m128 len, __m128 cells) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = lanes_of(lane_constants::kOne);
  const __m128 size = _mm_andnot_ps(lanes_of(lane_constants::kSignBit), d);
  const __m128 up = _mm_cmpgt_ps(d, zero);
  const __m128 ahead = _mm_or_ps(_mm_and_ps(up, _mm_sub_ps(one, frac)), _mm_andnot_ps(up, frac));
  const __m128 per = _mm_div_ps(len, size);   // the ray's length per cell along the axis
  const __m128 unit = _mm_div_ps(size, len);  // cells along the axis per unit of the ray
  // How many lines past the first one a ray has passed, rounded up, where it
  // reaches `kFreeNear` (and `kFreeFar` short of the target): one more than
  // its reach r in lines (never below -1), with `kReachSlack` added (taken
  // off), truncated. Near the viewer that is never below the ceiling of r
  // nor below 0; near the target never above the ceiling of r, nor above 0
  // where r is not above 0. Either is off by one only where r lies within
  // `kReachSlack` of a whole number.
  const auto passed = [](__m128 reach, __m128 less) {
    return _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_sub_ps(reach, less)));
  };
  const __m128 near_lines = passed(_mm_mul_ps(lanes_of(lane_constants::kNearReach), unit),
                                   _mm_sub_ps(ahead, lanes_of(lane_constants::kNearLines)));
  const __m128 far = _mm_sub_ps(len, lanes_of(lane_constants::kFarShort));
  const __m128 far_lines =
      passed(_mm_mul_ps(far, unit), _mm_sub_ps(ahead, lanes_of(lane_constants::kFarLines)));
  AxisLanes a;
  a.first = _mm_mul_ps(_mm_add_ps(ahead, near_lines), per);
  a.beyond = _mm_mul_ps(_mm_add_ps(ahead, far_lines), per);
  // With the target in the viewer's column (row) this is at most 0 (or minus
  // infinity), never above the other axis's entry, which is then the cell's.
  a.entry = _mm_mul_ps(_mm_add_ps(ahead, _mm_sub_ps(cells, one)), per);
  return a;
}

// Each lane's least open-ground cost and the end of its costing stretch, as
// `placed_spent_floor` bounds them, from the crossings along its two axes.
struct StretchLanes {
  __m128 floor;
  __m128 end;
};
[[gnu::always_inline]] inline StretchLanes stretch_lanes(const AxisLanes& x, const AxisLanes& y) {
  const __m128 slack = lanes_of(lane_constants::kStretchSlack);
  const __m128 first = _mm_add_ps(_mm_min_ps(x.first, y.first), slack);
  const __m128 end =
      _mm_sub_ps(_mm_min_ps(_mm_max_ps(x.entry, y.entry), _mm_min_ps(x.beyond, y.beyond)), slack);
  const __m128 floor = _mm_sub_ps(_mm_mul_ps(lanes_of(lane_constants::kCostPerTile), _mm_sub_ps(end, first)),
                                  lanes_of(lane_constants::kLaneSumSlack));
  return {_mm_max_ps(floor, _mm_setzero_ps()), end};
}

// One ray's bound of `stretch_lanes` (its floor and its end), with its two
// axes side by side: x in lanes 0 and 2, y in lanes 1 and 3, the crossings
// near the viewer in lanes 0 and 1 and those near the target in lanes 2 and 3.
// The very float operations of `axis_lanes` and `stretch_lanes`, in half the
// lanes. `frac` holds the viewer's offsets into its cell (x, y, x, y),
// `cells_x` and `cells_y` as `axis_lanes` takes them.
struct RayStretch {
  float floor = 0.0f;
  float end = 0.0f;
};
[[gnu::always_inline]] inline RayStretch ray_stretch(__m128 frac, float dx, float dy, float len,
                                                     float cells_x, float cells_y) {
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = lanes_of(lane_constants::kOne);
  const __m128 d = _mm_setr_ps(dx, dy, dx, dy);
  const __m128 lanes_len = _mm_set1_ps(len);
  const __m128 size = _mm_andnot_ps(lanes_of(lane_constants::kSignBit), d);
  const __m128 up = _mm_cmpgt_ps(d, zero);
  const __m128 ahead = _mm_or_ps(_mm_and_ps(up, _mm_sub_ps(one, frac)), _mm_andnot_ps(up, frac));
  const __m128 per = _mm_div_ps(lanes_len, size);
  const __m128 unit = _mm_div_ps(size, lanes_len);
  const __m128 reach = _mm_movelh_ps(lanes_of(lane_constants::kNearReach), _mm_set1_ps(len - kFarShort));
  const __m128 lines = _mm_cvtepi32_ps(_mm_cvttps_epi32(
      _mm_sub_ps(_mm_mul_ps(reach, unit), _mm_sub_ps(ahead, lanes_of(lane_constants::kNearFarLines)))));
  const __m128 crossing = _mm_mul_ps(_mm_add_ps(ahead, lines), per);
  const __m128 entry =
      _mm_mul_ps(_mm_add_ps(ahead, _mm_setr_ps(cells_x - 1.0f, cells_y - 1.0f, 0.0f, 0.0f)), per);
  const auto swap = [](__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 3, 0, 1)); };
  // Lane 0: the nearer first crossing; lane 2: the nearer one past `kFreeFar` short of the target.
  const __m128 nearer = _mm_min_ps(crossing, swap(crossing));
  const __m128 entered = _mm_max_ps(entry, swap(entry));
  const __m128 slack = lanes_of(lane_constants::kStretchSlack);
  const __m128 first = _mm_add_ss(nearer, slack);
  const __m128 end = _mm_sub_ss(_mm_min_ss(entered, _mm_movehl_ps(nearer, nearer)), slack);
  const __m128 floor = _mm_sub_ss(_mm_mul_ss(lanes_of(lane_constants::kCostPerTile), _mm_sub_ss(end, first)),
                                  lanes_of(lane_constants::kLaneSumSlack));
  return {_mm_cvtss_f32(_mm_max_ss(floor, zero)), _mm_cvtss_f32(end)};
}

#endif  // __SSE2__

// `placed_spent_floor` out of line (with SSE2, the lanes' bound: one ray's
// x axis and y axis side by side, for a ray no longer than `kLongestRay`).
[[gnu::noinline]] inline float spent_floor(Vec2 viewer, std::int64_t vcx, std::int64_t vcy, float dx,
                                           float dy, float len, std::int64_t tcx, std::int64_t tcy,
                                           double& end) {
#if defined(__SSE2__)
  const auto cells_x = static_cast<float>(tcx > vcx ? tcx - vcx : vcx - tcx);
  const auto cells_y = static_cast<float>(tcy > vcy ? tcy - vcy : vcy - tcy);
  const float frac_x = viewer.x - static_cast<float>(vcx);
  const float frac_y = viewer.y - static_cast<float>(vcy);
  const RayStretch s =
      ray_stretch(_mm_setr_ps(frac_x, frac_y, frac_x, frac_y), dx, dy, len, cells_x, cells_y);
  end = static_cast<double>(s.end);
  return s.floor;
#else
  return placed_spent_floor(viewer, vcx, vcy, dx, dy, len, tcx, tcy, end);
#endif
}

// Whether the walk of the ray from `viewer` (in cell (vcx, vcy)) to `target`
// certainly examines cell (kx, ky): the segment runs inside the cell, between
// the shares of the ray where it enters and leaves it, for long enough that
// the walk's rounding (which moves its own crossings by no more than
// `kCrossingSlack`) cannot steer it round the cell. Neither the viewer's nor
// the target's cell is examined.
inline bool certainly_crosses(Vec2 viewer, std::int64_t vcx, std::int64_t vcy, Vec2 target, std::int64_t tcx,
                              std::int64_t tcy, std::int64_t kx, std::int64_t ky) {
  if ((kx == vcx && ky == vcy) || (kx == tcx && ky == tcy)) return false;
  double enter = 0.0;
  double leave = 1.0;
  const auto clip = [&enter, &leave](float v, std::int64_t vc, float d, std::int64_t k) {
    // The walk never steps along an axis this close to flat.
    if (!(std::fabs(d) > kAxisEpsilon)) return k == vc;
    const double a = (static_cast<double>(k) - static_cast<double>(v)) / static_cast<double>(d);
    const double b = (static_cast<double>(k + 1) - static_cast<double>(v)) / static_cast<double>(d);
    enter = std::max(enter, std::min(a, b));
    leave = std::min(leave, std::max(a, b));
    return true;
  };
  const float dx = target.x - viewer.x;
  const float dy = target.y - viewer.y;
  if (!clip(viewer.x, vcx, dx, kx) || !clip(viewer.y, vcy, dy, ky)) return false;
  return leave - enter > 2.0 * kCrossingSlack;
}

}  // namespace ferrow::game::sight_bounds
