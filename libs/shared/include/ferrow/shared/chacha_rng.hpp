#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ferrow {

// A ChaCha keystream used as a seeded random generator (64-bit block counter
// from 0, nonce 0), with the 32-byte key filled from a 64-bit seed by eight
// PCG32 steps. The server draws its seeded values from the same stream, so
// equal seeds give equal values on both sides, on every platform.
class ChaChaRng {
 public:
  // `double_rounds` is half the round count: 4 for ChaCha8, 6 for ChaCha12.
  ChaChaRng(const std::array<std::uint32_t, 8>& key, int double_rounds);

  [[nodiscard]] static ChaChaRng seed_from_u64(std::uint64_t seed, int double_rounds);

  // `out[k]` becomes seed_from_u64(seeds[k], double_rounds), word for word; the
  // first blocks of four generators are computed together. `out` must be at
  // least as long as `seeds`.
  static void seed_many_from_u64(std::span<const std::uint64_t> seeds, int double_rounds,
                                 std::span<ChaChaRng> out);

  // The next 32-bit word of the keystream.
  std::uint32_t next_u32();

  // The next 64 bits: two words, the first as the low half.
  std::uint64_t next_u64();

  // A float in [0, 1): the word's top 23 bits as the fraction of a float in
  // [1, 2), minus 1.
  float unit_float();

  // A uniform float in [lo, hi]: lo + r x scale, with r a unit_float and scale
  // the largest float not above (hi - lo) / (1 - 2^-23) for which
  // lo + scale x (1 - 2^-23) stays at or below hi.
  float uniform_float(float lo, float hi);

  // A uniform value in [0, n), by widening multiplication with rejection of
  // the biased zone; 0 when n is 0.
  std::uint32_t uniform_below(std::uint32_t n);
  // The same over 64-bit draws.
  std::uint64_t uniform_below_u64(std::uint64_t n);

 private:
  void refill();

  std::array<std::uint32_t, 16> input_{};
  std::array<std::uint32_t, 16> block_{};
  std::size_t next_ = 16;
  int double_rounds_;
};

inline constexpr int kChaCha8DoubleRounds = 4;
inline constexpr int kChaCha12DoubleRounds = 6;

}  // namespace ferrow
