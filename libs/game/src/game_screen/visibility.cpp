#include "ferrow/game/game_screen/visibility.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "ferrow/shared/saturating.hpp"

namespace ferrow::game {
namespace {

// The five points of a tile a ray is cast to: its centre, then just inside
// each corner.
constexpr std::array<Vec2, 5> kSamplePoints = {{
    {0.5f, 0.5f},
    {0.001f, 0.001f},
    {0.999f, 0.001f},
    {0.001f, 0.999f},
    {0.999f, 0.999f},
}};

constexpr int kMaxRaySteps = 256;
// A ray this short starts and ends at the viewer.
constexpr float kAtViewer = 0.001f;
// A direction component this small is taken as running along the other axis.
constexpr float kAxisEpsilon = 1e-4f;
constexpr float kNeverCrosses = 3.4028235e38f;
// A tile stands half a level above its floor; a flagged tile under the eye
// is taken at its top instead.
constexpr float kTileMidHeight = 0.5f;
constexpr float kTileTopHeight = 2.5f;
// Raised ground blocks a ray passing less than this above its level.
constexpr float kGroundClearance = 0.2f;
// Open ground thins a ray from this far from the viewer to this far short of the target.
constexpr float kFreeNear = 1.1f;
constexpr float kFreeFar = 0.6f;
constexpr float kCostPerTile = 0.03f;
// Rays that keep less than this share of the budget see nothing.
constexpr float kMinBudgetShare = 0.01f;
// Brightness: tiles seen with little budget left are dimmed towards this floor.
constexpr float kClearSight = 0.25f;
constexpr float kMinVisibleLevel = 0.45f;
constexpr float kSightDimming = 0.55f;
constexpr float kSightDimmingScale = 4.0f;

std::int64_t floor_cell(float v) {
  return saturating_cast<std::int32_t>(std::floor(v));
}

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

namespace {

constexpr std::uint8_t kObstacle = 1;
constexpr std::uint8_t kTagged = 2;
// No obstacle and no raised ground: a ray pays only the open-ground cost here.
constexpr std::uint8_t kOpenGround = 4;
// An upper bound on a ray's open-ground cost relative to its length, rounding included.
constexpr float kOpenCostMargin = 1.01f;
constexpr float kOpenCostSlack = 1e-3f;

SightGrid::Cell grid_cell(const TileSample& sample) {
  SightGrid::Cell cell;
  cell.level = static_cast<float>(sample.tile.level);
  if (sample.tile.tag != 0) cell.flags |= kTagged;
  if (const std::optional<VisionObstacle> obstacle = tile_vision_params(sample.overlay, sample.tile)) {
    cell.flags |= kObstacle;
    cell.top = cell.level + obstacle->height;
    cell.opacity = obstacle->opacity;
  } else if (!(cell.level > 0.0f)) {
    cell.flags |= kOpenGround;
  }
  return cell;
}

// std::fmin and std::fmax for operands that are never NaN, as plain compares
// the compiler keeps inline; they pick the same value.
float min_of(float a, float b) {
  return b < a ? b : a;
}
float max_of(float a, float b) {
  return a < b ? b : a;
}

// Whether the level a ray keeps settles the tile's level: seen clearly, and
// with enough of the budget left.
bool settles_level(float kept, float budget) {
  return kept > kClearSight && !(kept / budget < kMinBudgetShare);
}

}  // namespace

void SightGrid::build(const VisibilityQuery& q, std::span<const TileSample> window) {
  width_ = q.window_width;
  height_ = window.size() == q.window_width * q.window_height ? q.window_height : 0;
  cells_.resize(static_cast<std::size_t>(width_ * height_));
  closed_sums_.assign(static_cast<std::size_t>((width_ + 1) * (height_ + 1)), 0);
  const std::uint64_t stride = width_ + 1;
  for (std::uint64_t row = 0; row < height_; ++row) {
    std::uint32_t in_row = 0;
    for (std::uint64_t col = 0; col < width_; ++col) {
      const std::size_t i = static_cast<std::size_t>(row * width_ + col);
      cells_[i] = grid_cell(window[i]);
      in_row += (cells_[i].flags & kOpenGround) != 0 ? 0u : 1u;
      closed_sums_[(row + 1) * stride + col + 1] = closed_sums_[row * stride + col + 1] + in_row;
    }
  }
}

SightGrid::Cell SightGrid::cell_at(const VisibilityQuery& q, std::uint64_t col, std::uint64_t row) const {
  if (col >= q.x0 && col - q.x0 < width_ && row >= q.y0 && row - q.y0 < height_) {
    return cells_[static_cast<std::size_t>((row - q.y0) * width_ + (col - q.x0))];
  }
  return grid_cell(map_tile_at(q.tiles, col, row));
}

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
    return (cells_[static_cast<std::size_t>(y * width_ + x)].flags & kOpenGround) != 0 ? 0u : 1u;
  };
  return closed == closed_at(vcol, vrow) + closed_at(col, row);
}

