#include "ferrow/game/game_screen/visibility_pass.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "ferrow/shared/saturating.hpp"

#include "angles.hpp"
#include "game_screen/cell_rounding.hpp"

namespace ferrow::game {
namespace {

using angles::kPi;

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
// Below this a coordinate and the rounding of distances between tile centres
// and the viewer stay small next to a tile.
constexpr float kSmallCoordinate = 4194304.0f;
constexpr std::uint64_t kSmallCells = 4194304;
// The tiles a row's weights and levels are worked out for at once.
constexpr std::size_t kRowLanes = 4;

std::uint32_t bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

// The window's first and one-past-last cell along one axis of `size` cells.
std::pair<std::int64_t, std::int64_t> window_span(float eye, float range, std::uint64_t size) {
  const auto limit = static_cast<std::int64_t>(std::min<std::uint64_t>(size, INT32_MAX));
  return {std::max<std::int64_t>(cell_rounding::floor_cell(eye - range), 0),
          std::min(cell_rounding::ceil_cell(eye + range), limit)};
}

// Writes the seen tiles (level above 0) of a row's `levels`, the first at
// column `x`, to `out` from `seen` on; gives the count after them.
std::size_t keep_seen(std::span<const float> levels, std::uint64_t x, std::uint64_t y, VisibleTile* out,
                      std::size_t seen) {
  std::size_t k = 0;
#if defined(__SSE2__)
  // Four at a time: most runs of four tiles are all seen or all unseen.
  const __m128 zero = _mm_setzero_ps();
  for (; k + 4 <= levels.size(); k += 4) {
    const int mask = _mm_movemask_ps(_mm_cmpgt_ps(_mm_loadu_ps(levels.data() + k), zero));
    if (mask == 0) continue;
    if (mask == 0xf) {
      out[seen] = {x + k, y, levels[k]};
      out[seen + 1] = {x + k + 1, y, levels[k + 1]};
      out[seen + 2] = {x + k + 2, y, levels[k + 2]};
      out[seen + 3] = {x + k + 3, y, levels[k + 3]};
      seen += 4;
      continue;
    }
    for (std::size_t j = 0; j < 4; ++j) {
      if ((mask >> j & 1) != 0) out[seen++] = {x + k + j, y, levels[k + j]};
    }
  }
#endif
  for (; k < levels.size(); ++k) {
    if (levels[k] > 0.0f) out[seen++] = {x + k, y, levels[k]};
  }
  return seen;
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
  const std::int64_t ex = cell_rounding::floor_cell(in.eye.x);
  const std::int64_t ey = cell_rounding::floor_cell(in.eye.y);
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

bool VisibilityPass::refresh_window(const VisibilityQuery& q) {
  const auto width = static_cast<std::size_t>(q.window_width);
  const auto count = static_cast<std::size_t>(q.window_width * q.window_height);
  bool same = tiles_.size() == count;
  if (!same) tiles_.resize(count);
  const TileGrid& map = q.tiles.tiles;
  // The window lies inside the map (it is cut to it): each of its rows is a
  // run of the map's tiles, compared and copied byte for byte. Equal bytes are
  // equal tiles; a tile rewritten to the same value with other padding only
  // costs a rebuild.
  const bool inside = q.x0 + q.window_width <= map.width() && q.y0 + q.window_height <= map.height();
  for (std::size_t row = 0; row < static_cast<std::size_t>(q.window_height); ++row) {
    Tile* const kept = tiles_.data() + row * width;
    const std::uint64_t y = q.y0 + row;
    if (inside) {
      const Tile* const run = &map.at(q.x0, y);
      if (same && std::memcmp(kept, run, width * sizeof(Tile)) == 0) continue;
      same = false;
      std::memcpy(kept, run, width * sizeof(Tile));
      continue;
    }
    for (std::size_t col = 0; col < width; ++col) {
      const std::uint64_t x = q.x0 + col;
      const Tile tile = map.contains(x, y) ? map.at(x, y) : Tile{};
      if (same && kept[col] == tile) continue;
      same = false;
      kept[col] = tile;
    }
  }
  gather_doors(q);
  same = same && fresh_doors_ == doors_;
  doors_.swap(fresh_doors_);
  gather_overlay(q);
  same = same && fresh_overlay_.size() == overlay_.size() &&
         (overlay_.empty() ||
          std::memcmp(fresh_overlay_.data(), overlay_.data(), overlay_.size() * sizeof(float)) == 0);
  overlay_.swap(fresh_overlay_);
  return same;
}

void VisibilityPass::gather_doors(const VisibilityQuery& q) {
  fresh_doors_.clear();
  const TileOverrides* doors = q.tiles.doors;
  if (doors == nullptr || doors->empty()) return;
  // As `map_tile_at`: an override counts on a door tile of the map.
  const std::uint64_t count = q.window_width * q.window_height;
  if (doors->size() <= count) {
    for (const auto& [cell, open] : *doors) {
      if (cell.x < q.x0 || cell.y < q.y0) continue;
      const std::uint64_t col = cell.x - q.x0;
      const std::uint64_t row = cell.y - q.y0;
      if (col >= q.window_width || row >= q.window_height) continue;
      const std::uint64_t tile = row * q.window_width + col;
      if (is_door(tiles_[static_cast<std::size_t>(tile)])) fresh_doors_.push_back({tile, open});
    }
    std::sort(fresh_doors_.begin(), fresh_doors_.end(),
              [](const DoorState& a, const DoorState& b) { return a.tile < b.tile; });
    return;
  }
  for (std::uint64_t tile = 0; tile < count; ++tile) {
    if (!is_door(tiles_[static_cast<std::size_t>(tile)])) continue;
    const TileCoord cell{q.x0 + tile % q.window_width, q.y0 + tile / q.window_width};
    if (const auto it = doors->find(cell); it != doors->end()) fresh_doors_.push_back({tile, it->second});
  }
}

void VisibilityPass::gather_overlay(const VisibilityQuery& q) {
  fresh_overlay_.clear();
  const LightGrid* overlay = q.tiles.overlay;
  if (overlay == nullptr) return;
  const auto width = static_cast<std::size_t>(q.window_width);
  fresh_overlay_.assign(static_cast<std::size_t>(q.window_width * q.window_height), 0.0f);
  const std::uint64_t values = overlay->values.size();
  for (std::size_t row = 0; row < static_cast<std::size_t>(q.window_height); ++row) {
    const std::uint64_t y = q.y0 + row;
    if (y >= overlay->height) break;
    // As `map_tile_at`: a value the overlay holds, 0 past its width or its values.
    float* const out = fresh_overlay_.data() + row * width;
    const std::uint64_t start = y * overlay->width + q.x0;
    for (std::size_t col = 0; col < width; ++col) {
      if (q.x0 + col >= overlay->width || start + col >= values) break;
      out[col] = overlay->values[static_cast<std::size_t>(start + col)];
    }
  }
}

void VisibilityPass::build_grid(const VisibilityQuery& q) {
  if (doors_.empty()) {
    grid_.build(q, tiles_, overlay_);
    return;
  }
  opened_ = tiles_;
  for (const DoorState& door : doors_) {
    opened_[static_cast<std::size_t>(door.tile)].door.open = door.open ? 1 : 0;
  }
  grid_.build(q, opened_, overlay_);
}

void VisibilityPass::find_spans(const VisibilityQuery& q) {
  const auto width = static_cast<std::size_t>(q.window_width);
  spans_.assign(static_cast<std::size_t>(q.window_height), RowSpan{0, width});
  // A tile whose centre lies farther from the viewer than the view radius has
  // cone weight 0. Each row's tiles within sqrt(radius^2 + 1) of the viewer
  // are found in double; those past it lie at least 1 / (2 radius + 1) beyond
  // the radius, far more than the rounding of the float distance the weight is
  // taken from (a few millionths of a tile while the coordinates stay small:
  // the window holds the eye's tiles within the radius, cut to the map).
  const float radius = q.view_radius;
  const bool small = std::isfinite(q.viewer.x) && std::isfinite(q.viewer.y) &&
                     std::fabs(q.viewer.x) < kSmallCoordinate && std::fabs(q.viewer.y) < kSmallCoordinate &&
                     radius >= 0.0f && radius <= kMaxViewRange && q.x0 + q.window_width < kSmallCells &&
                     q.y0 + q.window_height < kSmallCells;
  if (!small) return;
  const double r = radius;
  const double reach = r * r + 1.0;
  const double vx = static_cast<double>(q.viewer.x) - 0.5;
  for (std::size_t row = 0; row < spans_.size(); ++row) {
    const double oy = static_cast<double>(q.y0 + row) + 0.5 - static_cast<double>(q.viewer.y);
    const double room = reach - oy * oy;
    RowSpan& span = spans_[row];
    if (room < 0.0) {
      span = {};
      continue;
    }
    const double half = std::sqrt(room);
    const double first = std::ceil(vx - half) - static_cast<double>(q.x0);
    const double last = std::floor(vx + half) - static_cast<double>(q.x0);
    span.begin = first > 0.0 ? static_cast<std::size_t>(first) : 0;
    span.end = last >= 0.0 ? std::min(static_cast<std::size_t>(last) + 1, width) : 0;
    if (span.begin >= span.end) {
      span = {};
      continue;
    }
    // A whole number of four-tile runs where the window has room: the cone
    // weights of the tiles added are 0, and cheaper in a run than one by one.
    const std::size_t pad = (kRowLanes - (span.end - span.begin) % kRowLanes) % kRowLanes;
    const std::size_t after = std::min(pad, width - span.end);
    span.end += after;
    span.begin -= std::min(pad - after, span.begin);
  }
}

void VisibilityPass::cast_all(const VisibilityQuery& q, const session::ParallelRunner* runner) {
  const std::uint64_t count = q.window_width * q.window_height;
  sights_.resize(static_cast<std::size_t>(count));
  const auto width = static_cast<std::size_t>(q.window_width);
  if (runner == nullptr) {
    cones_.resize(width);
    grid_.defer_rows();
    for (std::size_t row = 0; row < spans_.size(); ++row) {
      const RowSpan span = spans_[row];
      const std::size_t first = row * width + span.begin;
      const std::span<float> cones = std::span(cones_).first(span.end - span.begin);
      tile_cones(q, first, cones);
      grid_.sight_row(q, first, cones, std::span(sights_).subspan(first, cones.size()));
    }
    grid_.finish_rows(q);
    return;
  }
  // The pool gives back one float per tile of the rows' spans: the budget,
  // negated (as -0 for none) when the tile's rays left the window. The cones
  // are weighed a row at a time beforehand.
  pooled_.clear();
  pooled_cones_.clear();
  for (std::size_t row = 0; row < spans_.size(); ++row) {
    const RowSpan span = spans_[row];
    for (std::size_t col = span.begin; col < span.end; ++col) pooled_.push_back(row * width + col);
    pooled_cones_.resize(pooled_.size());
    tile_cones(q, row * width + span.begin,
               std::span(pooled_cones_).subspan(pooled_cones_.size() - (span.end - span.begin)));
  }
  grid_.prepare(q);
  const std::vector<float> budgets = runner->map_range_f32(
      0, pooled_.size(), [&q, &grid = grid_, &tiles = pooled_, &cones = pooled_cones_](std::uint64_t k) {
        const auto at = static_cast<std::size_t>(k);
        const TileSight sight = grid.sight(q, tiles[at], cones[at]);
        return sight.confined ? sight.budget : -sight.budget;
      });
  for (std::size_t k = 0; k < pooled_.size(); ++k) {
    const std::uint64_t i = pooled_[k];
    const float b = k < budgets.size() ? budgets[k] : 0.0f;
    TileSight& sight = sights_[static_cast<std::size_t>(i)];
    sight.cone = pooled_cones_[k];
    sight.confined = !std::signbit(b);
    sight.budget = sight.cone > 0.0f ? std::fabs(b) : 0.0f;
  }
}

std::span<const VisibleTile> VisibilityPass::run(const VisionInputs& inputs,
                                                 const session::ParallelRunner* runner) {
  const VisibilityQuery q = make_visibility_query(inputs);
  const Key key = key_of(q);
  const bool tiles_same = refresh_window(q);
  if (!valid_ || !tiles_same) build_grid(q);
  reused_ = valid_ && key == key_ && tiles_same;
  key_ = key;
  valid_ = true;
  find_spans(q);

  const std::size_t width = static_cast<std::size_t>(q.window_width);
  if (reused_) {
    for (std::size_t row = 0; row < spans_.size(); ++row) {
      for (std::size_t i = row * width + spans_[row].begin; i < row * width + spans_[row].end; ++i) {
        // The kept cone weight is the tile's: the query is the same.
        if (!sights_[i].confined) sights_[i] = grid_.sight(q, i, sights_[i].cone);
      }
    }
  } else {
    cast_all(q, runner);
  }

  spread_dynamic_light(q);
  levels_.resize(width);
  std::size_t seen_most = 0;
  for (const RowSpan& span : spans_) seen_most += span.end - span.begin;
  if (visible_.size() < seen_most) visible_.resize(seen_most);
  VisibleTile* const out = visible_.data();
  std::size_t seen = 0;
  const std::span<const float> dynamic(dynamic_);
  for (std::size_t row = 0; row < spans_.size(); ++row) {
    const RowSpan span = spans_[row];
    const std::size_t first = row * width + span.begin;
    const std::size_t n = span.end - span.begin;
    const std::span<float> levels = std::span(levels_).first(n);
    sighted_levels(q, first, std::span<const TileSight>(sights_).subspan(first, n),
                   dynamic.empty() ? dynamic : dynamic.subspan(first, n), levels);
    seen = keep_seen(levels, q.x0 + span.begin, q.y0 + row, out, seen);
  }
  visible_count_ = seen;
  return visible();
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
  tiles_.clear();
  doors_.clear();
  overlay_.clear();
  sights_.clear();
  visible_count_ = 0;
}

}  // namespace ferrow::game
