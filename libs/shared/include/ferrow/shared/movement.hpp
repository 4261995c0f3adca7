#pragma once

#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/vec2.hpp"

namespace ferrow {

// What client prediction passes each fixed step; the server moves players alike.
inline constexpr float kPlayerAcceleration = 30.0f;
inline constexpr float kPredictionStep = 1.0f / 60.0f;
inline constexpr float kPlayerRadius = 0.3f;

struct MoveResult {
  Vec2 position;
  Vec2 velocity;
  bool collided = false;

  friend bool operator==(const MoveResult&, const MoveResult&) = default;
};

// One movement step of a circle of `radius`: the velocity turns towards
// `desired` by at most acceleration x dt, the circle moves by it, and when the
// move overlaps a wall each axis is tried alone; a blocked axis keeps its old
// coordinate and loses its speed. Rounds exactly like the server's step.
[[nodiscard]] MoveResult move_with_collision(const MapData& map, Vec2 position, Vec2 velocity, Vec2 desired,
                                             float acceleration, float dt, float radius);

}  // namespace ferrow
