#pragma once

#include <array>
#include <cstdint>

#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"

// The local player's movement of one frame, from the direction keys.
namespace ferrow::game {

// A frame longer than this latches the movement at zero while direction keys stay held.
inline constexpr float kMovementLatchSeconds = 0.2f;

// The speed factor of each channelled action kind, kind 0 first: 0 holds the
// player still while the action runs.
inline constexpr std::array<float, 17> kChanneledActionSpeedFactors = {
    0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// What besides the keys decides the movement.
struct MovementGate {
  float dt = 0.0f;
  // A screen on the stack takes gameplay input away.
  bool input_captured = false;
  // The instance state machine is in `InInstance`.
  bool in_instance = false;
  // The world view shows a scripted view (death view, outro, drop pod).
  bool scripted_view = false;
  // The last aiming value sent; sprinting only while it is 0.
  std::uint8_t movement_mode = 0;
  // The local player's record of this frame's snapshot; null without one.
  const proto::PlayerSnapshot* local_player = nullptr;
};

struct Movement {
  Vec2 direction;
  bool sprint = false;
  friend bool operator==(const Movement&, const Movement&) = default;
};

// The frame's movement: the held direction keys as a unit vector (screen y
// down), scaled by the channelled action's factor. Zero while `latch` is set,
// a screen captures input, outside `InInstance` or in a scripted view. A
// direction key held in a frame longer than `kMovementLatchSeconds` sets
// `latch`; a frame with no direction key held clears it.
[[nodiscard]] Movement movement_action(bool& latch, const gfx::InputSnapshot& input,
                                       const MovementGate& gate);

// The held direction keys as a unit vector (screen y down; opposite keys
// cancel), whatever the gates say.
[[nodiscard]] Vec2 held_direction(const gfx::InputSnapshot& input);
// The held arrow keys alone, the same way: the menus that capture input steer
// their selection with them while the player's own movement stays zero. W, A,
// S and D are letters: typed as if into the chat, they move no highlight.
[[nodiscard]] Vec2 held_arrows(const gfx::InputSnapshot& input);

// The axis of the frame's Move action for the top screen: the movement, or
// the held arrow keys while a screen captures input. Arrows held while input
// was not captured set `latch`; while it is set a capturing screen gets no
// direction, and a frame with no arrow held clears it, so an arrow held from
// walking does not move the selection of a menu opened meanwhile.
[[nodiscard]] Vec2 screen_axis(bool& latch, const Movement& movement, const gfx::InputSnapshot& input,
                               bool input_captured);

}  // namespace ferrow::game
