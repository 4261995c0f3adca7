#include "ferrow/shared/chacha_rng.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ferrow {
namespace {

// "expand 32-byte k"
constexpr std::array<std::uint32_t, 4> kSigma = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};

// The key-filling generator: one PCG32 (XSH-RR) step per key word.
constexpr std::uint64_t kPcgMultiplier = 6364136223846793005ull;
constexpr std::uint64_t kPcgIncrement = 11634580027462260723ull;

std::uint32_t pcg32_step(std::uint64_t& state) {
  state = state * kPcgMultiplier + kPcgIncrement;
  const auto xorshifted = static_cast<std::uint32_t>(((state >> 18) ^ state) >> 27);
  const auto rotation = static_cast<int>(state >> 59);
  return std::rotr(xorshifted, rotation);
}

// One quarter round over four words of a local block; the indices are template
// arguments so the whole block stays in registers.
template <std::size_t A, std::size_t B, std::size_t C, std::size_t D>
inline void quarter_round(std::array<std::uint32_t, 16>& s) {
  s[A] += s[B];
  s[D] = std::rotl(s[D] ^ s[A], 16);
  s[C] += s[D];
  s[B] = std::rotl(s[B] ^ s[C], 12);
  s[A] += s[B];
  s[D] = std::rotl(s[D] ^ s[A], 8);
  s[C] += s[D];
  s[B] = std::rotl(s[B] ^ s[C], 7);
}

// 1 - 2^-23: the largest value unit_float returns.
constexpr float kUnitFloatMax = 1.0f - 0x1p-23f;
constexpr std::uint32_t kOneBits = 0x3F800000u;  // 1.0f
constexpr int kFractionShift = 9;                // 32 - 23 fraction bits
// Floating error makes the first scale at most a few steps too large; a range so
// wide that hi - lo overflows still settles within a few steps.
constexpr int kMaxScaleSteps = 64;

// The full 128-bit product of two 64-bit values as (high, low) halves.
struct Wide {
  std::uint64_t high;
  std::uint64_t low;
};

Wide wide_multiply(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kHalf = 0xFFFFFFFFu;
  const std::uint64_t a_lo = a & kHalf;
  const std::uint64_t a_hi = a >> 32;
  const std::uint64_t b_lo = b & kHalf;
  const std::uint64_t b_hi = b >> 32;
  const std::uint64_t lo_lo = a_lo * b_lo;
  const std::uint64_t hi_lo = a_hi * b_lo;
  const std::uint64_t lo_hi = a_lo * b_hi;
  const std::uint64_t hi_hi = a_hi * b_hi;
  const std::uint64_t middle = (lo_lo >> 32) + (hi_lo & kHalf) + lo_hi;
  return {hi_hi + (hi_lo >> 32) + (middle >> 32), (middle << 32) | (lo_lo & kHalf)};
}

}  // namespace

ChaChaRng::ChaChaRng(const std::array<std::uint32_t, 8>& key, int double_rounds)
    : double_rounds_(double_rounds) {
  for (std::size_t i = 0; i < 4; ++i) input_[i] = kSigma[i];
  for (std::size_t i = 0; i < 8; ++i) input_[4 + i] = key[i];
  // Words 12-13: block counter (from 0); words 14-15: nonce 0.
}

ChaChaRng ChaChaRng::seed_from_u64(std::uint64_t seed, int double_rounds) {
  std::array<std::uint32_t, 8> key{};
  std::uint64_t state = seed;
  for (auto& word : key) word = pcg32_step(state);
  return ChaChaRng(key, double_rounds);
}

namespace {

// Four ChaCha states side by side, one per lane, so a round works on all four.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 4;

inline Lanes rotl_lanes(Lanes v, int n) {
  return (v << n) | (v >> (32 - n));
}

template <std::size_t A, std::size_t B, std::size_t C, std::size_t D>
inline void quarter_round_lanes(std::array<Lanes, 16>& s) {
  s[A] += s[B];
  s[D] = rotl_lanes(s[D] ^ s[A], 16);
  s[C] += s[D];
  s[B] = rotl_lanes(s[B] ^ s[C], 12);
  s[A] += s[B];
  s[D] = rotl_lanes(s[D] ^ s[A], 8);
  s[C] += s[D];
  s[B] = rotl_lanes(s[B] ^ s[C], 7);
}

}  // namespace

