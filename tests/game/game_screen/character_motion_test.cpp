/*
 * Checks the per-character state that is carried from one drawn frame to the next: the motion and
 * its elapsed time, the facing, the weapon's kick and sway, and the store that holds them by id.
 * Values shared by a whole frame come from character_frame and are passed to each advance_weapon
 * call. The store expects begin_frame, then touch or keep for each id, then prune, which drops the
 * ids not marked since.
 */
#include "ferrow/game/game_screen/character_motion.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "ferrow/test_support/allocation_counter.hpp"

namespace ferrow::game::character_motion_test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(GameScreenDrawCharactersTest, MotionChangesOnlyPastTheMargins) {
  struct Case {
    CharacterMotion from;
    float speed;
    CharacterMotion to;
  };
  // Run is entered above 4.0 but left only below 3.8, so a speed wavering around 4 doesn't flip
  // the animation: 3.9 stays Walk from Walk and Run from Run. The Idle limit has no such gap, as
  // 0.3 gives Idle from both Idle and Walk.
  const Case cases[] = {
      {CharacterMotion::Idle, 0.3f, CharacterMotion::Idle}, {CharacterMotion::Idle, 0.31f, CharacterMotion::Walk},
      {CharacterMotion::Idle, 4.0f, CharacterMotion::Walk}, {CharacterMotion::Idle, 4.01f, CharacterMotion::Run},
      {CharacterMotion::Walk, 3.9f, CharacterMotion::Walk}, {CharacterMotion::Walk, 4.01f, CharacterMotion::Run},
      {CharacterMotion::Walk, 0.3f, CharacterMotion::Idle}, {CharacterMotion::Run, 3.9f, CharacterMotion::Run},
      {CharacterMotion::Run, 3.8f, CharacterMotion::Run},   {CharacterMotion::Run, 3.7f, CharacterMotion::Walk},
      {CharacterMotion::Run, 0.2f, CharacterMotion::Idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.from) << " at " << c.speed);
    EXPECT_EQ(next_motion(c.from, c.speed), c.to);
  }
}

TEST(GameScreenDrawCharactersTest, ElapsedGrowsInOneMotionAndRestartsOnAChange) {
  CharacterAnimState state;
  for (int i = 0; i < 5; ++i) advance_character(state, 0.0f, 0.0f, kDt);
  EXPECT_EQ(state.motion, CharacterMotion::Idle);
  EXPECT_NEAR(state.elapsed, 5 * kDt, 1e-6);

  advance_character(state, 4.5f, 0.0f, kDt);  // straight from Idle to Run
  EXPECT_EQ(state.motion, CharacterMotion::Run);
  EXPECT_EQ(state.elapsed, 0.0f);
  EXPECT_EQ(state.speed, 4.5f);

  // 3.9 is still inside Run's margin, so the time goes on from 0 instead of restarting.
  advance_character(state, 3.9f, 0.0f, kDt);
  EXPECT_EQ(state.motion, CharacterMotion::Run);
  EXPECT_NEAR(state.elapsed, kDt, 1e-6);
  advance_character(state, 3.7f, 0.0f, kDt);
  EXPECT_EQ(state.motion, CharacterMotion::Walk);
  EXPECT_EQ(state.elapsed, 0.0f);
}

TEST(GameScreenDrawCharactersTest, FacingKeptWhileAimingStraightUpOrDown) {
  struct Case {
    bool before;
    float rotation;
    bool after;
  };
  const float up = -std::numbers::pi_v<float> / 2.0f;
  // The facing follows the cosine of the rotation and turns only once that is more than 0.05 from
  // zero: 0.049 keeps the old side, 0.051 turns right, -0.051 turns left.
  const Case cases[] = {
      {true, std::numbers::pi_v<float>, false},  {false, 0.0f, true},
      {false, up, false},                        {true, up, true},
      {false, std::acos(0.049f), false},         {false, std::acos(0.051f), true},
      {true, std::acos(-0.049f), true},          {true, std::acos(-0.051f), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotation);
    CharacterAnimState state;
    state.facing_right = c.before;
    advance_character(state, 0.0f, c.rotation, kDt);
    EXPECT_EQ(state.facing_right, c.after);
  }
}

