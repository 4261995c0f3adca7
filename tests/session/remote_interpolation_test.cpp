/*
 * Drives the per-frame drawing state through hand-placed components, with no snapshots or network
 * involved. Most tests build a small world, set the components a snapshot would have left, call
 * interpolate_remote_entities with a chosen server tick estimate and frame time, and read the
 * components back. They cover interpolation between two updates, running on when updates stop,
 * blending back, render scale easing and the fading of the local player's visual offset. The last
 * test feeds update_action_progress directly and needs no world.
 */
#include "ferrow/session/remote_interpolation.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "prediction_fixtures.hpp"

namespace ferrow::session {
namespace {

// The decay and blending rates below are stated per frame of this length.
constexpr float kFrame = 1.0f / 60.0f;

// A remote entity as two snapshots leave it: at `from` on tick `from_tick`,
// then at `to` on tick `to_tick`, moving at `velocity`.
Entity add_remote(EntityWorld& world, std::uint64_t id, Vec2 from, std::uint32_t from_tick, Vec2 to,
                  std::uint32_t to_tick, Vec2 velocity = {}) {
  const Entity e = world.get_or_spawn(id);
  ReplicatedStore& store = world.store();
  store.set(e, RemoteEntity{});
  store.set(e, PreviousState{from, from_tick});
  store.set(
      e, AuthoritativeState{.position = to, .velocity = velocity, .tick = to_tick, .movement_locked = false});
  // Starts in plain interpolation and drawn at `from`, so any other position or state a test reads
  // was put there by the call under test.
  store.set(e, ExtrapolationState{Interpolating{}});
  store.set(e, InterpolatedPosition{from});
  return e;
}

Vec2 drawn(const EntityWorld& world, Entity e) {
  return world.store().get<InterpolatedPosition>(e)->position;
}

// The delay is fixed at two ticks, so the render time is the estimate minus 2: an estimate of 103
// draws tick 101.
RemoteTiming at_tick(double estimate) {
  return {.server_tick_estimate = estimate, .interpolation_delay_ticks = 2.0};
}

TEST(InterpolationTest, DrawnTwoTicksBehindBetweenTheLastTwoUpdates) {
  struct Case {
    const char* name;
    double estimate;
    float x;  // from (0, 4) at tick 100 to (3, 4) at tick 103
  };
  // Alpha is (render time - 100) / (103 - 100), held to 0..1. For an estimate of 103.5 the render
  // time is 101.5, alpha is 0.5 and x is 1.5. The estimate of 120 stays at the latest update
  // because these entities have no velocity to run on with.
  const Case cases[] = {
      {"render time before the previous update: alpha 0", 101.0, 0.0f},
      {"render time at the previous update", 102.0, 0.0f},
      {"one tick in", 103.0, 1.0f},
      {"half way", 103.5, 1.5f},
      {"at the latest update", 105.0, 3.0f},
      {"past the latest update: alpha 1", 120.0, 3.0f},
      {"an estimate below the delay renders at 0", 1.0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntityWorld world(1);
    const Entity e = add_remote(world, 9, {0.0f, 4.0f}, 100, {3.0f, 4.0f}, 103);
    interpolate_remote_entities(world, at_tick(c.estimate), kFrame);
    EXPECT_NEAR(drawn(world, e).x, c.x, 1e-6f);
    EXPECT_EQ(drawn(world, e).y, 4.0f);
  }
}

// Two ways to have no usable pair of updates: the previous one is absent, or both carry tick 50,
// which leaves a span of zero to divide by. Both must draw the latest position instead of `from`.
TEST(InterpolationTest, WithoutAPreviousUpdateOrSpanTheLatestPositionIsDrawn) {
  EntityWorld world(1);
  const Entity once = add_remote(world, 1, {0.0f, 0.0f}, 0, {2.0f, 3.0f}, 50);
  world.store().remove<PreviousState>(once);
  const Entity same_tick = add_remote(world, 2, {0.0f, 0.0f}, 50, {5.0f, 1.0f}, 50);
  interpolate_remote_entities(world, at_tick(51.0), kFrame);
  EXPECT_EQ(drawn(world, once), (Vec2{2.0f, 3.0f}));
  EXPECT_EQ(drawn(world, same_tick), (Vec2{5.0f, 1.0f}));
}

TEST(InterpolationTest, StaleMovingEntitiesRunOnForAtMostTwelveTicks) {
  // Last update at tick 100, at (10, 5) moving (3, -1.5) tiles/s.
  struct Frame {
    double estimate;
    bool extrapolating;
    float x;
  };
  // The frames run in order on one entity, since running on starts from the position drawn when it
  // began. That start is tick 107, so at 110 three ticks have passed and x is 10 + 3 x 3/60 =
  // 10.15. At 140 it would be 33 ticks, but the cap of 12 holds x at 10.6.
  const Frame frames[] = {
      {105.0, false, 10.0f},                    // 5 ticks since: interpolating
      {106.9, false, 10.0f},                    // 6 ticks since: still
      {107.0, true, 10.0f},                     // 7: starts running on from here
      {110.0, true, 10.0f + 3.0f * 3 / 60.0f},  // 3 ticks later
      {119.0, true, 10.0f + 3.0f * 12 / 60.0f},
      {140.0, true, 10.0f + 3.0f * 12 / 60.0f},  // capped: stands still
  };
  EntityWorld world(1);
  const Entity e = add_remote(world, 4, {9.0f, 5.5f}, 97, {10.0f, 5.0f}, 100, {3.0f, -1.5f});
  for (const Frame& f : frames) {
    SCOPED_TRACE(f.estimate);
    interpolate_remote_entities(world, at_tick(f.estimate), kFrame);
    const ExtrapolationState& state = *world.store().get<ExtrapolationState>(e);
    EXPECT_EQ(std::holds_alternative<Extrapolating>(state), f.extrapolating);
    EXPECT_NEAR(drawn(world, e).x, f.x, 1e-5f);
    // The y velocity is minus half the x velocity, so y must have dropped by half the distance run
    // in x: at x = 10.6, y is 4.7.
    const float ran = drawn(world, e).x - 10.0f;
    EXPECT_NEAR(drawn(world, e).y, 5.0f - ran / 2.0f, 1e-5f);
  }
  // The start tick and position are kept through the later frames; moving them along would let the
  // entity run past the cap.
  EXPECT_EQ(*world.store().get<ExtrapolationState>(e),
            (ExtrapolationState{Extrapolating{107, {10.0f, 5.0f}}}));
}

TEST(InterpolationTest, SlowEntitiesNeverRunOn) {
  struct Case {
    const char* name;
    Vec2 velocity;
    bool runs_on;
  };
  // The second velocity has a length of about 0.00992, just under the limit, while a length of
  // 0.01 itself already counts as moving.
  const Case cases[] = {
      {"standing", {0.0f, 0.0f}, false},
      {"creeping below 0.01 tiles/s", {0.006f, 0.0079f}, false},
      {"at 0.01 tiles/s", {0.0f, 0.01f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntityWorld world(1);
    const Entity e = add_remote(world, 4, {1.0f, 1.0f}, 10, {1.0f, 1.0f}, 12, c.velocity);
    // 488 ticks after the last update, far past the point where running on starts, so speed alone
    // decides the outcome.
    interpolate_remote_entities(world, at_tick(500.0), kFrame);
    EXPECT_EQ(std::holds_alternative<Extrapolating>(*world.store().get<ExtrapolationState>(e)), c.runs_on);
  }
}

TEST(InterpolationTest, BlendingBackTakesTwelveFrames) {
  // Blending from where running on left the entity, (6, 0), towards its
  // interpolated position (0, 0): twelve frames of 1/12 each (in single
  // precision they add up to just below 1), then plain interpolation.
  EntityWorld world(1);
  // Both updates lie at the origin and the estimate is one tick past the latest, so the blend
  // target stands still and running on cannot begin again.
  const Entity e = add_remote(world, 4, {0.0f, 0.0f}, 100, {0.0f, 0.0f}, 103);
  world.store().set(e, ExtrapolationState{Blending{0.0f, {6.0f, 0.0f}}});
  std::vector<float> xs;
  for (int frame = 1; frame <= 13; ++frame) {
    interpolate_remote_entities(world, at_tick(104.0), kFrame);
    xs.push_back(drawn(world, e).x);
    const bool blending = std::holds_alternative<Blending>(*world.store().get<ExtrapolationState>(e));
    EXPECT_EQ(blending, frame <= 12) << "frame " << frame;
  }
  // Frame 3, for instance, has blended 3/12 of the way and is drawn at 6 x 0.75 = 4.5.
  for (int frame = 1; frame <= 12; ++frame) {
    EXPECT_NEAR(xs[frame - 1], 6.0f * (1.0f - frame / 12.0f), 1e-5f) << "frame " << frame;
  }
  // Index 12 is the thirteenth frame, where the blend has ended, so the position is exactly the
  // interpolated one.
  EXPECT_EQ(xs[12], 0.0f);
}

TEST(RenderScaleTest, EasesTowardsItsTargetAtEightPerSecond) {
  struct Case {
    const char* name;
    float dt;
    float current;
  };
  // The share of the remaining distance covered is 8 x dt, capped at 1: 0.0625 s covers half of
  // the way from 1 to 2, and 0.5 s would give 4 but stops at the target instead of overshooting.
  const Case cases[] = {
      {"1/16 s: half way", 0.0625f, 1.5f},
      {"0.125 s: there at once", 0.125f, 2.0f},
      {"a long frame: there at once", 0.5f, 2.0f},
      {"no time: unchanged", 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntityWorld world(1);
    const Entity e = world.get_or_spawn(3);
    world.store().set(e, InterpolatedRenderScale{1.0f, 2.0f});
    interpolate_remote_entities(world, at_tick(0.0), c.dt);
    EXPECT_EQ(world.store().get<InterpolatedRenderScale>(e)->current, c.current);
    EXPECT_EQ(world.store().get<InterpolatedRenderScale>(e)->target, 2.0f);
  }
}

TEST(VisualOffsetTest, DecaysFasterAtRestAndReachesExactlyZero) {
  struct Case {
    const char* name;
    Vec2 velocity;
    float dt;
    Vec2 offset;
    Vec2 after_one_frame;
  };
  // The factor is applied per 1/60 s of elapsed time, not per call, so a frame twice as long
  // multiplies by 0.85 twice: 0.7225. Offsets shorter than 0.01 snap to zero, as a pure decay
  // would never get there.
  const Case cases[] = {
      {"at rest: 0.85 per 1/60 s", {0.0f, 0.0f}, kFrame, {1.0f, 0.0f}, {0.85f, 0.0f}},
      {"at 5 tiles/s or more: 0.95", {0.0f, 8.0f}, kFrame, {0.0f, -1.0f}, {0.0f, -0.95f}},
      {"at rest over two steps' time", {0.0f, 0.0f}, 2 * kFrame, {1.0f, 0.0f}, {0.7225f, 0.0f}},
      {"length 0.009 is dropped", {0.0f, 0.0f}, kFrame, {0.009f, 0.0f}, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntityWorld world(1);
    const Entity e = session::test::add_local_player(world, {2.0f, 2.0f});
    world.store().get<PredictedState>(e)->velocity = c.velocity;
    world.store().get<VisualOffset>(e)->offset = c.offset;
    interpolate_remote_entities(world, at_tick(0.0), c.dt);
    const Vec2 after = world.store().get<VisualOffset>(e)->offset;
    EXPECT_NEAR(after.x, c.after_one_frame.x, 1e-5f);
    EXPECT_NEAR(after.y, c.after_one_frame.y, 1e-5f);
  }

  // A full correction offset fades out completely within a second.
  EntityWorld world(1);
  const Entity e = session::test::add_local_player(world, {2.0f, 2.0f});
  world.store().get<VisualOffset>(e)->offset = {1.5f, 0.0f};
  int frames = 0;
  // The limit of 60 frames makes a decay that stops short of zero fail the checks below instead of
  // looping forever.
  while (world.store().get<VisualOffset>(e)->offset != Vec2{} && frames < 60) {
    interpolate_remote_entities(world, at_tick(0.0), kFrame);
    ++frames;
  }
  EXPECT_EQ(world.store().get<VisualOffset>(e)->offset, (Vec2{0.0f, 0.0f}));
  EXPECT_EQ(frames, 31);  // 1.5 x 0.85^31 < 0.01 <= 1.5 x 0.85^30
}

TEST(ActionProgressTest, FollowsTheLocalPlayersChanneledAction) {
  struct Step {
    std::optional<ChanneledActionReport> action;
    float dt;
    ActionProgress after;
  };
  const ChanneledActionReport heal{.kind = 3, .duration = 2.0f, .flag = true};
  const ChanneledActionReport loot{.kind = 5, .duration = 1.0f, .flag = false};
  // The steps share one progress, so their order matters. A report of the same kind goes on
  // counting even when its flag changes; a different kind starts over at 0, and no report resets
  // everything. At the fifth step 1.5 + 1.0 is held at the duration of 2.0.
  const Step steps[] = {
      {std::nullopt, 0.5f, {0.0f, 0.0f, kNoChanneledAction, false}},
      {heal, 0.5f, {2.0f, 0.0f, 3, true}},  // a new action starts at 0
      {heal, 0.5f, {2.0f, 0.5f, 3, true}},
      {heal, 1.0f, {2.0f, 1.5f, 3, true}},
      {heal, 1.0f, {2.0f, 2.0f, 3, true}},  // stops at the duration
      {ChanneledActionReport{.kind = 3, .duration = 2.0f, .flag = false}, 0.25f, {2.0f, 2.0f, 3, false}},
      {loot, 0.25f, {1.0f, 0.0f, 5, false}},  // another kind restarts
      {loot, 0.25f, {1.0f, 0.25f, 5, false}},
      {std::nullopt, 0.25f, {0.0f, 0.0f, kNoChanneledAction, false}},
  };
  ActionProgress progress;
  int i = 0;
  for (const Step& step : steps) {
    update_action_progress(progress, step.action, step.dt);
    EXPECT_EQ(progress, step.after) << "step " << i++;
  }
}

}  // namespace
}  // namespace ferrow::session
