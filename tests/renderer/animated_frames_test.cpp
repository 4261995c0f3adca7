/*
 * Checks which frame of an animated sprite is shown at a given time. The time since the start,
 * plus an offset derived from three identifying values, is divided by the frame time and wrapped
 * at the number of frames.
 */
#include "ferrow/renderer/world/animated_frames.hpp"

#include <chrono>
#include <cstdint>

#include <gtest/gtest.h>

namespace ferrow::render {
namespace {

using std::chrono::milliseconds;

// An hour past the clock's epoch, so a time before the start, such as 5000 ms earlier, is still
// after the epoch.
const AnimationClock::time_point kStart = AnimationClock::time_point{} + std::chrono::hours(1);

AnimatedSprite animation(std::size_t frames, std::uint32_t frame_ms) {
  AnimatedSprite s;
  s.frames.resize(frames);
  s.frame_ms = frame_ms;
  return s;
}

TEST(AnimatedFrame, PhaseOffsetsOfTheIdentifyingValues) {
  struct Case {
    std::uint64_t a, b, c;
    std::uint32_t offset;
  };
  // A lone 1 gives 473 as the first or third value but 453 as the second, so the position counts.
  const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 473}, {0, 0, 1, 473}, {0, 1, 0, 453}, {5, 7, 9, 679}};
  for (const Case& c : cases) EXPECT_EQ(animation_phase_ms(c.a, c.b, c.c), c.offset);
}

TEST(AnimatedFrame, FrameFollowsTheClockAndTheObjectsPhase) {
  const AnimatedSprite four = animation(4, 300);
  const AnimatedSprite six = animation(6, 400);
  struct Case {
    const AnimatedSprite* sprite;
    std::int64_t after_ms;  // now - start
    std::uint64_t a, b, c;
    std::uint32_t frame;
  };
  // 299 and 300 ms lie on either side of a frame change, and 1199 / 300 = 3 is the last frame
  // before the wrap.
  const Case cases[] = {
      {&four, 1250, 0, 0, 0, 0},  // 1250 / 300 = 4, 4 mod 4 = 0
      {&four, 299, 0, 0, 0, 0},   {&four, 300, 0, 0, 0, 1},
      {&four, 1199, 0, 0, 0, 3},  {&four, 0, 5, 7, 9, 2},  // offset 679
      {&four, 200, 1, 0, 0, 2},                            // 200 + 473 = 673
      {&six, 2400, 0, 1, 0, 1},                            // 2400 + 453 = 2853; 2853 / 400 = 7, 7 mod 6 = 1
      {&four, -5000, 5, 7, 9, 2},                          // a start in the future counts as no time passed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(animated_frame_index(kStart + milliseconds(c.after_ms), kStart, *c.sprite, c.a, c.b, c.c),
              c.frame)
        << "after " << c.after_ms << " ms";
  }
}

TEST(AnimatedFrame, MillisecondsWrapAfterThirtyTwoBits) {
  const AnimatedSprite four = animation(4, 300);
  // 2^32 ms later the count is back at 0 (plus 700 ms: frame 2).
  const auto later = kStart + milliseconds((std::int64_t{1} << 32) + 700);
  // Without the wrap, 4294967996 / 300 = 14316559, and that mod 4 is 3, so frame 2 proves that the
  // count is cut to 32 bits.
  EXPECT_EQ(animated_frame_index(later, kStart, four, 0, 0, 0), 2u);
}

TEST(AnimatedFrame, AnimationWithoutFramesOrFrameTimeShowsFrameZero) {
  const auto now = kStart + milliseconds(12'345);
  // Either zero would otherwise end up as a divisor.
  EXPECT_EQ(animated_frame_index(now, kStart, animation(0, 300), 1, 2, 3), 0u);
  EXPECT_EQ(animated_frame_index(now, kStart, animation(4, 0), 1, 2, 3), 0u);
}

}  // namespace
}  // namespace ferrow::render
