#pragma once

// The rules of a sight ray shared by the plain sight test and the sight grid:
// the points a tile is seen at, the ray's costs and the levels they give.
#include <array>
#include <cmath>
#include <cstdint>

#include "ferrow/shared/saturating.hpp"
#include "ferrow/shared/vec2.hpp"

namespace ferrow::game::sight_rules {

// The five points of a tile a ray is cast to: its centre, then just inside
// each corner.
inline constexpr std::array<Vec2, 5> kSamplePoints = {{
    {0.5f, 0.5f},
    {0.001f, 0.001f},
    {0.999f, 0.001f},
    {0.001f, 0.999f},
    {0.999f, 0.999f},
}};

inline constexpr int kMaxRaySteps = 256;
// A ray this short starts and ends at the viewer.
inline constexpr float kAtViewer = 0.001f;
// A direction component this small is taken as running along the other axis.
inline constexpr float kAxisEpsilon = 1e-4f;
inline constexpr float kNeverCrosses = 3.4028235e38f;
// A tile stands half a level above its floor; a flagged tile under the eye
// is taken at its top instead.
inline constexpr float kTileMidHeight = 0.5f;
inline constexpr float kTileTopHeight = 2.5f;
// Raised ground blocks a ray passing less than this above its level.
inline constexpr float kGroundClearance = 0.2f;
// Open ground thins a ray from this far from the viewer to this far short of the target.
inline constexpr float kFreeNear = 1.1f;
inline constexpr float kFreeFar = 0.6f;
inline constexpr float kCostPerTile = 0.03f;
// Rays that keep less than this share of the budget see nothing.
inline constexpr float kMinBudgetShare = 0.01f;
// Brightness: tiles seen with little budget left are dimmed towards this floor.
inline constexpr float kClearSight = 0.25f;
inline constexpr float kMinVisibleLevel = 0.45f;
inline constexpr float kSightDimming = 0.55f;
inline constexpr float kSightDimmingScale = 4.0f;

// Below this magnitude a float's floor is its truncation, less one for a
// negative fraction; computed inline, as the library's floor is a call.
inline constexpr float kInlineFloorLimit = 4194304.0f;

inline std::int64_t floor_cell(float v) {
  if (std::fabs(v) < kInlineFloorLimit) {
    const auto n = static_cast<std::int32_t>(v);
    return static_cast<float>(n) > v ? n - 1 : n;
  }
  return saturating_cast<std::int32_t>(std::floor(v));
}

// floor() for the window's coordinates, without a library call.
inline std::int64_t floor_of(double v) {
  const auto n = static_cast<std::int64_t>(v);
  return static_cast<double>(n) > v ? n - 1 : n;
}

// std::fmin and std::fmax for operands that are never NaN, as plain compares
// the compiler keeps inline; they pick the same value.
inline float min_of(float a, float b) {
  return b < a ? b : a;
}
inline float max_of(float a, float b) {
  return a < b ? b : a;
}

}  // namespace ferrow::game::sight_rules
