#include "ferrow/shared/visibility.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cell_math.hpp"

namespace ferrow {
namespace {

using detail::ceil_cell;
using detail::floor_cell;
using detail::last_cell;

// Kinds the grid ray passes (a door decides by its flag's lowest bit).
constexpr VolumeSet kSeeThroughKinds{0, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 16, 22, 23, 24, 25};

// A ray examines at most this many cells before it counts as arrived.
constexpr int kMaxRaySteps = 256;
// Closer than this to a cell's centre, the origin sees the cell.
constexpr float kSameSpot = 0.001f;
// Ray components this small do not move along their axis.
constexpr float kTinyComponent = 0.0001f;

// How one axis of the ray crosses cell boundaries.
struct RayAxis {
  std::int64_t step;
  float t_max;
  float t_delta;
};

RayAxis ray_axis(std::int64_t cell, float origin, float component) {
  const std::int64_t step = component >= 0.0f ? 1 : -1;
  if (std::fabs(component) > kTinyComponent) {
    const float boundary = static_cast<float>(step > 0 ? cell + 1 : cell);
    return {step, (boundary - origin) / component, std::fabs(1.0f / component)};
  }
  constexpr float kNever = std::numeric_limits<float>::max();
  return {step, kNever, kNever};
}

class VisibilityScan {
 public:
  VisibilityScan(const MapData& map, const TileOverrides* overrides, Vec2 origin)
      : grid_(map),
        overrides_(overrides != nullptr && !overrides->empty() ? overrides : nullptr),
        origin_(origin),
        origin_x_(floor_cell(origin.x)),
        origin_y_(floor_cell(origin.y)) {}

  // The override of a cell, when one is given.
  std::optional<bool> override_of(std::int64_t x, std::int64_t y) const {
    if (overrides_ == nullptr) return std::nullopt;
    const auto it = overrides_->find(TileCoord{static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y)});
    if (it == overrides_->end()) return std::nullopt;
    return it->second;
  }

  bool passes(std::int64_t x, std::int64_t y) const {
    if (const auto o = override_of(x, y)) return *o;
    return see_through(grid_.at_signed(x, y));
  }

  bool visible(std::int64_t x, std::int64_t y, float radius_sq) const {
    if (!passes(x, y)) return false;  // an opaque cell is never seen
    const float dx = static_cast<float>(x) + 0.5f - origin_.x;
    const float dy = static_cast<float>(y) + 0.5f - origin_.y;
    if (dx * dx + dy * dy > radius_sq) return false;
    if (std::hypot(dx, dy) < kSameSpot || (x == origin_x_ && y == origin_y_)) return true;
    return ray_reaches(x, y, dx, dy);
  }

  // Walks the cells from the origin's cell towards the centre of (x, y).
  bool ray_reaches(std::int64_t x, std::int64_t y, float dx, float dy) const {
    std::int64_t cx = origin_x_;
    std::int64_t cy = origin_y_;
    RayAxis ax = ray_axis(cx, origin_.x, dx);
    RayAxis ay = ray_axis(cy, origin_.y, dy);
    for (int i = 0; i < kMaxRaySteps; ++i) {
      if (ax.t_max <= ay.t_max) {
        cx += ax.step;
        ax.t_max += ax.t_delta;
      } else {
        cy += ay.step;
        ay.t_max += ay.t_delta;
      }
      if (cx < 0 || cy < 0) return false;
      if (cx == x && cy == y) return true;
      if (!grid_.contains_signed(cx, cy)) return false;
      if (!passes(cx, cy)) return false;
    }
    return true;  // a ray that never ends gives the benefit of the doubt
  }

  const TileGrid& grid() const { return grid_; }

 private:
  TileGrid grid_;
  const TileOverrides* overrides_;
  Vec2 origin_;
  std::int64_t origin_x_;
  std::int64_t origin_y_;
};

}  // namespace

bool see_through(const Tile& tile) {
  return kSeeThroughKinds.contains(tile.kind) || door_open_bit(tile);
}

