/*
 * Runs update_world_view frame by frame over a real session slot and checks the camera and
 * movement mode it leaves in the client state. A test places the player with stand_at, which feeds
 * a snapshot to the slot, then runs frames and reads the camera back through focus. The snapshot
 * has to come before the frames, or the update has no player to work from, and a later snapshot
 * carries a higher tick.
 */
#include "ferrow/client_lib/game_loop/world_view_update.hpp"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "../fsm_fixtures.hpp"
#include "../game_loop_fixtures.hpp"

namespace ferrow::client::game_loop {
namespace {

using test::LoopHarness;

// Seconds per frame, so 20 frames come to 0.66 s.
constexpr float kFrame = 0.033f;

gfx::InputSnapshot screen(float w, float h) {
  gfx::InputSnapshot input;
  input.screen_w = w;
  input.screen_h = h;
  input.pointer_x = w / 2.0f;
  input.pointer_y = h / 2.0f;
  return input;
}

struct ViewHarness : LoopHarness {
  // Connects on first use and writes to the slot directly; the update reads the same slot through
  // the session wrapper.
  void stand_at(Vec2 at, std::uint32_t tick) {
    if (!slot.is_connected()) (void)connect();
    proto::WorldSnapshot snapshot = client::test::snapshot(client::test::kInstanceA, tick);
    snapshot.local_player.position = at;
    slot.apply_snapshot(client::test::kInstanceA, snapshot);
  }
  void frames(int count, const gfx::InputSnapshot& input = screen(1280, 720)) {
    for (int i = 0; i < count; ++i) update_world_view(state, input, session, kFrame);
  }
  [[nodiscard]] Vec2 focus() const { return {state.camera.focus_x, state.camera.focus_y}; }
};

TEST(WorldViewUpdateTest, TheCameraFollowsThePlayerAndTakesTheWindowSize) {
  ViewHarness loop;
  loop.stand_at({3.0f, 5.0f}, 1);
  loop.frames(1);
  // The rendered position may differ from the snapshot's, so the camera is held against what the
  // session reports.
  const Vec2 at = loop.session.local_render_position().value_or(Vec2{3.0f, 5.0f});
  EXPECT_FLOAT_EQ(loop.focus().x, at.x);
  EXPECT_FLOAT_EQ(loop.focus().y, at.y);
  EXPECT_EQ(loop.state.camera.viewport_w, 1280.0f);
  EXPECT_EQ(loop.state.camera.viewport_h, 720.0f);
  EXPECT_TRUE(loop.state.view.last_output().has_value());
}

TEST(WorldViewUpdateTest, TheDeathViewStaysWhereThePlayerDied) {
  ViewHarness loop;
  loop.stand_at({10.0f, 4.0f}, 1);
  loop.frames(1);
  // Swaps in a machine already in the outro. The next frame must run before the player moves, so
  // that the view starts from (10, 4).
  loop.state.instance_fsm = fsm_test::fsm_in(fsm_test::Start::InDeathOutro, fsm_test::map_with_seed(1));
  loop.frames(1);
  loop.stand_at({20.0f, 9.0f}, 2);
  loop.frames(20);  // well past the 0.3 s blend
  EXPECT_NEAR(loop.focus().x, 10.0f, 1e-4f);
  EXPECT_NEAR(loop.focus().y, 4.0f, 1e-4f);
  EXPECT_EQ(loop.state.view.mode().tag, CameraModeTag::DeathView);
}

TEST(WorldViewUpdateTest, AMinimisedWindowLeavesTheCameraAsItWas) {
  ViewHarness loop;
  loop.stand_at({3.0f, 5.0f}, 1);
  loop.frames(1);
  const render::WorldCamera before = loop.state.camera;
  loop.stand_at({30.0f, 50.0f}, 2);
  loop.frames(3, screen(0, 0));
  // Comparing bytes also catches a change in a camera field this test doesn't name.
  EXPECT_EQ(std::memcmp(&before, &loop.state.camera, sizeof before), 0);
}

TEST(WorldViewUpdateTest, AimingStopsWhenThePlayerIsDownedOrThereIsNoSnapshot) {
  ViewHarness loop;
  loop.state.movement_mode = 1;
  loop.frames(1);  // no snapshot
  EXPECT_EQ(loop.state.movement_mode, 0);

  loop.stand_at({1.0f, 1.0f}, 1);
  loop.state.movement_mode = 1;
  loop.frames(1);
  EXPECT_EQ(loop.state.movement_mode, 1);
  // An empty DownedState is enough: having the field set marks the player as downed.
  proto::WorldSnapshot downed = client::test::snapshot(client::test::kInstanceA, 2);
  downed.local_player.downed = proto::DownedState{};
  loop.slot.apply_snapshot(client::test::kInstanceA, downed);
  loop.frames(1);
  EXPECT_EQ(loop.state.movement_mode, 0);
}

}  // namespace
}  // namespace ferrow::client::game_loop
