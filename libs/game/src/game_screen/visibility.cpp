/*
 * Works out how bright each tile of a window on the map looks to a viewer. A tile gets a cone
 * weight from its distance and direction, then rays to sample points in it spend a budget on the
 * cells they cross, and the best budget left is combined with the weight and the light into a
 * level, 0 meaning unseen. The single-tile functions and the row versions of the first and last
 * steps repeat the same arithmetic, so a change to one side must be made to the other. Everything
 * is read from the query; no state is kept between calls.
 */
#include "ferrow/game/game_screen/visibility.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "game_screen/sight_rules.hpp"

namespace ferrow::game {
using namespace sight_rules;
namespace {

// Whether the cells of the window hold (cx, cy).
bool in_window(const VisibilityQuery& q, std::int64_t cx, std::int64_t cy, std::uint64_t window_height) {
  // Negative cells must go before the casts, which would turn -1 into a huge unsigned number.
  if (cx < 0 || cy < 0) return false;
  const auto x = static_cast<std::uint64_t>(cx);
  const auto y = static_cast<std::uint64_t>(cy);
  // Testing x >= x0 first keeps the subtraction from wrapping, and comparing the difference avoids
  // an overflow in x0 + window_width.
  return x >= q.x0 && x - q.x0 < q.window_width && y >= q.y0 && y - q.y0 < window_height;
}

// The budget a ray has left, and whether each cell it read lay inside the window. While confined
// holds, the result depends on no tile outside, which lets VisibilityPass::run keep it as long as
// the window and query are unchanged and cast only the others again.
struct RayResult {
  float budget = 0.0f;
  bool confined = true;
};

// The transmission left when a ray from the viewer reaches `target`, which
// lies in tile (tcx, tcy); `rise` is the target's height over the eye.
RayResult cast_ray(const VisibilityQuery& q, Vec2 target, float rise, std::uint64_t window_height) {
  const float budget = q.budget;
  const float dx = target.x - q.viewer.x;
  const float dy = target.y - q.viewer.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Returning here also keeps a length near 0 out of the division by len further down.
  if (len < kAtViewer) return {budget, true};
  const std::int64_t vcx = floor_cell(q.viewer.x);
  const std::int64_t vcy = floor_cell(q.viewer.y);
  const std::int64_t tcx = floor_cell(target.x);
  const std::int64_t tcy = floor_cell(target.y);
  if (tcx == vcx && tcy == vcy) return {budget, true};

  // The ray is walked cell by cell, with t running from 0 at the viewer to 1 at the target. t_max
  // is where the next cell border on an axis is crossed, t_delta the step between two borders.
  // From x 2.5 to 5.5, dx is 3 and the first border is 3, so crossings come at 0.5 / 3 = 0.167,
  // then 0.5 and 0.833.
  const std::int64_t step_x = dx >= 0.0f ? 1 : -1;
  const std::int64_t step_y = dy >= 0.0f ? 1 : -1;
  float t_max_x = kNeverCrosses;
  float t_delta_x = kNeverCrosses;
  if (std::fabs(dx) > kAxisEpsilon) {
    // Going left, the next border is the cell's own left edge: from 2.5 to 0.5 it is 2, and -0.5 /
    // -2 gives 0.25.
    const float boundary = static_cast<float>(step_x > 0 ? vcx + 1 : vcx);
    t_max_x = (boundary - q.viewer.x) / dx;
    t_delta_x = std::fabs(1.0f / dx);
  }
  float t_max_y = kNeverCrosses;
  float t_delta_y = kNeverCrosses;
  if (std::fabs(dy) > kAxisEpsilon) {
    const float boundary = static_cast<float>(step_y > 0 ? vcy + 1 : vcy);
    t_max_y = (boundary - q.viewer.y) / dy;
    t_delta_y = std::fabs(1.0f / dy);
  }

  std::int64_t cx = vcx;
  std::int64_t cy = vcy;
  float spent = 0.0f;
  bool confined = true;
  const auto remaining = [&] { return RayResult{std::fmax(budget - spent, 0.0f), confined}; };
  // The cap ends the walk even if rounding makes it miss the target's cell.
  for (int step = 0; step < kMaxRaySteps; ++step) {
    float t;
    // On a tie the x step goes first, so a ray along an exact diagonal also passes through the
    // cell beside each corner: from (0, 0) it enters (1, 0) before (1, 1).
    if (t_max_y < t_max_x) {
      t = t_max_y;
      t_max_y += t_delta_y;
      cy += step_y;
    } else {
      t = t_max_x;
      t_max_x += t_delta_x;
      cx += step_x;
    }
    // Past the left or top edge nothing is seen, whereas cells past the right or bottom edge are
    // read as the nearest border tile.
    if (cx < 0 || cy < 0) return {0.0f, confined};
    // The target's own cell is not charged, and neither is the viewer's, since the first step has
    // already left it. A wall is therefore seen itself but hides what lies behind it.
    if (cx == tcx && cy == tcy) return remaining();

    const float dist = t * len;
    const auto col = std::min(static_cast<std::uint64_t>(cx), q.map_width - 1);
    const auto row = std::min(static_cast<std::uint64_t>(cy), q.map_height - 1);
    // A cell clamped to the border also ends confinement, even when the border tile lies in the
    // window.
    confined = confined && in_window(q, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row),
                                     window_height) &&
               static_cast<std::uint64_t>(cx) == col && static_cast<std::uint64_t>(cy) == row;
    const TileSample cell = map_tile_at(q.tiles, col, row);
    const std::optional<VisionObstacle> obstacle = tile_vision_params(cell.overlay, cell.tile);
    const auto level = static_cast<float>(cell.tile.level);
    // The ray's height where it enters the cell, on a straight line from eye to target: with the
    // eye at 0.8, a rise of 1 and 2 of 4 tiles covered, it is 1.3.
    const float h = q.eye_height + std::fmin(dist / len, 1.0f) * rise;
    const bool above_ray = obstacle.has_value() && level + obstacle->height >= h;
    const bool ground_blocks = level > 0.0f && level - kGroundClearance > h;
    const bool opaque = above_ray && obstacle->opacity >= 1.0f;
    // Cells entered close to the viewer or close to the target cost nothing, unless the ground or
    // a fully opaque obstacle stops the ray there.
    const bool open_path = dist >= kFreeNear && len - dist >= kFreeFar;
    if (!(opaque || ground_blocks || open_path)) continue;

    // The t_max of the axis just stepped has already moved on, so the smaller of the two is where
    // the ray leaves this cell; len cuts it off at the target.
    const float exit = std::fmin(len, std::fmin(t_max_x, t_max_y) * len);
    const float base = (exit - dist) * kCostPerTile;
    float block = 0.0f;
    if (ground_blocks) {
      // Raised ground costs a full 1 whatever the obstacle on it.
      block = 1.0f;
    } else if (above_ray && (level >= 0.0f || h >= level)) {
      block = obstacle->opacity;
    }
    // The larger cost is taken, not the sum: a half-opaque obstacle costs 0.5 unless the path
    // through its cell already costs more.
    spent += std::fmax(base, block);
    if (spent >= budget) return {0.0f, confined};
  }
  return remaining();
}

}  // namespace

