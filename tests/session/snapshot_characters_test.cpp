/*
 * Feeds whole snapshots through a CharacterPass and checks which entities and components the world
 * holds afterwards. The local player gets predicted state, while remotes get a latest and a
 * previous state that interpolate_remote_entities turns into a drawn position. The tests alternate
 * the two calls, since a snapshot only sets up the states and the frame step moves what is drawn.
 * The world carries everything from one snapshot to the next, so the order of the apply calls is
 * part of each test. The last two tests check the speed factor arithmetic by itself, without a
 * world.
 */
#include "ferrow/session/snapshot_characters.hpp"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/remote_interpolation.hpp"

#include "prediction_fixtures.hpp"

namespace ferrow::session::snapshot_characters_test {
namespace {

using session::test::kLocalId;

// The time step of one drawn frame in seconds. The blend advances by it, while the position
// between two updates depends on the tick estimate.
constexpr float kFrame = 1.0f / 60.0f;

// The velocity is fixed at a nonzero value so that a test can tell the authoritative state, which
// takes it over, from a fresh prediction, which starts with zero.
LocalCharacterUpdate local_at(Vec2 position, float speed_factor = 1.0f, bool aiming = false,
                              float render_scale = 1.0f) {
  return LocalCharacterUpdate{.id = kLocalId,
                              .position = position,
                              .velocity = {0.5f, 0.0f},
                              .movement_locked = false,
                              .render_scale = render_scale,
                              .speed_factor = speed_factor,
                              .aiming = aiming};
}

// With the default zero velocity a remote has nothing to run on with, so tests of extrapolation
// must pass a velocity of their own.
RemoteCharacterUpdate remote(std::uint64_t id, Vec2 position, Vec2 velocity = {}, float render_scale = 1.0f) {
  return {.id = id, .position = position, .velocity = velocity, .render_scale = render_scale};
}

// Applies one snapshot: the local player, then `remotes` in order.
void apply(EntityWorld& world, std::uint32_t tick, const LocalCharacterUpdate& local,
           const std::vector<RemoteCharacterUpdate>& remotes) {
  // One pass stands for one snapshot. finish() has to come after the last apply_remote(), because
  // who was left out is known only when every record has been seen.
  CharacterPass pass(world, tick, local);
  for (const RemoteCharacterUpdate& r : remotes) pass.apply_remote(r);
  pass.finish();
}

// A missing id is reported but does not stop the test: the caller goes on with a default Entity,
// so errors that follow such a report are usually its consequence.
Entity entity_of(const EntityWorld& world, std::uint64_t id) {
  const std::optional<Entity> e = world.find(id);
  EXPECT_TRUE(e.has_value()) << "no entity for id " << id;
  return e.value_or(Entity{});
}

// Needs an interpolate_remote_entities call before it: the InterpolatedPosition is dereferenced
// unchecked, and applying a snapshot is not what the tests rely on to create it.
Vec2 drawn(const EntityWorld& world, std::uint64_t id) {
  return world.store().get<InterpolatedPosition>(entity_of(world, id))->position;
}

// The estimate is the server's present tick, not the tick that is drawn. With the delay of two
// ticks, at_tick(103.0) draws the world as it was at tick 101.
RemoteTiming at_tick(double estimate) {
  return {.server_tick_estimate = estimate, .interpolation_delay_ticks = kInterpolationDelayTicks};
}

TEST(CharacterPassTest, TheFirstSnapshotGivesTheLocalPlayerItsPredictionAndKeepsItAfterwards) {
  EntityWorld world(3);
  apply(world, 500, local_at({4.0f, 6.0f}, 0.8f, true, 0.5f), {});
  const Entity e = entity_of(world, kLocalId);
  const ReplicatedStore& store = world.store();
  EXPECT_TRUE(store.has<LocalPlayer>(e));
  EXPECT_FALSE(store.has<RemoteEntity>(e));
  EXPECT_EQ(*store.get<AuthoritativeState>(e),
            (AuthoritativeState{.position = {4.0f, 6.0f}, .velocity = {0.5f, 0.0f}, .tick = 500}));
  // The prediction starts at rest where the server has the player.
  EXPECT_EQ(*store.get<PredictedState>(e), (PredictedState{.position = {4.0f, 6.0f},
                                                           .velocity = {},
                                                           .previous_position = {4.0f, 6.0f},
                                                           .previous_velocity = {},
                                                           .speed_factor = 0.8f,
                                                           .height_level = 0,
                                                           .aiming = true}));
  // The offset starts at zero because the prediction starts exactly at the server's position, so
  // there is no error to hide yet.
  EXPECT_EQ(*store.get<VisualOffset>(e), (VisualOffset{.offset = {}, .max_length = 1.5f}));
  // On the first snapshot the current scale equals the target, so the character appears at 0.5 at
  // once instead of growing or shrinking into it.
  EXPECT_EQ(*store.get<InterpolatedRenderScale>(e), (InterpolatedRenderScale{0.5f, 0.5f}));

  // Later snapshots leave the prediction and the offset to prediction; only
  // the speed factor, aiming flag, authoritative state and scale target follow.
  world.store().get<PredictedState>(e)->position = {4.3f, 6.0f};
  // These values differ from anything the next snapshot carries, so an update that wrote over the
  // prediction or the offset would show in the checks below.
  world.store().get<PredictedState>(e)->height_level = 1;
  world.store().get<VisualOffset>(e)->offset = {0.2f, 0.0f};
  apply(world, 503, local_at({4.1f, 6.0f}, 0.55f, false, 1.0f), {});
  EXPECT_EQ(entity_of(world, kLocalId), e);
  const PredictedState& predicted = *store.get<PredictedState>(e);
  EXPECT_EQ(predicted.position, (Vec2{4.3f, 6.0f}));
  EXPECT_EQ(predicted.height_level, 1);
  EXPECT_EQ(predicted.speed_factor, 0.55f);
  EXPECT_FALSE(predicted.aiming);
  EXPECT_EQ(store.get<AuthoritativeState>(e)->position, (Vec2{4.1f, 6.0f}));
  EXPECT_EQ(store.get<AuthoritativeState>(e)->tick, 503u);
  EXPECT_EQ(store.get<VisualOffset>(e)->offset, (Vec2{0.2f, 0.0f}));
  // Only the target moves to 1.0. The current scale stays 0.5 because applying a snapshot does no
  // easing itself.
  EXPECT_EQ(*store.get<InterpolatedRenderScale>(e), (InterpolatedRenderScale{0.5f, 1.0f}));
}

TEST(CharacterPassTest, ARemoteSeenOnceIsDrawnAtItsPositionThenMovesBetweenItsUpdates) {
  EntityWorld world(3);
  apply(world, 100, local_at({1.0f, 1.0f}), {remote(9, {10.0f, 5.0f}, {}, 0.7f)});
  const Entity e = entity_of(world, 9);
  EXPECT_TRUE(world.store().has<RemoteEntity>(e));
  // One update gives no pair to interpolate between, so there is no PreviousState yet and the
  // entity is drawn at its only known position.
  EXPECT_FALSE(world.store().has<PreviousState>(e));
  EXPECT_EQ(*world.store().get<InterpolatedRenderScale>(e), (InterpolatedRenderScale{0.7f, 0.7f}));
  interpolate_remote_entities(world, at_tick(101.0), kFrame);
  EXPECT_EQ(drawn(world, 9), (Vec2{10.0f, 5.0f}));

  // Three ticks later it is at (13, 5): drawn two ticks behind the estimate.
  apply(world, 103, local_at({1.0f, 1.0f}), {remote(9, {13.0f, 5.0f})});
  // The previous state keeps its own tick, 100, since the span between the two ticks is what the
  // interpolation divides by.
  EXPECT_EQ(*world.store().get<PreviousState>(e), (PreviousState{{10.0f, 5.0f}, 100}));
  struct Case {
    double estimate;
    float x;
  };
  // The drawn tick is the estimate less two, held between the updates at 100 and 103. Estimate 103
  // draws tick 101, a third of the way, so x = 10 + 3 / 3 = 11; 104.5 draws 102.5 and gives 12.5.
  // Estimates 101 and 102 draw at or before tick 100 and stay at 10, while 105 and 108 stay at 13.
  for (const Case c : {Case{101.0, 10.0f}, Case{102.0, 10.0f}, Case{103.0, 11.0f}, Case{104.5, 12.5f},
                       Case{105.0, 13.0f}, Case{108.0, 13.0f}}) {
    SCOPED_TRACE(c.estimate);
    interpolate_remote_entities(world, at_tick(c.estimate), kFrame);
    EXPECT_NEAR(drawn(world, 9).x, c.x, 1e-5f);
    EXPECT_EQ(drawn(world, 9).y, 5.0f);
  }
}

// Once a remote has every component, an update changes them where they are:
// the latest state becomes the previous one, the scale eases to the new
// target from where it was.
TEST(CharacterPassTest, ALaterUpdateMovesTheLatestStateToThePreviousOne) {
  EntityWorld world(3);
  apply(world, 100, local_at({1.0f, 1.0f}), {remote(9, {10.0f, 5.0f}, {1.0f, 0.0f}, 0.7f)});
  apply(world, 103, local_at({1.0f, 1.0f}), {remote(9, {13.0f, 5.0f}, {1.0f, 0.0f}, 0.7f)});
  const Entity e = entity_of(world, 9);
  // Set by hand so that the check after the next update proves the whole state is replaced: the
  // expected state there has the flag back at its default.
  world.store().get<AuthoritativeState>(e)->movement_locked = true;
  // Puts the current scale between the old target 0.7 and the new 0.9. The update must keep 0.8,
  // or the character would visibly jump in size.
  world.store().get<InterpolatedRenderScale>(e)->current = 0.8f;

  apply(world, 106, local_at({1.0f, 1.0f}), {remote(9, {16.0f, 6.0f}, {0.0f, 2.0f}, 0.9f)});
  EXPECT_EQ(world.find(9), e);
  EXPECT_EQ(*world.store().get<PreviousState>(e), (PreviousState{{13.0f, 5.0f}, 103}));
  EXPECT_EQ(*world.store().get<AuthoritativeState>(e),
            (AuthoritativeState{.position = {16.0f, 6.0f}, .velocity = {0.0f, 2.0f}, .tick = 106}));
  EXPECT_EQ(*world.store().get<InterpolatedRenderScale>(e), (InterpolatedRenderScale{0.8f, 0.9f}));
  EXPECT_TRUE(std::holds_alternative<Interpolating>(*world.store().get<ExtrapolationState>(e)));

  // A component gone missing is made again, the others updated as before.
  ASSERT_TRUE(world.store().remove<InterpolatedRenderScale>(e));
  apply(world, 109, local_at({1.0f, 1.0f}), {remote(9, {19.0f, 6.0f}, {0.0f, 2.0f}, 0.6f)});
  EXPECT_EQ(*world.store().get<PreviousState>(e), (PreviousState{{16.0f, 6.0f}, 106}));
  EXPECT_EQ(world.store().get<AuthoritativeState>(e)->position, (Vec2{19.0f, 6.0f}));
  // With the component gone there is no current scale to ease from, so it starts at the target
  // again, as for a remote seen for the first time.
  EXPECT_EQ(*world.store().get<InterpolatedRenderScale>(e), (InterpolatedRenderScale{0.6f, 0.6f}));
}

TEST(CharacterPassTest, WhoeverASnapshotLeavesOutIsDespawnedByIt) {
  EntityWorld world(3);
  apply(world, 10, local_at({1.0f, 1.0f}), {remote(20, {2.0f, 2.0f}), remote(21, {3.0f, 3.0f})});
  ASSERT_EQ(world.size(), 3u);
  const Entity kept = entity_of(world, 21);
  const Entity dropped = entity_of(world, 20);

  // The enemy 20 is gone, a player 30 joins, and 21 is listed twice: the later record wins.
  apply(world, 11, local_at({1.0f, 1.0f}),
        {remote(21, {3.5f, 3.0f}), remote(30, {6.0f, 6.0f}), remote(21, {4.0f, 3.0f})});
  // The three are the local player, 21 and 30. The second record of 21 must not add an entity, and
  // the store is counted as well so that 20 does not linger there after its id is forgotten.
  EXPECT_EQ(world.size(), 3u);
  EXPECT_EQ(world.store().size(), 3u);
  EXPECT_FALSE(world.find(20).has_value());
  EXPECT_FALSE(world.store().alive(dropped));
  // The same Entity handle as before: a character that stays in the snapshots is updated and not
  // spawned anew, so handles kept elsewhere remain valid.
  EXPECT_EQ(world.find(21), kept);
  EXPECT_EQ(world.store().get<AuthoritativeState>(kept)->position, (Vec2{4.0f, 3.0f}));
  EXPECT_TRUE(world.find(30).has_value());
  EXPECT_TRUE(world.find(kLocalId).has_value());

  // A snapshot with nobody else keeps only the local player.
  apply(world, 12, local_at({1.0f, 1.0f}), {});
  EXPECT_EQ(world.size(), 1u);
  EXPECT_EQ(world.store().size(), 1u);
  EXPECT_EQ(world.store().count<RemoteEntity>(), 0u);
}

// Follows one remote through all three states: it interpolates, runs on when updates stop, blends
// after the next update and interpolates again.
TEST(CharacterPassTest, AnUpdateEndsRunningOnWithATwelveFrameBlendFromWhereItWasDrawn) {
  EntityWorld world(3);
  const Vec2 velocity{3.0f, 0.0f};
  apply(world, 100, local_at({1.0f, 1.0f}), {remote(9, {10.0f, 5.0f}, velocity)});
  // 0.15 in three ticks is the speed of 3 per second at 60 ticks a second, so the positions agree
  // with the velocity and the running on continues the same motion.
  apply(world, 103, local_at({1.0f, 1.0f}), {remote(9, {10.15f, 5.0f}, velocity)});
  const Entity e = entity_of(world, 9);

  // No update for more than six ticks: it runs on from its last position.
  interpolate_remote_entities(world, at_tick(110.0), kFrame);
  ASSERT_TRUE(std::holds_alternative<Extrapolating>(*world.store().get<ExtrapolationState>(e)));
  interpolate_remote_entities(world, at_tick(116.0), kFrame);
  const Vec2 ran_on = drawn(world, 9);
  // The running on is counted from the estimate at which it began, 110, and not from the last
  // update at 103. Six ticks at speed 3 give 0.3, so x is 10.45.
  EXPECT_NEAR(ran_on.x, 10.15f + 3.0f * 6.0f / 60.0f, 1e-5f);

  // The next update starts the blend where the entity is drawn.
  apply(world, 116, local_at({1.0f, 1.0f}), {remote(9, {10.5f, 5.0f}, velocity)});
  EXPECT_EQ(*world.store().get<ExtrapolationState>(e), (ExtrapolationState{Blending{0.0f, ran_on}}));
  // A further update while blending changes nothing of the blend.
  apply(world, 117, local_at({1.0f, 1.0f}), {remote(9, {10.55f, 5.0f}, velocity)});
  EXPECT_EQ(*world.store().get<ExtrapolationState>(e), (ExtrapolationState{Blending{0.0f, ran_on}}));

  // The estimate stays at 117 so that no new gap opens up and only the frame time moves the blend
  // on. After eleven frames it must still be running.
  for (int frame = 1; frame <= 11; ++frame) {
    interpolate_remote_entities(world, at_tick(117.0), kFrame);
    ASSERT_TRUE(std::holds_alternative<Blending>(*world.store().get<ExtrapolationState>(e))) << frame;
  }
  // Two more frames make thirteen before the check, so it does not depend on whether rounding in
  // the sum of frame times ends the blend exactly on the twelfth.
  interpolate_remote_entities(world, at_tick(117.0), kFrame);
  interpolate_remote_entities(world, at_tick(117.0), kFrame);
  EXPECT_TRUE(std::holds_alternative<Interpolating>(*world.store().get<ExtrapolationState>(e)));
}

// Kinds 0, 1 and 10 halve the speed. The other kinds in the table, and no action at all, leave it
// as it is.
TEST(SpeedFactorTest, ChanneledActionsThatSlowThePlayer) {
  struct Case {
    std::optional<std::uint8_t> kind;
    float factor;
  };
  for (const Case c : {Case{std::nullopt, 1.0f}, Case{0, 0.5f}, Case{1, 0.5f}, Case{10, 0.5f}, Case{5, 1.0f},
                       Case{8, 1.0f}, Case{16, 1.0f}}) {
    // The 255 only labels the trace for the case without an action; the function itself is given
    // the empty optional.
    SCOPED_TRACE(c.kind.value_or(255));
    EXPECT_EQ(action_speed_factor(c.kind), c.factor);
  }
}

TEST(SpeedFactorTest, TheArmourModifierScalesTheEncumbranceFactor) {
  SpeedFactorInput unloaded;
  unloaded.max_carry_weight = 40.0f;
  const float load_factor = encumbrance_speed_factor(unloaded);
  // The plain factors in the table below are right only if the unloaded input gives exactly 1, so
  // the test stops here when it does not.
  ASSERT_EQ(load_factor, 1.0f);
  SpeedFactorInput slowed = unloaded;
  // Kind 0 contributes a multiplier of 0.5. The expected value of the slowed case is built from
  // encumbrance_speed_factor, so the test fixes how the armour is combined with it and not the
  // size of the aiming penalty.
  slowed.state_multiplier = action_speed_factor(0);
  slowed.aiming = true;
  struct Case {
    const char* name;
    SpeedFactorInput input;
    std::optional<std::int32_t> armour_percent;
    float factor;
  };
  const Case cases[] = {
      {"no armour", unloaded, std::nullopt, 1.0f},
      {"armour without a modifier", unloaded, 0, 1.0f},
      {"heavy armour -15 %", unloaded, -15, 0.85f},
      {"light armour +10 %", unloaded, 10, 1.1f},
      {"channelling and aiming, -15 %", slowed, -15, encumbrance_speed_factor(slowed) * 0.85f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The percentage becomes a factor of 1 + percent / 100, so -15 gives 0.85 and 10 gives 1.1. No
    // armour and a modifier of 0 both give 1. The comparison allows for float rounding.
    EXPECT_FLOAT_EQ(movement_speed_factor(c.input, c.armour_percent), c.factor);
  }
}

}  // namespace
}  // namespace ferrow::session::snapshot_characters_test
