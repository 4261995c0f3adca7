#include "ferrow/game/game_screen/visibility.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

#include "game_screen/sight_rules.hpp"

namespace ferrow::game {
using namespace sight_rules;
namespace {

// Whether the cells of the window hold (cx, cy).
bool in_window(const VisibilityQuery& q, std::int64_t cx, std::int64_t cy, std::uint64_t window_height) {
  if (cx < 0 || cy < 0) return false;
  const auto x = static_cast<std::uint64_t>(cx);
  const auto y = static_cast<std::uint64_t>(cy);
  return x >= q.x0 && x - q.x0 < q.window_width && y >= q.y0 && y - q.y0 < window_height;
}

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
  if (len < kAtViewer) return {budget, true};
  const std::int64_t vcx = floor_cell(q.viewer.x);
  const std::int64_t vcy = floor_cell(q.viewer.y);
  const std::int64_t tcx = floor_cell(target.x);
  const std::int64_t tcy = floor_cell(target.y);
  if (tcx == vcx && tcy == vcy) return {budget, true};

  const std::int64_t step_x = dx >= 0.0f ? 1 : -1;
  const std::int64_t step_y = dy >= 0.0f ? 1 : -1;
  float t_max_x = kNeverCrosses;
  float t_delta_x = kNeverCrosses;
  if (std::fabs(dx) > kAxisEpsilon) {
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
    if (cx < 0 || cy < 0) return {0.0f, confined};
    if (cx == tcx && cy == tcy) return remaining();

    const float dist = t * len;
    const auto col = std::min(static_cast<std::uint64_t>(cx), q.map_width - 1);
    const auto row = std::min(static_cast<std::uint64_t>(cy), q.map_height - 1);
    confined = confined && in_window(q, static_cast<std::int64_t>(col), static_cast<std::int64_t>(row),
                                     window_height) &&
               static_cast<std::uint64_t>(cx) == col && static_cast<std::uint64_t>(cy) == row;
    const TileSample cell = map_tile_at(q.tiles, col, row);
    const std::optional<VisionObstacle> obstacle = tile_vision_params(cell.overlay, cell.tile);
    const auto level = static_cast<float>(cell.tile.level);
    const float h = q.eye_height + std::fmin(dist / len, 1.0f) * rise;
    const bool above_ray = obstacle.has_value() && level + obstacle->height >= h;
    const bool ground_blocks = level > 0.0f && level - kGroundClearance > h;
    const bool opaque = above_ray && obstacle->opacity >= 1.0f;
    const bool open_path = dist >= kFreeNear && len - dist >= kFreeFar;
    if (!(opaque || ground_blocks || open_path)) continue;

    const float exit = std::fmin(len, std::fmin(t_max_x, t_max_y) * len);
    const float base = (exit - dist) * kCostPerTile;
    float block = 0.0f;
    if (ground_blocks) {
      block = 1.0f;
    } else if (above_ray && (level >= 0.0f || h >= level)) {
      block = obstacle->opacity;
    }
    spent += std::fmax(base, block);
    if (spent >= budget) return {0.0f, confined};
  }
  return remaining();
}

}  // namespace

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
    if (index < view.overlay->values.size()) sample.overlay = view.overlay->values[index];
  }
  return sample;
}

float tile_cone(const VisibilityQuery& q, std::uint64_t i) {
  const std::uint64_t col = q.x0 + i % q.window_width;
  const std::uint64_t row = q.y0 + i / q.window_width;
  const Vec2 centre{static_cast<float>(col) + 0.5f, static_cast<float>(row) + 0.5f};
  const float ox = centre.x - q.viewer.x;
  const float oy = centre.y - q.viewer.y;
  const float distance = std::sqrt(ox * ox + oy * oy);
  if (distance > q.view_radius) return 0.0f;
  return vision_cone_falloff(q.cone, centre, q.viewer, q.facing, distance);
}

TileSight tile_sight(const VisibilityQuery& q, std::uint64_t i) {
  TileSight sight;
  sight.cone = tile_cone(q, i);
  if (!(sight.cone > 0.0f)) return {};
  const std::uint64_t col = q.x0 + i % q.window_width;
  const std::uint64_t row = q.y0 + i / q.window_width;

  const Tile target = map_tile_at(q.tiles, col, row).tile;
  const auto level = static_cast<float>(target.level);
  float height = level + kTileMidHeight;
  if (target.tag != 0 && level + kTileTopHeight < q.eye_height) height = level + kTileTopHeight;
  const float rise = height - q.eye_height;

  const std::uint64_t window_height = q.window_height;
  for (const Vec2 offset : kSamplePoints) {
    const Vec2 point{static_cast<float>(col) + offset.x, static_cast<float>(row) + offset.y};
    const RayResult ray = cast_ray(q, point, rise, window_height);
    sight.budget = std::fmax(sight.budget, ray.budget);
    sight.confined = sight.confined && ray.confined;
  }
  return sight;
}

float sighted_level(const VisibilityQuery& q, std::uint64_t i, const TileSight& sight) {
  const float u = sight.budget;
  // No budget sees nothing (and a budget of 0 must not let 0/0 through).
  if (!(q.budget > 0.0f) || !(u > 0.0f) || u / q.budget < kMinBudgetShare || !(sight.cone > 0.0f)) return 0.0f;
  const std::uint64_t col = q.x0 + i % q.window_width;
  const std::uint64_t row = q.y0 + i / q.window_width;
  const std::uint64_t index = row * q.light.static_width + col;
  float light = index < q.light.static_light.size() ? q.light.static_light[index] : 1.0f;
  if (q.light.dynamic != nullptr && !q.light.dynamic->empty()) {
    if (const auto it = q.light.dynamic->find(TileCoord{col, row}); it != q.light.dynamic->end()) {
      light += it->second.level;
    }
  }
  light = std::fmin(light, 1.0f);
  const float factor = u > kClearSight ? 1.0f : kMinVisibleLevel + kSightDimming * (kSightDimmingScale * u);
  return std::fmax(sight.cone * light * factor, kMinVisibleLevel);
}

float tile_visibility(const VisibilityQuery& q, std::uint64_t i) {
  return sighted_level(q, i, tile_sight(q, i));
}

}  // namespace ferrow::game
