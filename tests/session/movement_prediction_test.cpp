/*
 * Checks client-side movement prediction in two layers. The step tests build a small map, send a
 * Body through walk, which repeats predict_movement_step, and compare position, velocity and
 * height level with expected values. The reconciliation tests put a local player into an
 * EntityWorld, set a server state beside the predicted one and let run_prediction replay the
 * unacknowledged inputs and then keep, correct or snap the prediction. Where a replay is checked,
 * the expected result comes from walk itself, so both sides run the same step and can be compared
 * for exact equality.
 */
#include "ferrow/session/movement_prediction.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/movement.hpp"

#include "prediction_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::session {
namespace {

using session::test::add_local_player;
using session::test::ascii_map;
using session::test::open_yard;

// The speed already contains the factor and the factor is stored beside it, so a replay can divide
// the recorded one out and apply another. A factor of 0.5 gives half of kBaseMoveSpeed as speed
// and 0.5 as speed_factor.
MoveInput walking(Vec2 direction, std::uint32_t sequence = 1, float factor = 1.0f) {
  return MoveInput{.sequence = sequence,
                   .direction = direction,
                   .speed = factor * kBaseMoveSpeed,
                   .speed_factor = factor,
                   .aiming = false};
}

// Holds the three values that a step updates in place, so a test can carry them from one step to
// the next.
struct Body {
  Vec2 position;
  Vec2 velocity;
  std::int8_t level = 0;
};

Body standing_at(Vec2 position) {
  return {.position = position, .velocity = {}, .level = 0};
}

// The body comes in by value and the steps change that copy, so the caller's start stays usable
// for comparison. The replay tests call it with 1 step per input to run through a sequence of
// inputs.
Body walk(const MapData& map, Body body, const MoveInput& input, int steps) {
  for (int i = 0; i < steps; ++i) predict_movement_step(body.position, body.velocity, body.level, input, map);
  return body;
}

// The limit lies between a length of 0.099 and 0.11. Above it the direction is brought to length
// 1: 0.11 settles at the same full speed as a unit vector, and (0.6, 0.8), already of length 1,
// splits that speed into 0.6 and 0.8 of it.
TEST(MovementStepTest, DirectionDeadZone) {
  const MapData map = open_yard();
  struct Case {
    const char* name;
    Vec2 direction;
    Vec2 settled_velocity;
  };
  const Case cases[] = {
      {"length 0.09 asks for nothing", {0.09f, 0.0f}, {0.0f, 0.0f}},
      {"length 0.099 asks for nothing", {0.0f, 0.099f}, {0.0f, 0.0f}},
      {"length 0.11 walks at full speed", {0.11f, 0.0f}, {kBaseMoveSpeed, 0.0f}},
      {"a diagonal at full speed", {0.6f, 0.8f}, {0.6f * kBaseMoveSpeed, 0.8f * kBaseMoveSpeed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 30 tiles/s² reaches full speed within 7 steps.
    const Body body = walk(map, standing_at({3.0f, 3.5f}), walking(c.direction), 8);
    EXPECT_NEAR(body.velocity.x, c.settled_velocity.x, 1e-5f);
    EXPECT_NEAR(body.velocity.y, c.settled_velocity.y, 1e-5f);
  }
}

TEST(MovementStepTest, OnOpenGroundAStepIsTheDataModelsMove) {
  const MapData map = open_yard();
  // The body already moves at (2, 0.5) while the input asks for straight up, so the acceleration
  // has to turn it and not just speed it up from rest.
  const Body start{.position = {3.0f, 3.5f}, .velocity = {2.0f, 0.5f}, .level = 0};
  const MoveInput input = walking({0.0f, -1.0f});
  const Body after = walk(map, start, input, 1);
  const MoveResult expected =
      move_with_collision(map, start.position, start.velocity, {0.0f, -kBaseMoveSpeed}, kPlayerAcceleration,
                          kPredictionStep, kPlayerRadius);
  // Exact equality holds because on open, level ground the step adds nothing to
  // move_with_collision. Any extra scaling or rounding would show here.
  EXPECT_EQ(after.position, expected.position);
  EXPECT_EQ(after.velocity, expected.velocity);
}

// The level the body carries decides, not the tile it stands on. At x = 2.95 in row 1 it stands on
// a tile of level 1: carrying 0 it faces a climb of 2 and is refused, carrying 1 it goes on to
// level 2.
TEST(MovementStepTest, HeightLevels) {
  // Row 1 climbs 0, 1, 2, 2 from west to east; row 3 drops 0, -1, -2.
  const MapData map = ascii_map({"######", "#....#", "#....#", "#....#", "######"},
                                {"000000", "001220", "000000", "00ab00", "000000"});
  struct Case {
    const char* name;
    Body start;
    Vec2 direction;
    bool moved;
    std::int8_t level;
  };
  // Starts at 1.95 and 2.95 lie 0.05 before a tile border and already move at 3 tiles/s, so a
  // single step is enough to enter the next tile.
  const Case cases[] = {
      {"one level up: walks on and takes the level", {{1.95f, 1.5f}, {3.0f, 0.0f}, 0}, {1.0f, 0.0f}, true, 1},
      {"two levels up: stopped dead", {{2.95f, 1.5f}, {3.0f, 0.0f}, 0}, {1.0f, 0.0f}, false, 0},
      {"from level 1 onto 2", {{2.95f, 1.5f}, {3.0f, 0.0f}, 1}, {1.0f, 0.0f}, true, 2},
      {"along level 2", {{3.5f, 1.5f}, {3.0f, 0.0f}, 2}, {1.0f, 0.0f}, true, 2},
      {"one level down", {{1.95f, 3.5f}, {3.0f, 0.0f}, 0}, {1.0f, 0.0f}, true, -1},
      {"two levels down: stopped dead", {{2.95f, 3.5f}, {3.0f, 0.0f}, 0}, {1.0f, 0.0f}, false, 0},
      {"from -1 down to -2", {{2.95f, 3.5f}, {3.0f, 0.0f}, -1}, {1.0f, 0.0f}, true, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Body after = walk(map, c.start, walking(c.direction), 1);
    if (c.moved) {
      EXPECT_GT(after.position.x, c.start.position.x);
    } else {
      // A refused step leaves the position exactly as it was and clears the velocity. A move
      // shortened to end at the tile border would fail here.
      EXPECT_EQ(after.position, c.start.position);
      EXPECT_EQ(after.velocity, (Vec2{0.0f, 0.0f}));
    }
    EXPECT_EQ(after.level, c.level);
  }
}

TEST(MovementStepTest, NegativeCoordinatesCountAsTheFirstColumn) {
  // Column 0 is one level up. A body at x = -0.4 (pressed against the map's
  // edge) takes that level; were -0.4 read as off the map it would keep 0.
  const MapData map = ascii_map({"....", "....", "...."}, {"1000", "1000", "1000"});
  // Cutting -0.4 toward zero gives column 0, while rounding it down gives -1. The body starts at
  // level 0 and the other columns are at 0 too, so a level of 1 can only come from column 0.
  const Body after = walk(map, standing_at({-0.4f, 1.5f}), walking({0.0f, 1.0f}), 1);
  EXPECT_EQ(after.level, 1);
}

TEST(MovementStepTest, TerrainScalesTheDisplacementNotTheVelocity) {
  struct Case {
    const char* name;
    std::string_view kind;   // the tile under the player
    std::string_view floor;  // its floor kind
    float factor;
  };
  // The slowness of the tile and that of its floor do not multiply: 1.2 for kind 12 and 1.3 for
  // floor 6 give 1/1.3, not 1/1.56. The wall kind on floor 6 gives 0.5, which is below the floor's
  // own 1/1.3.
  const Case cases[] = {
      {"open ground", ".", "0", 1.0f},
      {"cover of kind 12 on plain floor", "M", "0", 1.0f / 1.2f},
      {"cover of kind 12 on floor 6: the larger slowness", "M", "6", 1.0f / 1.3f},
      {"rough cover of kind 24", "r", "0", 1.0f / 1.3f},
      {"rough cover of kind 25 on floor 13", "R", "d", 1.0f / 1.3f},
      {"open ground on floor 5", ".", "5", 1.0f / 1.2f},
      {"open ground on floor 13", ".", "d", 1.0f / 1.1f},
      {"an open door", "/", "0", 1.0f},
      {"a closed door halves", "+", "0", 0.5f},
      {"a wall kind halves", "#", "6", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Tile> tile = tile_from_ascii(c.kind[0]);
    // The optional is dereferenced right after this, so an unknown character has to end the test
    // here.
    ASSERT_TRUE(tile.has_value());
    // Turns one character into a floor number: digits give 0 to 9 and letters go on from a = 10,
    // so d becomes 'd' - 'a' + 10 = 13.
    tile->floor =
        FloorKind{static_cast<std::uint8_t>(c.floor[0] >= 'a' ? c.floor[0] - 'a' + 10 : c.floor[0] - '0')};
    EXPECT_FLOAT_EQ(terrain_factor(*tile), c.factor);
  }

  // On a walkable slow tile the step is shortened, the velocity kept.
  const MapData plain = open_yard();
  // All inner tiles are cover of kind 12 on floor 6, so the factor is 1/1.3 on the start tile and
  // on its neighbours alike.
  const MapData slow =
      ascii_map({"#####", "#MMM#", "#MMM#", "#####"}, {}, {"00000", "06660", "06660", "00000"});
  const Body start{.position = {2.5f, 1.5f}, .velocity = {3.0f, 0.0f}, .level = 0};
  const Body on_plain = walk(plain, start, walking({1.0f, 0.0f}), 1);
  const Body on_slow = walk(slow, start, walking({1.0f, 0.0f}), 1);
  // Only the displacement is scaled. A slowed velocity would carry over into the next step and be
  // slowed again there, so the effect would build up with the number of steps.
  EXPECT_EQ(on_slow.velocity, on_plain.velocity);
  EXPECT_FLOAT_EQ(on_slow.position.x - start.position.x, (on_plain.position.x - start.position.x) / 1.3f);
}

// -- reconciliation --

struct Reconciled {
  PredictedState predicted;
  Vec2 offset;
  Reconciliation outcome;
};

// Runs one reconciliation with an empty history, so nothing is replayed and the server's state is
// compared with the prediction directly. The results are copied out because the world that holds
// the components ends with this function.
Reconciled reconcile(Vec2 authoritative, Vec2 authoritative_velocity, Vec2 predicted, Vec2 predicted_previous,
                     Vec2 offset = {}) {
  const MapData map = open_yard();
  EntityWorld world(1);
  const Entity e = add_local_player(world, predicted);
  ReplicatedStore& store = world.store();
  store.get<PredictedState>(e)->previous_position = predicted_previous;
  store.get<AuthoritativeState>(e)->position = authoritative;
  store.get<AuthoritativeState>(e)->velocity = authoritative_velocity;
  store.get<VisualOffset>(e)->offset = offset;
  const Reconciliation outcome = run_prediction(world, e, InputHistory{}, map, 0, 1.0f);
  return {*store.get<PredictedState>(e), store.get<VisualOffset>(e)->offset, outcome};
}

// The tolerated error grows with the server's speed. The limits named below, 0.5 at speed 5 and
// 0.275 at speed 2.5, fit 0.05 + 0.09 x speed, which also separates 0.04 from 0.06 for a standing
// player. The same error of 0.4 is therefore kept at speed 5 and corrected at 2.5.
TEST(ReconciliationTest, CorrectionThresholds) {
  const Vec2 server{5.0f, 4.0f};
  struct Case {
    const char* name;
    Vec2 predicted;
    Vec2 server_velocity;
    enum { Keep, Correct, Snap } outcome;
    Vec2 offset;  // the visual offset afterwards; it was (0, 0.25)
  };
  // A correction adds predicted minus server to the old offset: 0.4 on top of 0.25 gives 0.65. For
  // 4.9 the sum is 5.15, which is cut to 1.5. A snap, seen here at 6.0, drops the offset including
  // its old part.
  const Case cases[] = {
      {"0.04 off while standing: kept", {5.04f, 4.0f}, {0.0f, 0.0f}, Case::Keep, {0.0f, 0.25f}},
      {"0.06 off while standing: corrected", {5.06f, 4.0f}, {0.0f, 0.0f}, Case::Correct, {0.06f, 0.25f}},
      {"0.4 off at full speed 5: within 0.5, kept", {5.0f, 4.4f}, {0.0f, 5.0f}, Case::Keep, {0.0f, 0.25f}},
      {"0.4 off at speed 2.5: beyond 0.275, corrected",
       {5.0f, 4.4f},
       {2.5f, 0.0f},
       Case::Correct,
       {0.0f, 0.65f}},
      {"4.9 off: corrected, offset capped", {5.0f, 8.9f}, {0.0f, 0.0f}, Case::Correct, {0.0f, 1.5f}},
      {"6.0 off: snapped", {5.0f, -2.0f}, {1.0f, 0.0f}, Case::Snap, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Places the previous position 0.1 to the left with the same y, a displacement that the
    // Correct case has to find again after the move.
    const Vec2 previous{c.predicted.x - 0.1f, c.predicted.y};
    const Reconciled r = reconcile(server, c.server_velocity, c.predicted, previous, {0.0f, 0.25f});
    // What the session counts: the kind, and how far off the prediction was.
    EXPECT_NEAR(r.outcome.error, length(Vec2{c.predicted.x - server.x, c.predicted.y - server.y}), 1e-5f);
    switch (c.outcome) {
      case Case::Keep:
        EXPECT_EQ(r.outcome.kind, Reconciliation::Kind::Kept);
        // Within the limit the prediction is not even pulled part of the way toward the server.
        EXPECT_EQ(r.predicted.position, c.predicted);
        EXPECT_EQ(r.predicted.previous_position, previous);
        break;
      case Case::Correct:
        EXPECT_EQ(r.outcome.kind, Reconciliation::Kind::Corrected);
        EXPECT_EQ(r.predicted.position, server);
        EXPECT_EQ(r.predicted.velocity, c.server_velocity);
        // The last step's displacement survives, so the drawn blend does not jump.
        EXPECT_NEAR(r.predicted.position.x - r.predicted.previous_position.x, 0.1f, 1e-5f);
        EXPECT_EQ(r.predicted.position.y, r.predicted.previous_position.y);
        break;
      case Case::Snap:
        EXPECT_EQ(r.outcome.kind, Reconciliation::Kind::Snapped);
        EXPECT_EQ(r.predicted.position, server);
        // After a snap both ends of the blend are equal, so the player is drawn at the server's
        // position at once instead of gliding across the gap.
        EXPECT_EQ(r.predicted.previous_position, server);
        EXPECT_EQ(r.predicted.velocity, c.server_velocity);
        EXPECT_EQ(r.predicted.previous_velocity, c.server_velocity);
        break;
    }
    // A correction moves the jump into the visual offset, so the drawn player stays put.
    EXPECT_NEAR(r.offset.x, c.offset.x, 1e-5f);
    EXPECT_NEAR(r.offset.y, c.offset.y, 1e-5f);
  }
}

TEST(ReconciliationTest, VisualOffsetIsCappedAtItsMaximumLength) {
  // 0.3 more along an offset of 1.4: rescaled to 1.5 in the same direction.
  const Reconciled r = reconcile({2.0f, 2.0f}, {}, {2.18f, 2.24f}, {2.18f, 2.24f}, {0.84f, 1.12f});
  // The error is (0.18, 0.24), length 0.3 and beyond the standing limit. Added to (0.84, 1.12) it
  // gives (1.02, 1.36) of length 1.7, which is scaled down to (0.9, 1.2).
  EXPECT_NEAR(length(r.offset), kVisualOffsetMaxLength, 1e-6f);
  EXPECT_NEAR(r.offset.x / r.offset.y, 0.75f, 1e-6f);
}

TEST(ReconciliationTest, ReplayRunsTheUnacknowledgedInputsFromTheServersPosition) {
  const MapData map = open_yard();
  const Vec2 start{2.5f, 3.5f};
  std::vector<MoveInput> inputs;
  // Sequence numbers start at 1 and indices at 0, so inputs[acked] is the first input the server
  // has not processed.
  for (std::uint32_t s = 1; s <= 12; ++s) inputs.push_back(walking({1.0f, 0.0f}, s));

  // The client's own prediction of all 12 steps.
  Body client = standing_at(start);
  for (const MoveInput& input : inputs) client = walk(map, client, input, 1);

  struct Case {
    const char* name;
    std::uint32_t acked;
    bool server_agrees;  // the server's state after `acked` steps equals the client's
    bool locked;
  };
  // With 12 acknowledged there is nothing left to replay, so the server's state is compared as it
  // stands.
  const Case cases[] = {
      {"server processed 5 and agrees", 5, true, false},
      {"server processed all 12 and agrees", 12, true, false},
      {"server processed 5 but stopped the player short", 5, false, false},
      {"movement locked: the server's state as it is", 5, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Body server = standing_at(start);
    for (std::uint32_t i = 0; i < c.acked; ++i) server = walk(map, server, inputs[i], 1);
    // One tile back and at rest. The replay has to accelerate from zero again and ends at least a
    // tile behind the client, too far off for the prediction to be kept.
    if (!c.server_agrees) server = standing_at({server.position.x - 1.0f, server.position.y});

    EntityWorld world(1);
    const Entity e = add_local_player(world, client.position);
    world.store().get<PredictedState>(e)->velocity = client.velocity;
    *world.store().get<AuthoritativeState>(e) = AuthoritativeState{
        .position = server.position, .velocity = server.velocity, .tick = 0, .movement_locked = c.locked};
    InputHistory history;
    for (const MoveInput& input : inputs) {
      // The recorded predicted values stay zero: the expected result is built from the inputs and
      // the server's state alone.
      history.push(InputRecord{
          .predicted_position = {}, .predicted_velocity = {}, .sequence = input.sequence, .input = input});
    }
    // The factor 1.0 equals the recorded one, so the replay runs at the recorded speed.
    run_prediction(world, e, history, map, c.acked, 1.0f);

    Body expected = server;
    // Inputs of a locked player are not replayed, so the server's state itself has to come out.
    if (!c.locked) {
      for (std::uint32_t i = c.acked; i < inputs.size(); ++i) expected = walk(map, expected, inputs[i], 1);
    }
    const PredictedState& predicted = *world.store().get<PredictedState>(e);
    if (c.server_agrees) {
      // Replaying reaches the client's own prediction: nothing to correct.
      EXPECT_EQ(expected.position, client.position);
      // The same inputs in the same order through the same step give the same floats, so the error
      // is exactly 0 and the offset stays untouched.
      EXPECT_EQ(predicted.position, client.position);
      EXPECT_EQ(world.store().get<VisualOffset>(e)->offset, (Vec2{0.0f, 0.0f}));
    } else {
      EXPECT_EQ(predicted.position, expected.position);
      EXPECT_EQ(predicted.velocity, expected.velocity);
    }
  }
}

TEST(ReconciliationTest, ReplayUsesTheSnapshotsSpeedFactor) {
  // Inputs recorded at factor 0.5 (one of them aiming-adjusted) replay at the
  // new factor 0.8: speed = recorded speed / recorded factor x 0.8.
  const MapData map = open_yard();
  const Vec2 start{2.5f, 3.5f};
  InputHistory history;
  // All three replay at 0.8 x base speed. The second was recorded at 0.275 x base with factor
  // 0.275; dividing one by the other leaves the base speed, so the aiming part drops out as well.
  const std::vector<MoveInput> recorded = {
      walking({1.0f, 0.0f}, 1, 0.5f), walking({1.0f, 0.0f}, 2, 0.5f * 0.55f), walking({1.0f, 0.0f}, 3, 0.5f)};
  for (const MoveInput& input : recorded) {
    history.push(InputRecord{
        .predicted_position = {}, .predicted_velocity = {}, .sequence = input.sequence, .input = input});
  }
  EntityWorld world(1);
  // The prediction starts far from where the replay ends, so it cannot be kept and the position
  // checked below has to come from the replay.
  const Entity e = add_local_player(world, {9.0f, 1.5f});
  world.store().get<AuthoritativeState>(e)->position = start;
  run_prediction(world, e, history, map, 0, 0.8f);

  Body expected = standing_at(start);
  for (std::uint32_t s = 1; s <= 3; ++s) expected = walk(map, expected, walking({1.0f, 0.0f}, s, 0.8f), 1);
  EXPECT_EQ(world.store().get<PredictedState>(e)->position, expected.position);
}

TEST(ReconciliationTest, MissingComponentsLeaveEverythingAlone) {
  const MapData map = open_yard();
  EntityWorld world(1);
  const Entity e = add_local_player(world, {3.0f, 3.0f});
  // Puts the server 6 tiles away, a distance that snaps a player who has all components.
  world.store().get<AuthoritativeState>(e)->position = {9.0f, 3.0f};
  world.store().remove<PredictedState>(e);
  run_prediction(world, e, InputHistory{}, map, 0, 1.0f);
  EXPECT_EQ(world.store().get<AuthoritativeState>(e)->position, (Vec2{9.0f, 3.0f}));
  // get returns null for a removed component, and the run must not add it back.
  EXPECT_EQ(world.store().get<PredictedState>(e), nullptr);
}

}  // namespace
}  // namespace ferrow::session
