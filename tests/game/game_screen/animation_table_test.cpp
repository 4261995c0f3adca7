/*
 * Checks how an animation table turns a character kind, a motion and the time spent in it into a
 * frame index. One test reads the default table, odd input included; the other sets a single entry
 * by hand and runs past its end.
 */
#include "ferrow/game/game_screen/animation_table.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace ferrow::game {
namespace {

TEST(AnimationTableTest, DefaultTableFramesByMotionAndTime) {
  const AnimationTable table = AnimationTable::default_table();
  EXPECT_EQ(table.size(), 27u);
  struct Case {
    std::uint8_t kind;
    CharacterMotion motion;
    float elapsed;
    std::uint32_t frame;
  };
  // An unlisted kind or motion, a negative time and NaN must each give frame 0 rather than an
  // index out of range.
  const Case cases[] = {
      {0, CharacterMotion::Walk, 0.5f, 4},  {0, CharacterMotion::Walk, 0.75f, 0},
      {3, CharacterMotion::Idle, 0.19f, 0}, {3, CharacterMotion::Idle, 0.25f, 1},
      {8, CharacterMotion::Idle, 0.85f, 0}, {8, CharacterMotion::Run, 0.17f, 2},
      {9, CharacterMotion::Walk, 0.5f, 0},  {255, CharacterMotion::Idle, 0.25f, 0},
      {0, CharacterMotion::Walk, -0.5f, 0}, {0, CharacterMotion::Walk, std::numeric_limits<float>::quiet_NaN(), 0},
      {0, CharacterMotion{7}, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.kind} << " " << int(c.motion) << " " << c.elapsed);
    EXPECT_EQ(table.frame_index(c.kind, CharacterAnimState{c.elapsed, c.motion}), c.frame);
  }
}

TEST(AnimationTableTest, ANonLoopingAnimationHoldsItsLastFrame) {
  AnimationTable table;
  // Five frames of 0.1 s: 0.35 s falls in frame 3, 0.45 s in frame 4.
  table.set(1, CharacterMotion::Run, AnimationSpec{5, 0.1f, false});
  EXPECT_EQ(table.frame_index(1, {0.35f, CharacterMotion::Run}), 3u);
  EXPECT_EQ(table.frame_index(1, {0.45f, CharacterMotion::Run}), 4u);
  EXPECT_EQ(table.frame_index(1, {1e30f, CharacterMotion::Run}), 4u);
  // A long time on a looping one wraps from the saturated count.
  const AnimationTable defaults = AnimationTable::default_table();
  // The remainder is 3, the last of four frames.
  EXPECT_EQ(defaults.frame_index(1, {1e30f, CharacterMotion::Idle}), 4294967295u % 4);
}

}  // namespace
}  // namespace ferrow::game
