#include "ferrow/shared/chacha_rng.hpp"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow {
namespace {

TEST(ChaChaRngTest, TwentyRoundsMatchTheZeroKeyKeystream) {
  // The well-known first keystream block of ChaCha20 with an all-zero key and nonce.
  ChaChaRng rng({}, 10);
  const std::uint32_t expected[] = {0xade0b876, 0x903df1a0, 0xe56a5d40, 0x28bd8653,
                                    0xb819d2bd, 0x1aed8da0, 0xccef36a8, 0xc70d778b};
  for (const std::uint32_t word : expected) EXPECT_EQ(rng.next_u32(), word);
}

TEST(ChaChaRngTest, SeededStreamsMatchReferenceOutput) {
  // Twenty words of the seeded ChaCha12 stream, crossing into the second block.
  ChaChaRng rng = ChaChaRng::seed_from_u64(5, kChaCha12DoubleRounds);
  const std::uint32_t expected[] = {
      0x2dfb197a, 0x57959a09, 0x2e0cc1f7, 0x01b1b8fb, 0x85ece0d9, 0x745c0d61, 0xd4d187a8,
      0xa7288dfb, 0x405f473a, 0xbf862619, 0x861857eb, 0x5d92bc12, 0x57911920, 0x2eebc736,
      0xf2a481e4, 0xa77b4a13, 0x6d9816e2, 0x8217359e, 0x1e88012d, 0xcf3325d1,
  };
  for (const std::uint32_t word : expected) EXPECT_EQ(rng.next_u32(), word);

  EXPECT_EQ(ChaChaRng::seed_from_u64(0, kChaCha12DoubleRounds).next_u32(), 0xcd2c6f7fu);
  EXPECT_EQ(ChaChaRng::seed_from_u64(0, kChaCha8DoubleRounds).next_u32(), 0xa79a3b6cu);
}

TEST(ChaChaRngTest, UniformBelowRejectsTheBiasedZone) {
  // Seed 42's first word 0x222724a2 falls in the rejected zone for n = 4; the
  // second, 0x86cc7763, gives 2.
  ChaChaRng rng = ChaChaRng::seed_from_u64(42, kChaCha12DoubleRounds);
  EXPECT_EQ(rng.uniform_below(4), 2u);
  EXPECT_EQ(rng.uniform_below(0), 0u);
  for (int i = 0; i < 1000; ++i) EXPECT_LT(rng.uniform_below(7), 7u);
}

// Generators seeded together give every word the one-at-a-time ones give,
// into their later blocks, whatever the batch's length and the rounds.
TEST(ChaChaRngTest, SeedingManyMatchesSeedingOneAtATime) {
  for (const int rounds : {kChaCha8DoubleRounds, kChaCha12DoubleRounds}) {
    for (const std::size_t count : {1u, 3u, 4u, 5u, 9u, 64u}) {
      std::vector<std::uint64_t> seeds;
      for (std::size_t k = 0; k < count; ++k) seeds.push_back(0x517CC1B727220A95ull * (k + 7) + ~std::uint64_t{0} * (k % 2));
      std::vector<ChaChaRng> many(count + 2, ChaChaRng::seed_from_u64(99, rounds));
      ChaChaRng::seed_many_from_u64(seeds, rounds, many);
      for (std::size_t k = 0; k < count; ++k) {
        ChaChaRng one = ChaChaRng::seed_from_u64(seeds[k], rounds);
        for (int word = 0; word < 40; ++word) {
          ASSERT_EQ(many[k].next_u32(), one.next_u32()) << "rounds " << rounds << " seed " << k << " word " << word;
        }
      }
      // Generators past the seeds are left as they were.
      ChaChaRng untouched = ChaChaRng::seed_from_u64(99, rounds);
      EXPECT_EQ(many[count].next_u32(), untouched.next_u32());
    }
  }
}

}  // namespace
}  // namespace ferrow
