#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "ferrow/shared/chacha_rng.hpp"

// Known answers from an independent reference written from the generator's description
// (Python, f32 results rounded through struct after every operation):
//
//   def key_of(seed):                    # eight PCG32 steps
//       s = seed; out = []
//       for _ in range(8):
//           s = (s * 6364136223846793005 + 11634580027462260723) % 2**64
//           out.append(rotr32((((s >> 18) ^ s) >> 27) % 2**32, s >> 59))
//       return out
//   ChaCha with 8 rounds over [sigma, key, counter lo, counter hi, 0, 0], words in order
//   u64 = lo | hi << 32;  unit(w) = from_bits((w >> 9) | 0x3F800000) - 1
//   uniform_float(lo, hi): scale = (hi - lo) / (1 - 2**-23), stepped down one float at a
//     time while lo + scale * (1 - 2**-23) > hi; lo + unit() * scale
//   below64(n): zone = (n << clz64(n)) - 1; draw v = u64() until (v * n) % 2**64 <= zone;
//     return (v * n) >> 64
namespace ferrow {
namespace {

ChaChaRng chacha8(std::uint64_t seed) {
  return ChaChaRng::seed_from_u64(seed, kChaCha8DoubleRounds);
}

TEST(ChaChaDraws, FirstWordsOfSeededChaCha8Streams) {
  struct Case {
    std::uint64_t seed;
    std::uint32_t words[8];
  };
  const Case cases[] = {
      {0, {0xa79a3b6c, 0xb585f767, 0xbad8c037, 0x7746a55f, 0x81e2a6e6, 0xb2fb0d32, 0x8f9b887c, 0x0f6760a4}},
      {1, {0x8ca40db1, 0x67094cea, 0xfc0e8e6b, 0x149406d8, 0x36070665, 0x98b82b03, 0x63080d42, 0x3825a7dc}},
      {std::numeric_limits<std::uint64_t>::max(),
       {0xe3a73cae, 0xaf202386, 0x97be2dd8, 0x6da0df03, 0x06581bdc, 0x617b5f24, 0x9985a597, 0x6ed021f8}},
  };
  for (const Case& c : cases) {
    ChaChaRng rng = chacha8(c.seed);
    for (const std::uint32_t word : c.words) EXPECT_EQ(rng.next_u32(), word) << "seed " << c.seed;
  }
}

TEST(ChaChaDraws, SixtyFourBitDrawTakesTheFirstWordAsTheLowHalf) {
  ChaChaRng rng = chacha8(9);
  EXPECT_EQ(rng.next_u64(), 0x1d37260f812b941full);
}

TEST(ChaChaDraws, UniformFloatsMatchTheReference) {
  ChaChaRng rng = chacha8(7);
  EXPECT_EQ(rng.uniform_float(0.5f, 1.0f), 0.5700016617774963f);
  EXPECT_EQ(rng.uniform_float(0.5f, 1.0f), 0.578898012638092f);
  EXPECT_EQ(rng.uniform_float(0.5f, 1.0f), 0.5910274982452393f);
  EXPECT_EQ(rng.uniform_float(0.5f, 1.0f), 0.5839946269989014f);
  EXPECT_EQ(rng.uniform_float(-0.25f, 0.25f), -0.11495529115200043f);
  EXPECT_EQ(rng.uniform_float(-0.25f, 0.25f), 0.10213807225227356f);
}

TEST(ChaChaDraws, UniformFloatsStayInsideAwkwardRanges) {
  // Ranges whose first scale rounds past the top: the stepped-down scale keeps every
  // draw at or below hi, including the largest unit value.
  struct Range {
    float lo;
    float hi;
  };
  const Range ranges[] = {{0.1f, 0.7f}, {-3.3f, 1e-3f},  {1e6f, 1e6f + 1.0f},
                          {2.0f, 2.0f}, {-1e30f, 3e38f}, {-3e38f, 3e38f}};
  ChaChaRng rng = chacha8(3);
  for (const Range& r : ranges) {
    for (int i = 0; i < 2000; ++i) {
      const float v = rng.uniform_float(r.lo, r.hi);
      ASSERT_GE(v, r.lo);
      ASSERT_LE(v, r.hi);
    }
  }
}

TEST(ChaChaDraws, UnitFloatIsInTheHalfOpenUnitInterval) {
  ChaChaRng rng = chacha8(11);
  for (int i = 0; i < 4000; ++i) {
    const float v = rng.unit_float();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
  }
}

TEST(ChaChaDraws, UniformBelowU64MatchesTheReferenceAndRejectsTheBiasedZone) {
  ChaChaRng rng = chacha8(9);
  EXPECT_EQ(rng.uniform_below_u64(3), 0u);
  EXPECT_EQ(rng.uniform_below_u64(7), 5u);
  EXPECT_EQ(rng.uniform_below_u64(12), 4u);
  // Almost half of all draws fall in the rejected zone for this n.
  EXPECT_EQ(rng.uniform_below_u64((std::uint64_t{1} << 63) + 1), 5404128396434046464u);
  // An empty range has no value to give and does not spin.
  EXPECT_EQ(rng.uniform_below_u64(0), 0u);
}

}  // namespace
}  // namespace ferrow