VisibleTiles compute_visible_tiles(const MapData& map, const TileOverrides* overrides, Vec2 origin,
                                   float radius) {
  VisibleTiles seen;
  if (!(radius > 0.0f)) return seen;  // also a NaN radius
  const VisibilityScan scan(map, overrides, origin);
  const TileGrid& grid = scan.grid();
  const std::int64_t x_lo = std::max<std::int64_t>(floor_cell(origin.x - radius), 0);
  const std::int64_t x_hi = std::min(ceil_cell(origin.x + radius), last_cell(grid.width()));
  const std::int64_t y_lo = std::max<std::int64_t>(floor_cell(origin.y - radius), 0);
  const std::int64_t y_hi = std::min(ceil_cell(origin.y + radius), last_cell(grid.height()));
  const float radius_sq = radius * radius;
  for (std::int64_t y = y_lo; y <= y_hi; ++y) {
    for (std::int64_t x = x_lo; x <= x_hi; ++x) {
      if (scan.visible(x, y, radius_sq)) {
        seen.push_back(TileCoord{static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y)});
      }
    }
  }
  return seen;
}

namespace {

// How much a kind's obstacle adds to the opacity of the air above it.
float obstacle_opacity(VolumeType kind) {
  switch (kind) {
    case VolumeType::BarrierTall: return 0.8f;
    case VolumeType::WindowLow:
    case VolumeType::CoverTall: return 0.9f;
    case VolumeType::CoverLow:
    case VolumeType::RoughCoverA:
    case VolumeType::RoughCoverB:
    case VolumeType::Window: return 0.1f;
    case VolumeType::BarrierLow: return 0.35f;
    case VolumeType::BarrierMid: return 0.7f;
    case VolumeType::CoverMid: return 0.25f;
    case VolumeType::BarrierClear: return 0.15f;
    default: return 1.0f;  // walls and closed doors
  }
}

// Haze over a tile without an obstacle of its own stands this high.
constexpr float kHazeHeight = 2.0f;

}  // namespace

std::optional<VisionObstacle> tile_vision_params(float extra_opacity, const Tile& tile) {
  const std::optional<float> height = obstacle_height(tile);
  if (extra_opacity > 0.0f) {
    if (height) return VisionObstacle{*height, std::fmin(extra_opacity + obstacle_opacity(tile.kind), 1.0f)};
    return VisionObstacle{kHazeHeight, std::fmin(extra_opacity, 1.0f)};
  }
  if (height) return VisionObstacle{*height, std::fmin(obstacle_opacity(tile.kind), 1.0f)};
  return std::nullopt;
}

namespace {

// Clamps to [0, 1]; NaN becomes 0.
float clamp01(float t) {
  return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
}

float smoothstep(float t) {
  t = clamp01(t);
  return (3.0f - 2.0f * t) * (t * t);
}

// Closer than this the viewer sees the point whatever way it faces.
constexpr float kAtViewer = 0.001f;
// A cone whose inner and outer cosines are this close has a hard edge.
constexpr float kHardEdge = 0.000001f;

}  // namespace

float vision_cone_falloff(const VisionCone& cone, Vec2 point, Vec2 viewer, Vec2 facing, float distance) {
  const float d = distance;
  if (std::isnan(d)) return 0.0f;  // a point that cannot be placed is not seen
  if (d < kAtViewer) return 1.0f;
  if (d > cone.range) return 0.0f;

  const float c = ((point.x - viewer.x) * facing.x + (point.y - viewer.y) * facing.y) / d;
  float a;
  if (c >= cone.inner_cos) {
    a = 1.0f;
  } else if (c <= cone.outer_cos) {
    a = 0.0f;
  } else if (cone.inner_cos - cone.outer_cos < kHardEdge) {
    a = 1.0f;
  } else {
    a = smoothstep((c - cone.outer_cos) / (cone.inner_cos - cone.outer_cos));
  }
  if (a != 0.0f && d > cone.range_fade_start) {
    a = a * (1.0f - smoothstep((d - cone.range_fade_start) / (cone.range - cone.range_fade_start)));
  }

  const float inner = std::fmax(cone.near_radius - cone.near_fade, 0.0f);
  if (d <= inner) return 1.0f;
  if (d > cone.near_radius) return a;
  const float s = smoothstep((d - inner) / (cone.near_radius - inner));
  return std::fmax(a, s * a + (1.0f - s));
}

}  // namespace ferrow
