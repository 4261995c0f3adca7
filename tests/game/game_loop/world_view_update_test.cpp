/*
 * Drives update_world_view frame by frame and checks what it leaves in the client state: camera
 * focus and viewport, aiming mode, shake sources and the list of open extraction points. A test
 * puts snapshots, and where needed streamed world entities, into the session slot. The frames then
 * read them through the harness's session, which forwards to that slot. The order of calls
 * matters, because the update compares a frame with what it remembers from earlier ones, so a
 * change has to be put in between two runs of frames to be noticed.
 */
#include "ferrow/game/game_loop/world_view_update.hpp"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "ferrow/test_support/allocation_counter.hpp"

#include "../../session/fsm_fixtures.hpp"
#include "../../session/join_fixtures.hpp"
#include "../game_loop_fixtures.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/session/join_controller.hpp"

namespace ferrow::game::world_view_update_test {
namespace {

using game::test::LoopHarness;

// Seconds per frame: 20 frames make 0.66 s and 60 make 1.98 s.
constexpr float kFrame = 0.033f;

// The pointer rests in the middle of the window, at (640, 360) for 1280 x 720. A size of 0 x 0
// plays the minimised window.
gfx::InputSnapshot screen(float w, float h) {
  gfx::InputSnapshot input;
  input.screen_w = w;
  input.screen_h = h;
  input.pointer_x = w / 2.0f;
  input.pointer_y = h / 2.0f;
  return input;
}

struct ViewHarness : LoopHarness {
  // Connects on first use, so a test can start with this call. Later calls keep the connection and
  // pass a higher tick for the same instance.
  void stand_at(Vec2 at, std::uint32_t tick) {
    if (!slot.is_connected()) (void)connect();
    proto::WorldSnapshot snapshot = session::test::snapshot(session::test::kInstanceA, tick);
    snapshot.local_player.position = at;
    slot.apply_snapshot(session::test::kInstanceA, snapshot);
  }
  // The same input is used for the whole run, so a test that needs a change between frames splits
  // the run into several calls.
  void frames(int count, const gfx::InputSnapshot& input = screen(1280, 720)) {
    for (int i = 0; i < count; ++i) update_world_view(state, input, session, kFrame);
  }
  [[nodiscard]] Vec2 focus() const { return {state.camera.focus_x, state.camera.focus_y}; }

  // Streams a small map and these world entities into the session, as a join does.
  void join_with(proto::WorldEntitiesChunk entities) {
    // The join controller is reached through the slot's session pointer, so the connection has to
    // exist before the next line dereferences it.
    if (!slot.is_connected()) (void)connect();
    session::JoinController& join = slot.session()->shared()->join_controller();
    const MapData map = ferrow::test::patterned_map(kMapSide, kMapSide);
    join.connect();
    // Map and entities are both announced by metadata before their chunks arrive, and completion
    // is reported last, after the final chunk.
    join.on_metadata(session::test::kInstanceA,
                     ferrow::test::map_metadata(session::test::kInstanceA, kMapSide, kMapSide, kMapSeed, 1));
    join.on_metadata(session::test::kInstanceA, ferrow::test::entity_metadata(session::test::kInstanceA, 1));
    for (auto& chunk : ferrow::test::map_chunks(session::test::kInstanceA, map)) {
      join.on_chunk(session::test::kInstanceA, std::move(chunk));
    }
    join.on_chunk(session::test::kInstanceA,
                  ferrow::test::entity_chunk(session::test::kInstanceA, std::move(entities)));
    join.on_streaming_complete(session::test::kInstanceA);
  }
  // Shows a snapshot with these drop pods, the player at `at`.
  void show_pods(Vec2 at, std::uint32_t tick, std::vector<proto::DropPodSnapshot> pods) {
    // Does not connect by itself as stand_at does, so the tests call join_with first.
    proto::WorldSnapshot snapshot = session::test::snapshot(session::test::kInstanceA, tick);
    snapshot.local_player.position = at;
    snapshot.tail.drop_pods = std::move(pods);
    slot.apply_snapshot(session::test::kInstanceA, snapshot);
  }
  bool switch_extraction(std::uint64_t id, bool active) {
    // Hands back the controller's answer, which the tests assert on, so a delta that was not
    // applied stops the test there and not at a later count.
    return slot.session()->shared()->join_controller().apply_world_entity_delta(
        proto::world_entity_delta::ExtractionPointStateChanged{id, active});
  }

