/*
 * Checks how a server snapshot and the pointer become camera input: pointer scaling, the split of
 * drop pods into the ridden one and the landing ones, and the gate that decides whether the player
 * is aiming. gather_pods fills a caller's vector and a WorldViewInput, while aim_gate returns a
 * result and also changes the mode passed to it, so the tests look at these arguments after the
 * call too.
 */
#include "ferrow/game/game_loop/world_view_input.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::game {
namespace {

proto::DropPodSnapshot pod(std::uint64_t id, std::uint8_t state, std::uint32_t start_tick, Vec2 position) {
  proto::DropPodSnapshot record;
  record.entity_id = id;
  record.state = state;
  record.start_tick = start_tick;
  record.position = position;
  return record;
}

TEST(WorldViewInput, PointerOffsetIsInHalfScreenHeights) {
  const Vec2 screen{1280.0f, 720.0f};
  EXPECT_EQ(pointer_offset({640.0f, 360.0f}, screen), (Vec2{0.0f, 0.0f}));
  // Both axes are divided by half the height, 360: (1000 - 640) / 360 = 1 and (0 - 360) / 360 =
  // -1.
  EXPECT_EQ(pointer_offset({1000.0f, 0.0f}, screen), (Vec2{1.0f, -1.0f}));
}

TEST(WorldViewInput, PodsGiveTheOwnRideAndTheOtherLandingPods) {
  proto::WorldSnapshot snapshot;
  snapshot.tick = 1'000;
  snapshot.tail.drop_pods = {pod(1, 2, 0, {1.0f, 1.0f}), pod(7, 1, 1'000 - 324, {5.0f, 6.0f}),
                             pod(3, 0, 0, {2.0f, 2.0f}), pod(4, 2, 0, {3.0f, 3.0f})};
  std::vector<ShakeSource> landing;
  WorldViewInput in;

  gather_pods(snapshot, landing, in);
  EXPECT_FALSE(in.own_pod_found);
  ASSERT_EQ(in.landing_pods.size(), 2u) << "riding none: every pod in state 2";
  EXPECT_EQ(in.landing_pods[0].id, 1u);
  EXPECT_EQ(in.landing_pods[1].id, 4u);

  snapshot.local_player.in_drop_pod = 7;
  // The vector and the input are still filled from the first call; the count of 2 below shows that
  // the list is replaced, not extended.
  gather_pods(snapshot, landing, in);
  ASSERT_TRUE(in.own_pod_found);
  EXPECT_EQ(in.own_pod_id, 7u);
  EXPECT_EQ(in.own_pod_position, (Vec2{5.0f, 6.0f}));
  EXPECT_EQ(in.own_pod_state, 1u);
  // 324 ticks are 5.4 s at 60 ticks a second, and the stage began at 3.0 s, which leaves 2.4 s.
  EXPECT_NEAR(in.own_pod_stage_time, 2.4f, 1e-5f);  // launched 5.4 s ago
  ASSERT_EQ(in.landing_pods.size(), 2u);
  EXPECT_EQ(in.landing_pods[0].id, 1u);

  snapshot.local_player.in_drop_pod = 4;          // the pod it rides is landing: no shake from its own pod
  snapshot.tail.drop_pods[3].start_tick = 2'000;  // a start after the snapshot's tick counts as now
  gather_pods(snapshot, landing, in);
  // An unsigned 1000 - 2000 would wrap to a huge age, so the age has to be held at zero.
  EXPECT_EQ(in.own_pod_stage_time, 0.0f);
  ASSERT_EQ(in.landing_pods.size(), 1u);
  EXPECT_EQ(in.landing_pods[0].id, 1u);
}

TEST(WorldViewInput, LandingPodsStopAtWhatABankLooksAt) {
  proto::WorldSnapshot snapshot;
  // No pod is ridden here, so all 500 qualify and the cap alone limits the list.
  for (std::uint64_t id = 0; id < 500; ++id) snapshot.tail.drop_pods.push_back(pod(id, 2, 0, {}));
  std::vector<ShakeSource> landing;
  WorldViewInput in;
  gather_pods(snapshot, landing, in);
  EXPECT_EQ(in.landing_pods.size(), ShakeBank::kMaxSourcesPerUpdate);
}

// Captured input closes the gate but leaves mode 1, so aiming resumes when the capture ends. Being
// downed, an outro or a missing snapshot resets the mode to 0.
TEST(WorldViewInput, AimGateOpensOnlyWhileAimingFreely) {
  struct Row {
    const char* name;
    bool snapshot;
    bool downed;
    bool outro;
    std::uint8_t mode;
    bool captured;
    bool aiming;
    std::uint8_t mode_after;
  };
  for (const Row& row : {
           Row{"aiming", true, false, false, 1, false, true, 1},
           Row{"not aiming", true, false, false, 0, false, false, 0},
           Row{"a screen takes the input", true, false, false, 1, true, false, 1},
           Row{"downed", true, true, false, 1, false, false, 0},
           Row{"outro", true, false, true, 1, false, false, 0},
           Row{"no snapshot", false, false, false, 1, false, false, 0},
       }) {
    proto::WorldSnapshot snapshot;
    if (row.downed) snapshot.local_player.downed = proto::DownedState{};
    if (row.outro) snapshot.local_player.outro_state = proto::OutroState{};
    std::uint8_t mode = row.mode;
    EXPECT_EQ(aim_gate(row.snapshot ? &snapshot : nullptr, mode, row.captured), row.aiming) << row.name;
    EXPECT_EQ(mode, row.mode_after) << row.name;
  }
}

}  // namespace
}  // namespace ferrow::game