// The tile and overlay value as sight rules see them. Cells outside the map give a default tile,
// and door overrides apply to door tiles only. VisibilityPass gathers doors and overlay by the
// same rules, so the two must stay in step.
TileSample map_tile_at(const TileView& view, std::uint64_t x, std::uint64_t y) {
  TileSample sample;
  if (view.tiles.contains(x, y)) {
    sample.tile = view.tiles.at(x, y);
    if (view.doors != nullptr && is_door(sample.tile) && !view.doors->empty()) {
      if (const auto it = view.doors->find(TileCoord{x, y}); it != view.doors->end()) {
        sample.tile.door.open = it->second ? 1 : 0;
      }
    }
  }
  if (view.overlay != nullptr && x < view.overlay->width && y < view.overlay->height) {
    const std::uint64_t index = y * view.overlay->width + x;
    // The overlay may hold fewer values than its width and height promise, so the index is checked
    // as well.
    if (index < view.overlay->values.size()) sample.overlay = view.overlay->values[index];
  }
  return sample;
}

float tile_cone(const VisibilityQuery& q, std::uint64_t i) {
  // i counts the window's tiles row by row: with x0 10, y0 20 and a width of 8, tile 19 is column
  // 13, row 22. The width must not be 0.
  const std::uint64_t col = q.x0 + i % q.window_width;
  const std::uint64_t row = q.y0 + i / q.window_width;
  const Vec2 centre{static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f};
  const float ox = centre.x - q.viewer.x;
  const float oy = centre.y - q.viewer.y;
  const float distance = std::sqrt(ox * ox + oy * oy);
  if (distance > q.view_radius) return 0.0f;
  return vision_cone_falloff(q.cone, centre, q.viewer, q.facing, distance);
}