  static constexpr std::uint64_t kMapSide = 32;
  static constexpr std::uint64_t kMapSeed = 3;
};

constexpr Vec2 kStand{10.0f, 10.0f};
constexpr std::uint8_t kPodLanding = 2;
constexpr std::uint8_t kPodFalling = 1;

proto::ExtractionPointRecord extraction(std::uint64_t id, Vec2 at, bool active) {
  proto::ExtractionPointRecord point;
  point.entity_id = id;
  point.position = at;
  point.active = active;
  return point;
}

// Two extraction points next to the player, one open; pods landing nearby.
proto::WorldEntitiesChunk two_extraction_points() {
  proto::WorldEntitiesChunk entities;
  // The points lie 1 and 2 units from kStand along x. Point 51 starts closed so that a test can
  // open it later.
  entities.extraction_points = {extraction(50, {11.0f, 10.0f}, true), extraction(51, {12.0f, 10.0f}, false)};
  return entities;
}

TEST(WorldViewUpdateTest, TheCameraFollowsThePlayerAndTakesTheWindowSize) {
  ViewHarness loop;
  loop.stand_at({3.0f, 5.0f}, 1);
  loop.frames(1);
  // The camera is compared with the position the session renders, and with the raw snapshot
  // position only if the session has none.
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
  // The frame before this one put the camera at (10, 4). The state is set directly, without
  // playing the events that lead to it.
  loop.state.instance_fsm =
      session::fsm_test::fsm_in(session::fsm_test::Start::InDeathOutro, session::fsm_test::map_with_seed(1));
  // Gives the view one frame in the outro before the player's position changes, so the place it
  // holds is still (10, 4).
  loop.frames(1);
  // A view that still followed the player would drift towards (20, 9) during the next 20 frames.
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
  // Compares the bytes of the whole struct, so a change in any member fails the test, not just one
  // in focus or viewport.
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
  // Aiming survives an ordinary frame, which shows that the reset above came from the missing
  // snapshot and does not happen on every update.
  EXPECT_EQ(loop.state.movement_mode, 1);
  proto::WorldSnapshot downed = session::test::snapshot(session::test::kInstanceA, 2);
  // Giving the field a default value is enough to mark the player as downed.
  downed.local_player.downed = proto::DownedState{};
  loop.slot.apply_snapshot(session::test::kInstanceA, downed);
  loop.frames(1);
  EXPECT_EQ(loop.state.movement_mode, 0);
}

TEST(WorldViewUpdateTest, PodsThatLandAndExtractionPointsThatOpenShakeTheViewOnceEach) {
  ViewHarness loop;
  loop.join_with(two_extraction_points());
  ASSERT_NE(loop.session.world_entities(), nullptr);
  loop.show_pods(kStand, 1,
                 {{.entity_id = 60, .state = kPodLanding, .start_tick = 1, .position = {12.0f, 11.0f}},
                  {.entity_id = 61, .state = kPodFalling, .start_tick = 1, .position = {9.0f, 9.0f}}});
  loop.frames(1);
  // A reference, so the checks further down see the view as later frames leave it.
  const WorldViewCamera& view = loop.state.view;
  EXPECT_EQ(view.far_shakes().known_source_count(), 1U);   // the landing pod; the falling one waits
  EXPECT_EQ(view.near_shakes().known_source_count(), 1U);  // the point open when first seen

  loop.frames(30);  // the same pod and point on every frame start nothing new
  EXPECT_EQ(view.far_shakes().known_source_count(), 1U);
  EXPECT_EQ(view.near_shakes().known_source_count(), 1U);

  // Two changes fall into one frame: point 51 opens and pod 61 goes from falling to landing. Each
  // set of shakes therefore goes from 1 known source to 2.
  ASSERT_TRUE(loop.switch_extraction(51, true));
  loop.show_pods(kStand, 2,
                 {{.entity_id = 60, .state = kPodLanding, .start_tick = 1, .position = {12.0f, 11.0f}},
                  {.entity_id = 61, .state = kPodLanding, .start_tick = 2, .position = {9.0f, 9.0f}}});
  loop.frames(1);
  EXPECT_EQ(view.far_shakes().known_source_count(), 2U);
  EXPECT_EQ(view.near_shakes().known_source_count(), 2U);
  EXPECT_GT(view.near_shakes().shake_count() + view.far_shakes().shake_count(), 0U);

  // A point that closes and opens again is a new opening.
  ASSERT_TRUE(loop.switch_extraction(51, false));
  // This frame lets the update see point 51 closed and drop it from the list. Without it the list
  // would be {50, 51} before and after, and the reopening would go unnoticed.
  loop.frames(1);
  EXPECT_EQ(loop.state.view_open_extractions, (std::vector<std::uint64_t>{50}));
  ASSERT_TRUE(loop.switch_extraction(51, true));
  loop.frames(1);
  // The scratch list holds just the point that opened in this frame, while the state's list holds
  // both open ones.
  EXPECT_EQ(loop.state.view_scratch.opened_extractions.size(), 1U);
  EXPECT_EQ(loop.state.view_open_extractions, (std::vector<std::uint64_t>{50, 51}));
}

TEST(WorldViewUpdateTest, AQuietFrameAllocatesNothing) {
  ViewHarness loop;
  proto::WorldEntitiesChunk entities = two_extraction_points();
  // Opens the second point as well, so both are tracked from the first frame and nothing changes
  // during the counted ones.
  entities.extraction_points[1].active = true;
  loop.join_with(std::move(entities));
  loop.show_pods(kStand, 1,
                 {{.entity_id = 60, .state = kPodLanding, .start_tick = 1, .position = {12.0f, 11.0f}},
                  {.entity_id = 61, .state = kPodLanding, .start_tick = 1, .position = {9.0f, 9.0f}}});
  loop.frames(3);  // the shakes started, the lists at their size

  // Created after the warm-up frames, so what they allocate is not counted.
  const ferrow::test::AllocationCounter counter;
  loop.frames(60);
  EXPECT_EQ(counter.count(), 0U);
  // Both points are still tracked, so the zero count was not reached with an empty list.
  EXPECT_EQ(loop.state.view_open_extractions.size(), 2U);
}

}  // namespace
}  // namespace ferrow::game::world_view_update_test
