#pragma once

#include <cmath>

namespace ferrow {

// A 2-D vector of two f32, x then y, in tile units: the position, velocity and
// offset type of every world record.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

// The vector's Euclidean length, in f32.
inline float length(Vec2 v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace ferrow
