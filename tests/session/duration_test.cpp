/*
 * Checks a duration of whole seconds plus nanoseconds: conversions in and out, sums and products
 * that stop at the maximum instead of wrapping, and ordering.
 */
#include "ferrow/session/duration.hpp"

#include <chrono>

#include <gtest/gtest.h>

namespace ferrow::session {
namespace {

TEST(DurationTest, ConversionsAndSaturation) {
  EXPECT_EQ(Duration::from_millis(1500), Duration::from_parts(1, 500'000'000));
  // The 2,500,000,000 ns hold two whole seconds, which carry over: 1 + 2 = 3, with 500,000,000 ns
  // left.
  EXPECT_EQ(Duration::from_parts(1, 2'500'000'000U), Duration::from_parts(3, 500'000'000));
  EXPECT_EQ(Duration::from_chrono(std::chrono::nanoseconds(-5)), Duration{});
  EXPECT_EQ(Duration::from_chrono(std::chrono::milliseconds(1999)), Duration::from_millis(1999));
  // 999.9 ms count as 999, because the fraction is cut off and not rounded.
  EXPECT_EQ(Duration::from_parts(1, 999'900'000).as_millis_saturating(), 1999U);
  EXPECT_EQ(Duration::max().as_millis_saturating(), UINT64_MAX);
  EXPECT_EQ(Duration::from_secs(5).as_nanos_saturating(), 5'000'000'000U);
  EXPECT_EQ(Duration::from_secs(1ULL << 40).nanos_low32(), 0U);  // 2^40 * 10^9 = 2^49 * 5^9
  EXPECT_FLOAT_EQ(Duration::from_millis(2500).as_secs_f32(), 2.5F);

  EXPECT_EQ(Duration::from_parts(1, 600'000'000).saturating_add(Duration::from_parts(2, 700'000'000)),
            Duration::from_parts(4, 300'000'000));
  // One nanosecond past the maximum stays at the maximum.
  EXPECT_EQ(Duration::max().saturating_add(Duration::from_nanos(1)), Duration::max());
  EXPECT_EQ(
      Duration::from_parts(UINT64_MAX, 600'000'000).saturating_add(Duration::from_parts(0, 600'000'000)),
      Duration::max());
  EXPECT_EQ(Duration::from_parts(1, 600'000'000).saturating_mul(2), Duration::from_parts(3, 200'000'000));
  // UINT64_MAX / 2 + 1 is 2^63, and twice that no longer fits 64 bits.
  EXPECT_EQ(Duration::from_secs(UINT64_MAX / 2 + 1).saturating_mul(2), Duration::max());
  EXPECT_LT(Duration::from_parts(1, 1), Duration::from_parts(2, 0));
}

}  // namespace
}  // namespace ferrow::session