namespace {

// The cone's smoothstep, its argument first held to 0..1 (not a number: 0).
float smooth_unit(float t) {
  t = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
  // Runs from 0 to 1 with flat ends: 0.25 gives 2.5 * 0.0625 = 0.15625, and 0.5 gives 0.5.
  return (3.0f - 2.0f * t) * (t * t);
}

// Up to this column a float counts whole columns exactly.
constexpr std::uint64_t kExactColumns = 1u << 24;
// Closer than this the viewer sees a tile whatever way it faces; a cone
// narrower than this (in cosine) has a hard edge.
constexpr float kConeAtViewer = 0.001f;
constexpr float kConeHardEdge = 0.000001f;

}  // namespace

// Fills out with the cone weights of consecutive tiles from first on. They must all lie in one
// window row, as the row is worked out once, from first.
void tile_cones(const VisibilityQuery& q, std::uint64_t first, std::span<float> out) {
  if (out.empty()) return;
  const std::uint64_t col0 = q.x0 + first % q.window_width;
  const std::uint64_t row = q.y0 + first / q.window_width;
  // From 2^24 on, adding 1 to a float column no longer moves it (16777217 rounds back to
  // 16777216), so such rows go tile by tile.
  if (col0 + out.size() >= kExactColumns) {
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = tile_cone(q, first + k);
    return;
  }
  // The same operations, in the same order, as `tile_cone` and the cone's
  // falloff, with what the row shares worked out once and every case
  // computed and picked, so the loop has no branches.
  const VisionCone& cone = q.cone;
  const float oy = (static_cast<float>(row) + 0.5f) - q.viewer.y;
  const float oy_squared = oy * oy;
  const float oy_facing = oy * q.facing.y;
  const float fx = q.facing.x;
  const float vx = q.viewer.x;
  const float outer = cone.outer_cos;
  const float inner_cos = cone.inner_cos;
  const float cone_span = inner_cos - outer;
  // Without this an all-round cone, whose two cosines are equal, would divide by a span of 0.
  const bool hard_edge = cone_span < kConeHardEdge;
  const float fade_start = cone.range_fade_start;
  const float fade_span = cone.range - fade_start;
  const float range = cone.range;
  const float near_radius = cone.near_radius;
  // Within inner the weight is 1, and over the rim it blends into the cone's. With a near radius
  // of 5 and a fade of 1, inner is 4, and a tile at 4.5 outside the cone gets 0.5. If the rim is 0
  // the quotient is useless, but the picks below never take it.
  const float inner = std::fmax(near_radius - cone.near_fade, 0.0f);
  const float rim = near_radius - inner;
  const float radius = q.view_radius;
  float column = static_cast<float>(col0);
  float* const weights = out.data();
  const std::size_t count = out.size();
  std::size_t k = 0;
#if defined(__SSE2__)
  // Four tiles at a time: the same operations on four lanes.
  const __m128 zero = _mm_setzero_ps();
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 two = _mm_set1_ps(2.0f);
  const __m128 three = _mm_set1_ps(3.0f);
  const auto smooth4 = [&](__m128 t) {
    // max and min hand back their second operand for a NaN lane: 0, as `smooth_unit`.
    t = _mm_min_ps(_mm_max_ps(t, zero), one);
    return _mm_mul_ps(_mm_sub_ps(three, _mm_mul_ps(two, t)), _mm_mul_ps(t, t));
  };
  // Compare masks are all ones or all zeros per lane, so this chooses between yes and no without a
  // branch.
  const auto pick = [](__m128 mask, __m128 yes, __m128 no) {
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
  };
  const __m128 vx4 = _mm_set1_ps(vx);
  const __m128 oy_squared4 = _mm_set1_ps(oy_squared);
  const __m128 oy_facing4 = _mm_set1_ps(oy_facing);
  const __m128 fx4 = _mm_set1_ps(fx);
  const __m128 outer4 = _mm_set1_ps(outer);
  const __m128 inner_cos4 = _mm_set1_ps(inner_cos);
  const __m128 cone_span4 = _mm_set1_ps(cone_span);
  const __m128 fade_start4 = _mm_set1_ps(fade_start);
  const __m128 fade_span4 = _mm_set1_ps(fade_span);
  const __m128 range4 = _mm_set1_ps(range);
  const __m128 near_radius4 = _mm_set1_ps(near_radius);
  const __m128 inner4 = _mm_set1_ps(inner);
  const __m128 rim4 = _mm_set1_ps(rim);
  const __m128 radius4 = _mm_set1_ps(radius);
  const __m128 at_viewer4 = _mm_set1_ps(kConeAtViewer);
  const __m128 step4 = _mm_set1_ps(4.0f);
  __m128 column4 = _mm_add_ps(_mm_set1_ps(column), _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f));
  for (; k + 4 <= count; k += 4) {
    const __m128 ox = _mm_sub_ps(_mm_add_ps(column4, half), vx4);
    column4 = _mm_add_ps(column4, step4);
    const __m128 d = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(ox, ox), oy_squared4));
    // The cosine between the facing and the direction to the tile, provided facing has length 1.
    // At distance 0 it is not a number, which the at-viewer pick overrules.
    const __m128 c = _mm_div_ps(_mm_add_ps(_mm_mul_ps(ox, fx4), oy_facing4), d);
    const __m128 edge = hard_edge ? one : smooth4(_mm_div_ps(_mm_sub_ps(c, outer4), cone_span4));
    __m128 a = pick(_mm_cmpge_ps(c, inner_cos4), one, pick(_mm_cmple_ps(c, outer4), zero, edge));
    // The range fade and the near circle's blend are worked out only when a
    // lane takes them: most runs of four lie wholly before the fade and past
    // the near circle and its inner part.
    const __m128 fades = _mm_and_ps(_mm_cmpneq_ps(a, zero), _mm_cmpgt_ps(d, fade_start4));
    if (_mm_movemask_ps(fades) != 0) {
      const __m128 faded =
          _mm_mul_ps(a, _mm_sub_ps(one, smooth4(_mm_div_ps(_mm_sub_ps(d, fade_start4), fade_span4))));
      a = pick(fades, faded, a);
    }
    const __m128 far = _mm_cmpgt_ps(d, near_radius4);
    __m128 w = a;
    // Skipped only when all four lanes lie past both radii; a NaN distance fails the compares and
    // takes the long way.
    if (_mm_movemask_ps(_mm_and_ps(far, _mm_cmpgt_ps(d, inner4))) != 0xf) {
      const __m128 s = smooth4(_mm_div_ps(_mm_sub_ps(d, inner4), rim4));
      const __m128 blend = _mm_add_ps(_mm_mul_ps(s, a), _mm_sub_ps(one, s));
      w = pick(far, a, pick(_mm_cmplt_ps(a, blend), blend, a));
      w = pick(_mm_cmple_ps(d, inner4), one, w);
    }
    // The order of these picks matters, as later ones win: the range cuts to 0, the viewer's own
    // spot is restored to 1, and the view radius or a NaN distance has the last word.
    w = pick(_mm_cmpgt_ps(d, range4), zero, w);
    w = pick(_mm_cmplt_ps(d, at_viewer4), one, w);
    w = pick(_mm_or_ps(_mm_cmpgt_ps(d, radius4), _mm_cmpunord_ps(d, d)), zero, w);
    _mm_storeu_ps(weights + k, w);
  }
  // The loop below goes on where the lanes stopped: of 10 tiles, 8 are done and the column moves
  // on by 8.
  column += static_cast<float>(k);
