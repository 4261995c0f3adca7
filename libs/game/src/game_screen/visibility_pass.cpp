#include "ferrow/game/game_screen/visibility_pass.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "ferrow/shared/saturating.hpp"

namespace ferrow::game {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHalfPi = 1.57079633f;
// The near circle seen all round, and the width of its rim.
constexpr float kNearRadius = 5.0f;
constexpr float kNearFade = 1.0f;
// The widest cone below all round, and the share of it seen fully.
constexpr float kMaxConeAngle = 0.9599f;
constexpr float kInnerConeShare = 0.7f;
constexpr float kAllRoundCos = -1.0f;
constexpr float kRangeFadeShare = 0.75f;
// The eye is this far above the floor of its tile.
constexpr float kEyeAboveFloor = 0.8f;

std::int64_t floor_cell(float v) {
  return saturating_cast<std::int32_t>(std::floor(v));
}
std::int64_t ceil_cell(float v) {
  return saturating_cast<std::int32_t>(std::ceil(v));
}

std::uint32_t bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

// The window's first and one-past-last cell along one axis of `size` cells.
std::pair<std::int64_t, std::int64_t> window_span(float eye, float range, std::uint64_t size) {
  const auto limit = static_cast<std::int64_t>(std::min<std::uint64_t>(size, INT32_MAX));
  return {std::max<std::int64_t>(floor_cell(eye - range), 0), std::min(ceil_cell(eye + range), limit)};
}

}  // namespace

float clamped_view_range(float fov_range) {
  if (!(fov_range > 0.0f)) return 0.0f;
  return std::fmin(fov_range, kMaxViewRange);
}

VisibilityQuery make_visibility_query(const VisionInputs& in) {
  VisibilityQuery q;
  const float r = clamped_view_range(in.fov_range);
  const std::uint64_t map_width = in.tiles.tiles.width();
  const std::uint64_t map_height = in.tiles.tiles.height();
  const auto [xa, xb] = window_span(in.eye.x, r, map_width);
  const auto [ya, yb] = window_span(in.eye.y, r, map_height);
  if (xb > xa && yb > ya) {
    q.x0 = static_cast<std::uint64_t>(xa);
    q.y0 = static_cast<std::uint64_t>(ya);
    q.window_width = static_cast<std::uint64_t>(xb - xa);
    q.window_height = static_cast<std::uint64_t>(yb - ya);
  } else {
    q.window_height = 0;
  }
  q.tiles = in.tiles;
  q.light = in.light;
  q.viewer = in.eye;
  q.facing = Vec2{std::cos(in.facing_angle), std::sin(in.facing_angle)};

  q.cone.near_radius = std::fmin(r, kNearRadius);
  q.cone.near_fade = std::fmin(r, kNearFade);
  if (in.fov_angle >= kPi) {
    q.cone.outer_cos = kAllRoundCos;
    q.cone.inner_cos = kAllRoundCos;
  } else {
    const float t = std::clamp(in.fov_angle / kHalfPi, 0.0f, 1.0f) * kMaxConeAngle;
    q.cone.outer_cos = std::cos(t);
    q.cone.inner_cos = std::cos(kInnerConeShare * t);
  }
  q.cone.range = r;
  q.cone.range_fade_start = kRangeFadeShare * r;

  q.map_width = map_width;
  q.map_height = map_height;
  const std::int64_t ex = floor_cell(in.eye.x);
  const std::int64_t ey = floor_cell(in.eye.y);
  q.eye_height = kEyeAboveFloor;
  if (std::isfinite(in.eye.x) && std::isfinite(in.eye.y) && in.tiles.tiles.contains_signed(ex, ey)) {
    q.eye_height += static_cast<float>(in.tiles.tiles.at_signed(ex, ey).level);
  }
  q.view_radius = r;
  q.budget = in.budget;
  return q;
}

VisibilityPass::Key VisibilityPass::key_of(const VisibilityQuery& q) {
  Key key;
  key.x0 = q.x0;
  key.y0 = q.y0;
  key.width = q.window_width;
  key.height = q.window_height;
  key.map_width = q.map_width;
  key.map_height = q.map_height;
  key.floats = {bits(q.viewer.x),          bits(q.viewer.y),         bits(q.facing.x),
                bits(q.facing.y),          bits(q.cone.near_radius), bits(q.cone.near_fade),
                bits(q.cone.outer_cos),    bits(q.cone.inner_cos),   bits(q.cone.range),
                bits(q.cone.range_fade_start), bits(q.eye_height),   bits(q.view_radius),
                bits(q.budget)};
  return key;
}

