/*
 * Checks a numeric cast that drops the fraction, clamps to the nearest limit of the target type
 * and turns NaN into zero. One table runs the same floats through four integer types, and a second
 * test covers doubles at the 64-bit limits.
 */
#include "ferrow/shared/saturating.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace ferrow {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct FloatCase {
  float input;
  std::int32_t as_i32;
  std::uint8_t as_u8;
  std::int16_t as_i16;
  std::uint32_t as_u32;
};

TEST(SaturatingCastTest, FloatToIntegers) {
  // The row for 40000 shows the clamping for each type: it fits both 32-bit types, stops at 32767
  // for the signed 16-bit one and at 255 for the byte. The 32-bit minimum is written as a
  // subtraction because 2147483648 by itself is too large for a 32-bit int.
  const FloatCase cases[] = {
      {0.0f, 0, 0, 0, 0},
      {-0.0f, 0, 0, 0, 0},
      {1.9f, 1, 1, 1, 1},
      {-1.9f, -1, 0, -1, 0},
      {255.5f, 255, 255, 255, 255},
      {256.0f, 256, 255, 256, 256},
      {-32768.7f, -32768, 0, -32768, 0},
      {40000.0f, 40000, 255, 32767, 40000},
      {2147483520.0f, 2147483520, 255, 32767, 2147483520u},  // largest float below 2^31
      {2147483648.0f, 2147483647, 255, 32767, 2147483648u},
      {5e9f, 2147483647, 255, 32767, 4294967295u},
      {-5e9f, -2147483647 - 1, 0, -32768, 0},
      {kInf, 2147483647, 255, 32767, 4294967295u},
      {-kInf, -2147483647 - 1, 0, -32768, 0},
      {kNaN, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(saturating_cast<std::int32_t>(c.input), c.as_i32);
    EXPECT_EQ(saturating_cast<std::uint8_t>(c.input), c.as_u8);
    EXPECT_EQ(saturating_cast<std::int16_t>(c.input), c.as_i16);
    EXPECT_EQ(saturating_cast<std::uint32_t>(c.input), c.as_u32);
  }
}

TEST(SaturatingCastTest, DoubleToSixtyFourBit) {
  EXPECT_EQ(saturating_cast<std::int64_t>(9.3e18), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(saturating_cast<std::int64_t>(-9.3e18), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(saturating_cast<std::uint64_t>(1.9e19), std::numeric_limits<std::uint64_t>::max());
  // 1e19 lies above the signed maximum but below the unsigned one, so it must come through
  // exactly.
  EXPECT_EQ(saturating_cast<std::uint64_t>(1e19), 10000000000000000000ull);
  EXPECT_EQ(saturating_cast<std::int64_t>(std::nan("")), 0);
  // This also requires the cast to work in constant expressions.
  static_assert(saturating_cast<std::int8_t>(-300.0) == -128);
}

}  // namespace
}  // namespace ferrow
