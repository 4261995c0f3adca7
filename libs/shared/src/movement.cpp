#include "ferrow/shared/movement.hpp"

#include <cmath>

#include "ferrow/shared/tile_queries.hpp"

namespace ferrow {
namespace {

// Below this squared length the wish to move counts as none.
constexpr float kStopThresholdSquared = 0.001f;
// A remaining difference shorter than this snaps straight to the target.
constexpr float kSnapDistance = 0.01f;

float dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

Vec2 steer(Vec2 velocity, Vec2 desired, float acceleration, float dt) {
  if (dot(desired, desired) < kStopThresholdSquared) return {};
  // Reversing drops the old velocity at once.
  const Vec2 from = dot(velocity, desired) < 0.0f ? Vec2{} : velocity;
  const Vec2 diff{desired.x - from.x, desired.y - from.y};
  const float length = std::sqrt(dot(diff, diff));
  if (length < kSnapDistance || length <= acceleration * dt) return desired;
  return {from.x + diff.x / length * acceleration * dt, from.y + diff.y / length * acceleration * dt};
}

}  // namespace

MoveResult move_with_collision(const MapData& map, Vec2 position, Vec2 velocity, Vec2 desired,
                               float acceleration, float dt, float radius) {
  const Vec2 v = steer(velocity, desired, acceleration, dt);
  const Vec2 target{position.x + v.x * dt, position.y + v.y * dt};
  if (!circle_hits_walls(map, target.x, target.y, radius)) return {target, v, false};

  const bool hit_x = circle_hits_walls(map, target.x, position.y, radius);
  const bool hit_y = circle_hits_walls(map, position.x, target.y, radius);
  if (!hit_x && !hit_y) {
    // Only the diagonal touches a corner: the server lets the full move stand.
    return {target, v, false};
  }
  return MoveResult{
      .position = {hit_x ? position.x : target.x, hit_y ? position.y : target.y},
      .velocity = {hit_x ? 0.0f : v.x, hit_y ? 0.0f : v.y},
      .collided = true,
  };
}

}  // namespace ferrow