// The same steps, in the same order and on the same floats, as `cast_ray`;
// only the cells come from the grid.
SightGrid::Ray SightGrid::cast(const VisibilityQuery& q, Vec2 target, float rise) const {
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
    if (cx == tcx && cy == tcy) return {std::fmax(budget - spent, 0.0f), confined};

    const float dist = t * len;
    const auto col = std::min(static_cast<std::uint64_t>(cx), q.map_width - 1);
    const auto row = std::min(static_cast<std::uint64_t>(cy), q.map_height - 1);
    // The grid is the query's window (`sight` casts only then).
    const std::uint64_t gx = col - q.x0;
    const std::uint64_t gy = row - q.y0;
    const bool in_grid = gx < width_ && gy < height_;
    confined = confined && in_grid && static_cast<std::uint64_t>(cx) == col && static_cast<std::uint64_t>(cy) == row;
    const Cell cell = in_grid ? cells_[static_cast<std::size_t>(gy * width_ + gx)] : cell_at(q, col, row);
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

TileSight SightGrid::sight(const VisibilityQuery& q, std::uint64_t i) const {
  // The grid casts for a finite viewer over the window it was built from; the
  // plain test covers everything else.
  const bool grid_is_window = width_ == q.window_width && height_ == q.window_height;
  if (!grid_is_window || !std::isfinite(q.viewer.x) || !std::isfinite(q.viewer.y)) return tile_sight(q, i);
  TileSight sight;
  sight.cone = tile_cone(q, i);
  if (!(sight.cone > 0.0f)) return {};
  const std::uint64_t col = q.x0 + i % q.window_width;
  const std::uint64_t row = q.y0 + i / q.window_width;
  const Cell target = cell_at(q, col, row);
  float height = target.level + kTileMidHeight;
  if ((target.flags & kTagged) != 0 && target.level + kTileTopHeight < q.eye_height) {
    height = target.level + kTileTopHeight;
  }
  const float rise = height - q.eye_height;

  // A centre ray over open ground only spends at most its length's worth of
  // the open-ground cost: when even that leaves the tile clearly seen, its
  // level is settled without casting.
  const std::int64_t vcx = floor_cell(q.viewer.x);
  const std::int64_t vcy = floor_cell(q.viewer.y);
  const bool viewer_in_grid = std::isfinite(q.viewer.x) && std::isfinite(q.viewer.y) && vcx >= 0 && vcy >= 0 &&
                              static_cast<std::uint64_t>(vcx) >= q.x0 &&
                              static_cast<std::uint64_t>(vcx) - q.x0 < width_ &&
                              static_cast<std::uint64_t>(vcy) >= q.y0 &&
                              static_cast<std::uint64_t>(vcy) - q.y0 < height_ && i < width_ * height_;
  if (viewer_in_grid) {
    const auto vcol = static_cast<std::uint64_t>(vcx);
    const auto vrow = static_cast<std::uint64_t>(vcy);
    if (vcol != col || vrow != row) {
      const float ox = static_cast<float>(col) + 0.5f - q.viewer.x;
      const float oy = static_cast<float>(row) + 0.5f - q.viewer.y;
      const float kept = q.budget - (std::sqrt(ox * ox + oy * oy) * kCostPerTile * kOpenCostMargin + kOpenCostSlack);
      if (settles_level(kept, q.budget) && open_between(vcol - q.x0, vrow - q.y0, col - q.x0, row - q.y0)) {
        sight.budget = kept;
        return sight;
      }
    }
  }

  for (const Vec2 offset : kSamplePoints) {
    const Vec2 point{static_cast<float>(col) + offset.x, static_cast<float>(row) + offset.y};
    const Ray ray = cast(q, point, rise);
    sight.budget = std::fmax(sight.budget, ray.budget);
    sight.confined = sight.confined && ray.confined;
    if (settles_level(sight.budget, q.budget)) break;
  }
  return sight;
}

}  // namespace ferrow::game
