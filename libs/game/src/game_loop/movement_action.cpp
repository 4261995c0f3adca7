/*
 * Turns held keys into a movement with a sprint flag, and into an axis for a screen that has
 * captured input. Opposite keys cancel out, and diagonals are no faster than straight lines. The
 * caller keeps both latches between frames; while set, each blocks its keys until they are
 * released.
 */
#include "ferrow/game/game_loop/movement_action.hpp"

#include <cmath>

namespace ferrow::game {
namespace {

float held(bool key) {
  return key ? 1.0f : 0.0f;
}

bool any_direction_key(const gfx::InputSnapshot& input) {
  return input.move_up || input.move_down || input.move_left || input.move_right;
}

bool any_arrow(const gfx::InputSnapshot& input) {
  return input.arrow_up_held || input.arrow_down_held || input.arrow_left_held || input.arrow_right_held;
}

Vec2 unit_of(float x, float y) {
  const float length = std::hypot(x, y);
  // With no net direction the divisor is 1, which avoids 0/0. Right and down together give (1, 1)
  // / 1.414, about (0.71, 0.71).
  const float divisor = length > 0.0f ? length : 1.0f;
  return Vec2{x / divisor, y / divisor};
}

float speed_factor(const proto::PlayerSnapshot* player) {
  if (player == nullptr || !player->channeled_action.has_value()) return 1.0f;
  return kChanneledActionSpeedFactors[player->channeled_action->action.value()];
}

}  // namespace

Movement movement_action(bool& latch, const gfx::InputSnapshot& input, const MovementGate& gate) {
  const bool any_key = any_direction_key(input);
  // The latch is updated before the gate is tested, so letting go of the keys clears it even while
  // a screen has the input.
  if (!any_key) {
    latch = false;
  } else if (gate.dt > kMovementLatchSeconds) {
    latch = true;
  }
  if (latch || gate.input_captured || !gate.in_instance || gate.scripted_view) return Movement{};

  const Vec2 unit = held_direction(input);
  const float factor = speed_factor(gate.local_player);
  Movement movement;
  movement.direction = Vec2{unit.x * factor, unit.y * factor};
  movement.sprint = input.sprint && gate.movement_mode == 0;
  return movement;
}

Vec2 held_direction(const gfx::InputSnapshot& input) {
  return unit_of(held(input.move_right) - held(input.move_left), held(input.move_down) - held(input.move_up));
}

Vec2 held_arrows(const gfx::InputSnapshot& input) {
  return unit_of(held(input.arrow_right_held) - held(input.arrow_left_held),
                 held(input.arrow_down_held) - held(input.arrow_up_held));
}

Vec2 screen_axis(bool& latch, const Movement& movement, const gfx::InputSnapshot& input,
                 bool input_captured) {
  const bool any_key = any_arrow(input);
  if (!input_captured) {
    // Arrows already held when a screen captures input leave the latch set, so they do nothing
    // there until all four are up.
    latch = any_key;
    return movement.direction;
  }
  if (!any_key) latch = false;
  return latch ? Vec2{} : held_arrows(input);
}

}  // namespace ferrow::game