void ChaChaRng::seed_many_from_u64(std::span<const std::uint64_t> seeds, int double_rounds,
                                   std::span<ChaChaRng> out) {
  const std::size_t total = std::min(seeds.size(), out.size());
  for (std::size_t first = 0; first < total; first += kLanes) {
    const std::size_t count = std::min(kLanes, total - first);
    // The state words as seed_from_u64 and the constructor lay them out, lane k
    // holding generator first + k (the unused lanes are computed and dropped).
    std::array<Lanes, 16> input{};
    for (std::size_t w = 0; w < 4; ++w) input[w] = Lanes{kSigma[w], kSigma[w], kSigma[w], kSigma[w]};
    for (std::size_t k = 0; k < count; ++k) {
      std::uint64_t state = seeds[first + k];
      for (std::size_t w = 0; w < 8; ++w) input[4 + w][k] = pcg32_step(state);
    }
    std::array<Lanes, 16> x = input;
    for (int i = 0; i < double_rounds; ++i) {
      quarter_round_lanes<0, 4, 8, 12>(x);
      quarter_round_lanes<1, 5, 9, 13>(x);
      quarter_round_lanes<2, 6, 10, 14>(x);
      quarter_round_lanes<3, 7, 11, 15>(x);
      quarter_round_lanes<0, 5, 10, 15>(x);
      quarter_round_lanes<1, 6, 11, 12>(x);
      quarter_round_lanes<2, 7, 8, 13>(x);
      quarter_round_lanes<3, 4, 9, 14>(x);
    }
    std::array<std::array<std::uint32_t, kLanes>, 16> words{};
    for (std::size_t w = 0; w < 16; ++w) {
      const Lanes sum = x[w] + input[w];
      for (std::size_t k = 0; k < kLanes; ++k) words[w][k] = sum[k];
    }
    for (std::size_t k = 0; k < count; ++k) {
      ChaChaRng& rng = out[first + k];
      for (std::size_t w = 0; w < 12; ++w) rng.input_[w] = input[w][k];
      // As refill leaves it: the counter past the first block, the block unread.
      rng.input_[12] = 1;
      rng.input_[13] = 0;
      rng.input_[14] = 0;
      rng.input_[15] = 0;
      for (std::size_t w = 0; w < 16; ++w) rng.block_[w] = words[w][k];
      rng.next_ = 0;
      rng.double_rounds_ = double_rounds;
    }
  }
}

void ChaChaRng::refill() {
  std::array<std::uint32_t, 16> x = input_;
  for (int i = 0; i < double_rounds_; ++i) {
    quarter_round<0, 4, 8, 12>(x);
    quarter_round<1, 5, 9, 13>(x);
    quarter_round<2, 6, 10, 14>(x);
    quarter_round<3, 7, 11, 15>(x);
    quarter_round<0, 5, 10, 15>(x);
    quarter_round<1, 6, 11, 12>(x);
    quarter_round<2, 7, 8, 13>(x);
    quarter_round<3, 4, 9, 14>(x);
  }
  for (std::size_t i = 0; i < 16; ++i) block_[i] = x[i] + input_[i];
  // Advance the 64-bit block counter.
  if (++input_[12] == 0) ++input_[13];
  next_ = 0;
}

std::uint32_t ChaChaRng::next_u32() {
  if (next_ == block_.size()) refill();
  return block_[next_++];
}

std::uint64_t ChaChaRng::next_u64() {
  const std::uint64_t low = next_u32();
  const std::uint64_t high = next_u32();
  return low | (high << 32);
}

float ChaChaRng::unit_float() {
  const std::uint32_t word = next_u32();
  return std::bit_cast<float>((word >> kFractionShift) | kOneBits) - 1.0f;
}

float ChaChaRng::uniform_float(float lo, float hi) {
  float scale = (hi - lo) / kUnitFloatMax;
  for (int step = 0; step < kMaxScaleSteps && lo + scale * kUnitFloatMax > hi; ++step) {
    scale = std::nextafter(scale, 0.0f);
  }
  return lo + unit_float() * scale;
}

std::uint64_t ChaChaRng::uniform_below_u64(std::uint64_t n) {
  if (n == 0) return 0;
  const std::uint64_t zone = (n << std::countl_zero(n)) - 1;
  for (;;) {
    const Wide product = wide_multiply(next_u64(), n);
    if (product.low <= zone) return product.high;
  }
}

std::uint32_t ChaChaRng::uniform_below(std::uint32_t n) {
  if (n == 0) return 0;
  const std::uint32_t zone = (n << std::countl_zero(n)) - 1;
  for (;;) {
    const std::uint64_t product = std::uint64_t{next_u32()} * n;
    if (static_cast<std::uint32_t>(product) <= zone) return static_cast<std::uint32_t>(product >> 32);
  }
}

}  // namespace ferrow
