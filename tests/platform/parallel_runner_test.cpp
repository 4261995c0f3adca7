/*
 * Checks that a parallel map over the half-open range [start, end) gives the vector a sequential
 * loop would, in index order, for edge cases and for 200,000 elements.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/platform/parallel_pool.hpp"

namespace ferrow::platform {
namespace {

TEST(ParallelRunnerTest, ElementIBelongsToIndexStartPlusI) {
  const auto runner = make_parallel_runner();
  struct Case {
    std::uint64_t start;
    std::uint64_t end;
    std::vector<std::uint8_t> expected;
  };
  // The end is excluded, and a reversed range such as 9..3 is empty like 8..8. The last case
  // guards against overflow near the top: doubling UINT64_MAX - 2 wraps, and its low byte is 0xFA.
  const Case cases[] = {
      {5, 8, {10, 12, 14}}, {8, 8, {}}, {9, 3, {}}, {0, 1, {0}}, {UINT64_MAX - 2, UINT64_MAX, {0xFA, 0xFC}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runner->map_range_u8(c.start, c.end,
                                   [](std::uint64_t i) { return static_cast<std::uint8_t>(i * 2); }),
              c.expected)
        << c.start << ".." << c.end;
  }
}

TEST(ParallelRunnerTest, LargeRangesMatchASequentialMap) {
  const auto runner = make_parallel_runner();
  constexpr std::uint64_t kStart = 1000;
  constexpr std::uint64_t kEnd = 201'000;
  const auto squares = runner->map_range_u64(kStart, kEnd, [](std::uint64_t i) { return i * i; });
  const auto halves =
      runner->map_range_f32(kStart, kEnd, [](std::uint64_t i) { return static_cast<float>(i) / 2; });
  ASSERT_EQ(squares.size(), kEnd - kStart);
  ASSERT_EQ(halves.size(), kEnd - kStart);
  for (std::uint64_t i = 0; i < kEnd - kStart; ++i) {
    ASSERT_EQ(squares[i], (kStart + i) * (kStart + i)) << i;
    // Exact comparison is sound: every index is below 2^24, so the float holds it and its half
    // without rounding.
    ASSERT_EQ(halves[i], static_cast<float>(kStart + i) / 2) << i;
  }
  EXPECT_GE(runner->thread_count(), 1U);
}

}  // namespace
}  // namespace ferrow::platform
