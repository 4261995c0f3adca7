/*
 * Exercises move_with_collision, which steers a velocity towards a desired one, advances the
 * position by one time step and blocks movement into walls. The first two tests stay clear of the
 * walls of an open room, so only steering shows. The next passes the same vector as current and
 * desired velocity, so only collision shows, and the last checks a blocked axis for exact
 * equality. State passes from call to call only through the returned position and velocity.
 */
#include "ferrow/shared/movement.hpp"

#include <cmath>

#include <gtest/gtest.h>

#include "map_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow {
namespace {

using test::ascii_map;

// Built on the first call and then kept for the whole run, so the returned reference stays valid
// and tests can share the map. It is const, so no test can alter it for another.
const MapData& open_room() {
  static const MapData map = ascii_map({
      "########",
      "#......#",
      "#......#",
      "#......#",
      "#......#",
      "########",
  });
  return map;
}

TEST(MoveWithCollisionTest, SteersTheVelocityTowardsTheDesiredOne) {
  constexpr float kStep = kPlayerAcceleration * kPredictionStep;  // most the speed may change per step
  struct Case {
    const char* name;
    Vec2 velocity;
    Vec2 desired;
    Vec2 expected;  // new velocity
  };
  // The stop threshold lies between 0.03 and 0.032. A reversal drops the old speed: from 5 towards
  // -5 the result is -kStep, not 5 - kStep. A remaining difference below kStep is closed in one
  // go, as from 4.8 to 5.0. In the turn, the whole change of kStep goes along the missing y part,
  // and x stays 3.
  const Case cases[] = {
      {"a tiny wish stops at once", {4.0f, 0.0f}, {0.03f, 0.0f}, {0.0f, 0.0f}},
      {"a wish just above the threshold moves", {0.0f, 0.0f}, {0.0f, 0.032f}, {0.0f, 0.032f}},
      {"from rest the speed grows by one step", {0.0f, 0.0f}, {5.0f, 0.0f}, {kStep, 0.0f}},
      {"a reversal restarts from zero", {5.0f, 0.0f}, {-5.0f, 0.0f}, {-kStep, 0.0f}},
      {"close to the target it snaps", {4.8f, 0.0f}, {5.0f, 0.0f}, {5.0f, 0.0f}},
      {"a turn by less than ninety degrees keeps the old speed", {3.0f, 0.0f}, {3.0f, 3.0f}, {3.0f, kStep}},
  };
  for (const Case& c : cases) {
    const MoveResult r = move_with_collision(open_room(), {3.5f, 3.0f}, c.velocity, c.desired,
                                             kPlayerAcceleration, kPredictionStep, kPlayerRadius);
    EXPECT_NEAR(r.velocity.x, c.expected.x, 1e-6f) << c.name;
    EXPECT_NEAR(r.velocity.y, c.expected.y, 1e-6f) << c.name;
    EXPECT_FALSE(r.collided) << c.name;
    // The position advances with the new velocity, not the one passed in.
    EXPECT_FLOAT_EQ(r.position.x, 3.5f + r.velocity.x * kPredictionStep) << c.name;
    EXPECT_FLOAT_EQ(r.position.y, 3.0f + r.velocity.y * kPredictionStep) << c.name;
  }
}

TEST(MoveWithCollisionTest, SpeedRisesSteadilyAndSettlesOnTheTarget) {
  Vec2 position{2.0f, 3.0f};
  Vec2 velocity{};
  const Vec2 desired{0.0f, -3.0f};
  // Each step adds 0.5, so the sixth reaches 3.0. Position and velocity are fed back after each
  // call, as a running simulation would do.
  for (int step = 1; step <= 6; ++step) {
    const MoveResult r = move_with_collision(open_room(), position, velocity, desired, kPlayerAcceleration,
                                             kPredictionStep, kPlayerRadius);
    EXPECT_NEAR(length(r.velocity), std::fmin(step * 0.5f, 3.0f), 1e-5f) << "step " << step;
    position = r.position;
    velocity = r.velocity;
  }
  // An exact comparison: rounding left over from adding six increments would fail here.
  EXPECT_EQ(velocity, desired);
}

TEST(MoveWithCollisionTest, SlidesAlongWallsAndLetsCornerTouchesPass) {
  // Walls around a room, and a pillar at (4, 3).
  const MapData map = ascii_map({
      "#######",
      "#.....#",
      "#.....#",
      "#...#.#",
      "#.....#",
      "#######",
  });
  struct Case {
    const char* name;
    Vec2 position;
    Vec2 velocity;  // equal to the desired velocity: no steering
    MoveResult expected;
  };
  // One step at speed 3 covers 0.05 and at speed 12 covers 0.2. Near the top wall, y would go from
  // 1.31 to 1.26 and is refused, while x still advances to 2.55. In the corner touch the player
  // ends at (3.8, 2.8), diagonally off the pillar's corner at (4, 3), and neither axis is blocked.
  const Case cases[] = {
      {"free move", {2.5f, 2.5f}, {3.0f, 3.0f}, {{2.55f, 2.55f}, {3.0f, 3.0f}, false}},
      {"sliding along the top wall keeps x",
       {2.5f, 1.31f},
       {3.0f, -3.0f},
       {{2.55f, 1.31f}, {3.0f, 0.0f}, true}},
      {"sliding along the left wall keeps y",
       {1.31f, 2.5f},
       {-3.0f, 3.0f},
       {{1.31f, 2.55f}, {0.0f, 3.0f}, true}},
      {"into a corner both axes stop", {1.31f, 1.31f}, {-3.0f, -3.0f}, {{1.31f, 1.31f}, {0.0f, 0.0f}, true}},
      {"a diagonal corner touch stands", {3.6f, 2.6f}, {12.0f, 12.0f}, {{3.8f, 2.8f}, {12.0f, 12.0f}, false}},
      {"head on into the pillar", {3.6f, 3.5f}, {12.0f, 0.0f}, {{3.6f, 3.5f}, {0.0f, 0.0f}, true}},
  };
  for (const Case& c : cases) {
    const MoveResult r = move_with_collision(map, c.position, c.velocity, c.velocity, kPlayerAcceleration,
                                             kPredictionStep, kPlayerRadius);
    EXPECT_NEAR(r.position.x, c.expected.position.x, 1e-5f) << c.name;
    EXPECT_NEAR(r.position.y, c.expected.position.y, 1e-5f) << c.name;
    EXPECT_EQ(r.velocity, c.expected.velocity) << c.name;
    EXPECT_EQ(r.collided, c.expected.collided) << c.name;
  }
}

TEST(MoveWithCollisionTest, ABlockedAxisKeepsItsCoordinateBitForBit) {
  // The unblocked axis moves by exactly v * dt in f32; the blocked one is untouched.
  const MoveResult r = move_with_collision(open_room(), {1.3001f, 2.25f}, {-2.0f, 1.5f}, {-2.0f, 1.5f},
                                           kPlayerAcceleration, kPredictionStep, kPlayerRadius);
  ASSERT_TRUE(r.collided);
  // The full move would end near x = 1.267. Exact equality also rules out pushing the player up to
  // the wall face, which would change x slightly.
  EXPECT_EQ(r.position.x, 1.3001f);
  EXPECT_EQ(r.position.y, 2.25f + 1.5f * kPredictionStep);
  EXPECT_EQ(r.velocity, (Vec2{0.0f, 1.5f}));
}

}  // namespace
}  // namespace ferrow