TEST(GameScreenDrawCharactersTest, WeaponKicksOnlyWhenTheRecoilRisesPastTheThreshold) {
  const CharacterFrame frame = character_frame(0.0, kDt);
  // With a 1/60 s step this is 5/6, the share of a kick left after one frame.
  const float damping = 1.0f - 10.0f * kDt;

  WeaponSwayState sway;
  WeaponPose pose = advance_weapon(sway, 0.5f, 0.0f, true, 0.0f, frame);
  // The kick is set and then damped within the same call, so even its first frame shows -0.125 and
  // not the full -0.15.
  EXPECT_FLOAT_EQ(sway.kick_offset, -0.15f * damping);
  EXPECT_FLOAT_EQ(sway.kick_velocity, 2.0f * damping);
  EXPECT_FLOAT_EQ(pose.rotation, -0.15f * damping);
  EXPECT_FLOAT_EQ(pose.offset.x, 9.6f - 2.0f * damping);
  EXPECT_FLOAT_EQ(pose.offset.y, 14.72f);

  // The same counter, or a rise of only 0.01: no new kick, the old one fades.
  (void)advance_weapon(sway, 0.5f, 0.0f, true, 0.0f, frame);
  EXPECT_FLOAT_EQ(sway.kick_velocity, 2.0f * damping * damping);
  (void)advance_weapon(sway, 0.51f, 0.0f, true, 0.0f, frame);
  EXPECT_FLOAT_EQ(sway.kick_velocity, 2.0f * damping * damping * damping);
  (void)advance_weapon(sway, 0.53f, 0.0f, true, 0.0f, frame);
  // A fresh kick puts the velocity back to 2 before damping and doesn't add to what was left of
  // the last one.
  EXPECT_FLOAT_EQ(sway.kick_velocity, 2.0f * damping);

  // Characters that pass 0 never kick.
  WeaponSwayState other;
  for (int i = 0; i < 3; ++i) pose = advance_weapon(other, 0.0f, 0.0f, false, 0.0f, frame);
  EXPECT_EQ(other.kick_velocity, 0.0f);
  // Facing left mirrors the sideways offset, 9.6 becoming -9.6.
  EXPECT_FLOAT_EQ(pose.offset.x, -9.6f);
}

TEST(GameScreenDrawCharactersTest, WalkSwayAdvancesWithSpeedAndDecaysStanding) {
  const CharacterFrame frame = character_frame(0.0, 0.1f);
  WeaponSwayState sway;
  (void)advance_weapon(sway, 0.0f, 2.0f, true, 0.0f, frame);
  // Walking adds to the phase: 8 * 2.0 * 0.1 = 1.6.
  EXPECT_FLOAT_EQ(sway.phase, 8.0f * 2.0f * 0.1f);
  const WeaponPose pose = advance_weapon(sway, 0.0f, 0.0f, true, 0.0f, frame);
  // Standing halves the phase over this 0.1 s frame, from 1.6 to 0.8, and the pose already uses
  // the new value.
  EXPECT_FLOAT_EQ(sway.phase, 1.6f * 0.5f);
  EXPECT_FLOAT_EQ(pose.offset.y, 14.72f + 0.03f * std::sin(0.8f));
}

TEST(GameScreenDrawCharactersTest, FrameValuesClampAtLongFrames) {
  const CharacterFrame slow = character_frame(0.0, 0.5f);
  // Unclamped, 1 - 10 * 0.5 would be -4, which would flip the kick and make it grow.
  EXPECT_EQ(slow.damping, 0.0f);
  EXPECT_EQ(slow.decay, 0.0f);
  const CharacterFrame bob = character_frame(0.1, kDt);
  EXPECT_NEAR(bob.bob, std::sin(0.95) * 19.2, 1e-4);
}

TEST(GameScreenDrawCharactersTest, StatesOfCharactersThatLeftArePrunedWithTheirSway) {
  CharacterStates states;
  states.begin_frame();
  states.touch(1).elapsed = 1.0f;
  states.touch(2);
  (void)states.sway(1);
  (void)states.sway(2);
  states.prune();

  states.begin_frame();
  // Keeping an id saves its state and sway from the prune without advancing them, so the elapsed
  // time is still 1.
  states.keep(1);  // in the snapshot but not drawn this frame
  states.prune();
  ASSERT_NE(states.find(1), nullptr);
  EXPECT_EQ(states.find(1)->elapsed, 1.0f);
  EXPECT_NE(states.find_sway(1), nullptr);
  EXPECT_EQ(states.find(2), nullptr);
  EXPECT_EQ(states.find_sway(2), nullptr);

  states.begin_frame();
  // Id 1 isn't marked in this frame either, so the prune leaves both stores empty.
  states.keep(7);  // never seen: nothing created
  states.prune();
  EXPECT_EQ(states.size(), 0u);
  EXPECT_EQ(states.sway_size(), 0u);
}

TEST(GameScreenDrawCharactersTest, CharactersAlreadySeenCostNoAllocation) {
  CharacterStates states;
  const CharacterFrame frame = character_frame(0.0, kDt);
  const auto frame_of = [&](float speed) {
    states.begin_frame();
    for (std::uint64_t id = 0; id < 200; ++id) {
      CharacterAnimState& state = states.touch(id);
      advance_character(state, speed, 0.0f, kDt);
      (void)advance_weapon(states.sway(id), 0.0f, speed, state.facing_right, 0.0f, frame);
    }
    states.prune();
  };
  // The first frame may allocate, since it creates the 200 states and sways; the counter starts
  // after it.
  frame_of(0.0f);
  const ferrow::test::AllocationCounter counter;
  // Speeds 5 and then 1 take each character from Idle to Run to Walk, so changes of motion are
  // covered too.
  frame_of(5.0f);
  frame_of(1.0f);
  EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
}  // namespace ferrow::game::character_motion_test