bool VisibilityPass::same_tiles(const VisibilityQuery& q) {
  const std::uint64_t count = q.window_width * q.window_height;
  const bool same_size = window_.size() == count;
  if (!same_size) window_.resize(static_cast<std::size_t>(count));
  bool same = same_size;
  const TileGrid& tiles = q.tiles.tiles;
  // Without door overrides or an overlay, a window row inside the map is a
  // run of the map's tiles as they stand (what `map_tile_at` gives there).
  const bool plain = (q.tiles.doors == nullptr || q.tiles.doors->empty()) && q.tiles.overlay == nullptr &&
                     q.x0 + q.window_width <= tiles.width();
  std::size_t i = 0;
  for (std::uint64_t row = 0; row < q.window_height; ++row) {
    const std::uint64_t y = q.y0 + row;
    if (plain && y < tiles.height()) {
      const Tile* const run = &tiles.at(q.x0, y);
      for (std::uint64_t col = 0; col < q.window_width; ++col, ++i) {
        TileSample& kept = window_[i];
        if (same && kept.tile == run[col] && kept.overlay == 0.0f) continue;
        same = false;
        kept = TileSample{0.0f, run[col]};
      }
      continue;
    }
    for (std::uint64_t col = 0; col < q.window_width; ++col, ++i) {
      const TileSample sample = map_tile_at(q.tiles, q.x0 + col, y);
      if (same && window_[i] == sample) continue;
      same = false;
      window_[i] = sample;
    }
  }
  return same;
}

void VisibilityPass::cast_all(const VisibilityQuery& q, const session::ParallelRunner* runner) {
  const std::uint64_t count = q.window_width * q.window_height;
  sights_.resize(static_cast<std::size_t>(count));
  if (runner == nullptr) {
    cones_.resize(static_cast<std::size_t>(q.window_width));
    for (std::uint64_t first = 0; first < count; first += q.window_width) {
      tile_cones(q, first, cones_);
      grid_.sight_row(q, first, cones_, std::span(sights_).subspan(static_cast<std::size_t>(first), cones_.size()));
    }
    return;
  }
  // The pool gives back one float per tile: the budget, negated (as -0 for
  // none) when the tile's rays left the window. The cone is cheap and is
  // weighed here.
  const std::vector<float> budgets = runner->map_range_f32(0, count, [&q, &grid = grid_](std::uint64_t i) {
    const TileSight sight = grid.sight(q, i);
    return sight.confined ? sight.budget : -sight.budget;
  });
  for (std::uint64_t i = 0; i < count; ++i) {
    const float b = i < budgets.size() ? budgets[i] : 0.0f;
    TileSight& sight = sights_[i];
    sight.cone = tile_cone(q, i);
    sight.confined = !std::signbit(b);
    sight.budget = sight.cone > 0.0f ? std::fabs(b) : 0.0f;
  }
}

std::span<const VisibleTile> VisibilityPass::run(const VisionInputs& inputs,
                                                 const session::ParallelRunner* runner) {
  const VisibilityQuery q = make_visibility_query(inputs);
  const Key key = key_of(q);
  const bool tiles_same = same_tiles(q);
  if (!valid_ || !tiles_same) grid_.build(q, window_);
  reused_ = valid_ && key == key_ && tiles_same;
  key_ = key;
  valid_ = true;

  const std::uint64_t count = q.window_width * q.window_height;
  if (reused_) {
    for (std::uint64_t i = 0; i < count; ++i) {
      if (!sights_[i].confined) sights_[i] = grid_.sight(q, i);
    }
  } else {
    cast_all(q, runner);
  }

  visible_.clear();
  spread_dynamic_light(q);
  const std::size_t width = static_cast<std::size_t>(q.window_width);
  levels_.resize(width);
  const std::span<const float> dynamic(dynamic_);
  for (std::uint64_t first = 0; first < count; first += width) {
    const auto at = static_cast<std::size_t>(first);
    sighted_levels(q, first, std::span<const TileSight>(sights_).subspan(at, width),
                   dynamic.empty() ? dynamic : dynamic.subspan(at, width), levels_);
    const std::uint64_t row = q.y0 + first / width;
    for (std::size_t k = 0; k < width; ++k) {
      if (levels_[k] > 0.0f) visible_.push_back({q.x0 + k, row, levels_[k]});
    }
  }
  return visible_;
}

void VisibilityPass::spread_dynamic_light(const VisibilityQuery& q) {
  dynamic_.clear();
  const DynamicLights* lights = q.light.dynamic;
  const std::uint64_t count = q.window_width * q.window_height;
  // Spreading the map over the window costs a visit per light cell, looking
  // each seen tile up a search per tile: the map is spread when it is smaller.
  if (lights == nullptr || lights->empty() || lights->size() > count) return;
  dynamic_.assign(static_cast<std::size_t>(count), 0.0f);
  for (const auto& [cell, light] : *lights) {
    if (cell.x < q.x0 || cell.y < q.y0) continue;
    const std::uint64_t col = cell.x - q.x0;
    const std::uint64_t row = cell.y - q.y0;
    if (col < q.window_width && row < q.window_height) dynamic_[row * q.window_width + col] = light.level;
  }
}

void VisibilityPass::reset() {
  valid_ = false;
  reused_ = false;
  window_.clear();
  sights_.clear();
  visible_.clear();
}

}  // namespace ferrow::game
