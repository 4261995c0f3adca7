#pragma once

namespace ferrow {

// A 2-D vector of two f32, x then y, in tile units: the position, velocity and
// offset type of every world record.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

}  // namespace ferrow
