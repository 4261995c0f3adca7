/*
 * Checks how held keys become a movement direction and a sprint flag for one frame. Each call
 * takes the keys, a MovementGate describing the frame, and a latch that the caller keeps between
 * calls. The gate can hold the movement at zero, scale it or deny the sprint, while the latch
 * carries the effect of an overlong frame into later ones.
 */
#include "ferrow/game/game_loop/movement_action.hpp"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::game {
namespace {

constexpr float kFrame = 0.016f;
// One over the square root of two, the share of each axis in a diagonal of length 1.
constexpr float kDiagonal = 0.70710677f;

gfx::InputSnapshot keys(bool up, bool down, bool left, bool right, bool shift = false) {
  gfx::InputSnapshot input;
  input.move_up = up;
  input.move_down = down;
  input.move_left = left;
  input.move_right = right;
  input.sprint = shift;
  return input;
}

// An open gate: in an instance, with a short frame and everything else at its default. Tests close
// it by changing one field.
MovementGate playing(float dt = kFrame) {
  MovementGate gate;
  gate.dt = dt;
  gate.in_instance = true;
  return gate;
}

void expect_near(Vec2 actual, Vec2 expected, const std::string& name) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f) << name;
  EXPECT_NEAR(actual.y, expected.y, 1e-6f) << name;
}

TEST(GameLoopTickMovement, DirectionKeysGiveAUnitVector) {
  struct Case {
    std::string name;
    gfx::InputSnapshot input;
    Vec2 expected;
  };
  // Up is negative y. W and D together give (1, -1), whose length is about 1.414, so each part is
  // scaled to 0.7071; opposite keys add up to zero and must not be normalized.
  const std::vector<Case> cases = {
      {"W", keys(true, false, false, false), {0.0f, -1.0f}},
      {"W and S cancel", keys(true, true, false, false), {0.0f, 0.0f}},
      {"W and D", keys(true, false, false, true), {kDiagonal, -kDiagonal}},
      {"S and A", keys(false, true, true, false), {-kDiagonal, kDiagonal}},
      {"nothing", keys(false, false, false, false), {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    bool latch = false;
    expect_near(movement_action(latch, c.input, playing()).direction, c.expected, c.name);
  }
}

TEST(GameLoopTickMovement, GatesHoldTheMovementAtZero) {
  struct Case {
    std::string name;
    MovementGate gate;
  };
  MovementGate captured = playing();
  captured.input_captured = true;
  MovementGate outside = playing();
  outside.in_instance = false;
  MovementGate scripted = playing();
  scripted.scripted_view = true;
  for (const Case& c :
       std::vector<Case>{{"captured", captured}, {"outside", outside}, {"scripted", scripted}}) {
    bool latch = false;
    // Shift is held along with W and D, so a closed gate has to suppress the sprint as well as the
    // direction.
    EXPECT_EQ(movement_action(latch, keys(true, false, false, true, true), c.gate), Movement{}) << c.name;
  }
}

TEST(GameLoopTickMovement, ALongFrameLatchesUntilEveryKeyIsReleased) {
  bool latch = false;
  const gfx::InputSnapshot w = keys(true, false, false, false);
  // A frame of 0.25 s is over the 0.2 s limit and sets the latch. The short frames after it still
  // give no movement, even when D is added, until a frame with no key held clears it.
  EXPECT_EQ(movement_action(latch, w, playing(0.25f)), Movement{});
  EXPECT_EQ(movement_action(latch, w, playing(kFrame)), Movement{});
  EXPECT_EQ(movement_action(latch, keys(true, false, false, true), playing(kFrame)), Movement{});
  (void)movement_action(latch, keys(false, false, false, false), playing(kFrame));
  expect_near(movement_action(latch, w, playing(kFrame)).direction, {0.0f, -1.0f}, "after release");

  // A frame of exactly 0.2 s still moves and leaves the latch unset; only a longer one sets it.
  bool exact = false;
  expect_near(movement_action(exact, w, playing(kMovementLatchSeconds)).direction, {0.0f, -1.0f}, "0.2 s");
  EXPECT_FALSE(exact);
}

TEST(GameLoopTickMovement, SprintAndChannelledActions) {
  bool latch = false;
  MovementGate aiming = playing();
  aiming.movement_mode = 1;
  EXPECT_TRUE(movement_action(latch, keys(true, false, false, false, true), playing()).sprint);
  EXPECT_FALSE(movement_action(latch, keys(true, false, false, false, true), aiming).sprint);

  struct Case {
    std::uint32_t kind;
    float factor;
  };
  // D alone gives (1, 0), so the x read back is the factor of the action's kind: 0.5 for kind 0,
  // nothing for 2 and 16, full speed for 5. The sprint flag stays set even where the factor is
  // zero.
  for (const Case c : {Case{0, 0.5f}, Case{2, 0.0f}, Case{5, 1.0f}, Case{16, 0.0f}}) {
    proto::PlayerSnapshot player;
    player.channeled_action = proto::ChanneledAction{};
    player.channeled_action->action = proto::ChanneledActionKind(c.kind);
    MovementGate gate = playing();
    // The gate only points at the player, which therefore has to live until movement_action
    // returns.
    gate.local_player = &player;
    const Movement m = movement_action(latch, keys(false, false, false, true, true), gate);
    expect_near(m.direction, {c.factor, 0.0f}, "kind " + std::to_string(c.kind));
    EXPECT_TRUE(m.sprint) << c.kind;
  }
}

}  // namespace
}  // namespace ferrow::game
