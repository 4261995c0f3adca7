#pragma once

// The controls of ferrow-world-view's live mode, apart from the window: WASD walks,
// the wheel zooms.

#include <algorithm>
#include <cmath>

#include "ferrow/shared/vec2.hpp"

namespace ferrow::tools {

inline constexpr float kMinLiveZoom = 0.25f;
inline constexpr float kMaxLiveZoom = 4.0f;
// Each wheel notch up shows this share of the world of the notch before.
inline constexpr float kZoomPerNotch = 0.9f;

// The direction the held keys ask for: W up the screen (-y), S down, A left, D right;
// opposite keys cancel each other.
[[nodiscard]] inline Vec2 movement_from_keys(bool up, bool left, bool down, bool right) {
  const auto axis = [](bool negative, bool positive) {
    return static_cast<float>(static_cast<int>(positive) - static_cast<int>(negative));
  };
  return {axis(left, right), axis(up, down)};
}

// The zoom divisor after a wheel turn of `notches` (up positive: closer), kept within
// [kMinLiveZoom, kMaxLiveZoom]; a non-finite turn leaves it as it was.
[[nodiscard]] inline float zoom_after_wheel(float zoom, float notches) {
  if (!std::isfinite(notches)) return zoom;
  return std::clamp(zoom * std::pow(kZoomPerNotch, notches), kMinLiveZoom, kMaxLiveZoom);
}

}  // namespace ferrow::tools