#endif
  for (; k < count; ++k) {
    const float ox = (column + 0.5f) - vx;
    column += 1.0f;
    const float d = std::sqrt(ox * ox + oy_squared);
    const float c = (ox * fx + oy_facing) / d;
    const float edge = hard_edge ? 1.0f : smooth_unit((c - outer) / cone_span);
    float a = c >= inner_cos ? 1.0f : (c <= outer ? 0.0f : edge);
    const float faded = a * (1.0f - smooth_unit((d - fade_start) / fade_span));
    a = a != 0.0f && d > fade_start ? faded : a;
    const float s = smooth_unit((d - inner) / rim);
    const float blend = s * a + (1.0f - s);
    float w = d > near_radius ? a : (a < blend ? blend : a);
    w = d <= inner ? 1.0f : w;
    w = d > range ? 0.0f : w;
    w = d < kConeAtViewer ? 1.0f : w;
    w = d > radius || std::isnan(d) ? 0.0f : w;
    weights[k] = w;
  }
}

TileSight tile_sight(const VisibilityQuery& q, std::uint64_t i) {
  TileSight sight;
  sight.cone = tile_cone(q, i);
  // Written as a negation so that a NaN weight also counts as unseen; no rays are cast for such
  // tiles.
  if (!(sight.cone > 0.0f)) return {};
  const std::uint64_t col = q.x0 + i % q.window_width;
  const std::uint64_t row = q.y0 + i / q.window_width;

  const Tile target = map_tile_at(q.tiles, col, row).tile;
  const auto level = static_cast<float>(target.level);
  // Rays aim at the middle height of the tile, or at its top height if it carries a tag and that
  // top lies below the eye.
  float height = level + kTileMidHeight;
  if (target.tag != 0 && level + kTileTopHeight < q.eye_height) height = level + kTileTopHeight;
  const float rise = height - q.eye_height;

  const std::uint64_t window_height = q.window_height;
  for (const Vec2 offset : kSamplePoints) {
    const Vec2 point{static_cast<float>(col) + offset.x, static_cast<float>(row) + offset.y};
    const RayResult ray = cast_ray(q, point, rise, window_height);
    // One clear sample point is enough to see the tile, so the best ray counts. Confinement needs
    // all of them, since a ray that left the window could change which one is best.
    sight.budget = std::fmax(sight.budget, ray.budget);
    sight.confined = sight.confined && ray.confined;
  }
  return sight;
}

