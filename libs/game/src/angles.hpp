#pragma once

// Angles in radians, in f32.
namespace ferrow::game::angles {

inline constexpr float kPi = 3.14159265f;
inline constexpr float kTwoPi = 6.28318531f;

}  // namespace ferrow::game::angles