// Turns a sight into a level from the query's light; splitting this from tile_sight lets light
// change without casting rays again.
float sighted_level(const VisibilityQuery& q, std::uint64_t i, const TileSight& sight) {
  const float u = sight.budget;
  // No budget sees nothing (and a budget of 0 must not let 0/0 through).
  if (!(q.budget > 0.0f) || !(u > 0.0f) || u / q.budget < kMinBudgetShare || !(sight.cone > 0.0f)) return 0.0f;
  const std::uint64_t col = q.x0 + i % q.window_width;
  const std::uint64_t row = q.y0 + i / q.window_width;
  const std::uint64_t index = row * q.light.static_width + col;
  // Static light is indexed by map cell, not window cell, and a cell past its end counts as fully
  // lit.
  float light = index < q.light.static_light.size() ? q.light.static_light[index] : 1.0f;
  if (q.light.dynamic != nullptr && !q.light.dynamic->empty()) {
    if (const auto it = q.light.dynamic->find(TileCoord{col, row}); it != q.light.dynamic->end()) {
      light += it->second.level;
    }
  }
  // Static and dynamic light add up to at most 1: 0.7 and 0.6 give 1, not 1.3.
  light = std::fmin(light, 1.0f);
  const float factor = u > kClearSight ? 1.0f : kMinVisibleLevel + kSightDimming * (kSightDimmingScale * u);
  // A seen tile never drops under kMinVisibleLevel, however dark it is, and 0 is left for unseen
  // ones.
  return std::fmax(sight.cone * light * factor, kMinVisibleLevel);
}

// The row version of sighted_level. The sights must be consecutive tiles of one window row.
// dynamic holds either one light value for each of them or nothing, in which case the query's
// light map is searched tile by tile.
void sighted_levels(const VisibilityQuery& q, std::uint64_t first, std::span<const TileSight> sights,
                    std::span<const float> dynamic, std::span<float> out) {
  const std::size_t count = std::min(sights.size(), out.size());
  const float budget = q.budget;
  if (!(budget > 0.0f)) {
    std::fill_n(out.begin(), count, 0.0f);
    return;
  }
  const std::uint64_t col0 = q.x0 + first % q.window_width;
  const std::uint64_t row = q.y0 + first / q.window_width;
  const std::uint64_t row_start = row * q.light.static_width;
  // With the values already spread the map is not searched, so no light is added twice.
  const bool looked_up = dynamic.size() < count && q.light.dynamic != nullptr && !q.light.dynamic->empty();
  std::size_t k = 0;
#if defined(__SSE2__)
  // Four tiles at a time while their static light lies in the light map and
  // their dynamic light is spread (or there is none): the same operations on
  // four lanes, every case computed and picked.
  const std::uint64_t base = row_start + col0;
  const std::uint64_t light_size = q.light.static_light.size();
  const bool spread = dynamic.size() >= count;
  // The second test keeps base plus count from wrapping around.
  const bool in_map = base < light_size && base <= std::numeric_limits<std::uint64_t>::max() - count;
  if (!looked_up && (spread || dynamic.empty()) && in_map) {
    // Tiles past the end of the light map are left to the loop below, which lights them with 1.
    // With 10 values left for 16 tiles, the lanes do 8, and the loop takes two from the map and
    // six at 1.
    const std::size_t lit = static_cast<std::size_t>(std::min<std::uint64_t>(light_size - base, count));
    const float* const light_at = q.light.static_light.data() + base;
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 budget4 = _mm_set1_ps(budget);
    const __m128 share4 = _mm_set1_ps(kMinBudgetShare);
    const __m128 clear4 = _mm_set1_ps(kClearSight);
    const __m128 floor4 = _mm_set1_ps(kMinVisibleLevel);
    const __m128 dimming4 = _mm_set1_ps(kSightDimming);
    const __m128 scale4 = _mm_set1_ps(kSightDimmingScale);
    for (; k + 4 <= lit; k += 4) {
      // Four sights are three runs of four floats: cone, budget, flag, cone |
      // budget, flag, cone, budget | flag, cone, budget, flag.
      static_assert(sizeof(TileSight) == 3 * sizeof(float) && offsetof(TileSight, cone) == 0 &&
                    offsetof(TileSight, budget) == sizeof(float));
      const auto* const s = reinterpret_cast<const float*>(sights.data() + k);
      const __m128 a = _mm_loadu_ps(s);
      const __m128 b = _mm_loadu_ps(s + 4);
      const __m128 c = _mm_loadu_ps(s + 8);
      const __m128 late_cones = _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 1, 2, 2));     // c2 c2 c3 c3
      const __m128 cone = _mm_shuffle_ps(a, late_cones, _MM_SHUFFLE(2, 0, 3, 0));  // c0 c1 c2 c3
      const __m128 early = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 1, 1));          // u0 u0 u1 u1
      const __m128 late = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 2, 3, 3));           // u2 u2 u3 u3
      const __m128 u = _mm_shuffle_ps(early, late, _MM_SHUFFLE(2, 0, 2, 0));       // u0 u1 u2 u3
      // cmpnlt: not below the share, as a NaN share is.
      const __m128 enough = _mm_cmpnlt_ps(_mm_div_ps(u, budget4), share4);
      const __m128 seen = _mm_and_ps(_mm_and_ps(_mm_cmpgt_ps(u, zero), enough), _mm_cmpgt_ps(cone, zero));
      __m128 light = _mm_loadu_ps(light_at + k);
      if (spread) light = _mm_add_ps(light, _mm_loadu_ps(dynamic.data() + k));
      // min and max hand back their second operand for a NaN lane, as the compares below.
      light = _mm_min_ps(light, one);
      const __m128 dimmed = _mm_add_ps(floor4, _mm_mul_ps(dimming4, _mm_mul_ps(scale4, u)));
      const __m128 clear = _mm_cmpgt_ps(u, clear4);
      const __m128 factor = _mm_or_ps(_mm_and_ps(clear, one), _mm_andnot_ps(clear, dimmed));
      const __m128 level = _mm_max_ps(_mm_mul_ps(_mm_mul_ps(cone, light), factor), floor4);
      // The mask turns unseen lanes to 0 after the floor has been applied; the other way round
      // they would come out as faintly visible.
      _mm_storeu_ps(out.data() + k, _mm_and_ps(seen, level));
    }
  }
#endif
  // Takes the last tiles of the run, or all of them when the lanes could not be used.
  for (; k < count; ++k) {
    const TileSight& sight = sights[k];
    const float u = sight.budget;
    if (!(u > 0.0f) || u / budget < kMinBudgetShare || !(sight.cone > 0.0f)) {
      out[k] = 0.0f;
      continue;
    }
    const std::uint64_t col = col0 + k;
    const std::uint64_t index = row_start + col;
    float light = index < q.light.static_light.size() ? q.light.static_light[index] : 1.0f;
    if (looked_up) {
      if (const auto it = q.light.dynamic->find(TileCoord{col, row}); it != q.light.dynamic->end()) {
        light += it->second.level;
      }
    } else if (k < dynamic.size()) {
      // A cell without dynamic light holds 0 here: adding it changes at most
      // the sign of a zero, which the floor below hides.
      light += dynamic[k];
    }
    // std::fmin and std::fmax as compares, a NaN giving the other operand.
    light = light < 1.0f ? light : 1.0f;
    const float factor = u > kClearSight ? 1.0f : kMinVisibleLevel + kSightDimming * (kSightDimmingScale * u);
    const float level = sight.cone * light * factor;
    out[k] = level > kMinVisibleLevel ? level : kMinVisibleLevel;
  }
}

// The whole path for a single tile, rays included, with nothing kept for the next call.
float tile_visibility(const VisibilityQuery& q, std::uint64_t i) {
  return sighted_level(q, i, tile_sight(q, i));
}

}  // namespace ferrow::game
