/*
 * Builds terrain classes from seeded noise and keeps a sliding window of them in a ring of strips.
 * A cell depends only on the seed, its strip number and its cell number, so a strip that scrolls
 * out and back in returns unchanged. The ring holds strips next_strip_ - count_ to next_strip_ -
 * 1, with the lowest in slot head_. Advancing moves that window and rewrites only the slots whose
 * strip has changed.
 */
#include "ferrow/renderer/world/planet/buffer.hpp"

#include <algorithm>
#include <cmath>

#include "ferrow/shared/saturating.hpp"

namespace ferrow::render::planet {
namespace {

constexpr std::uint64_t kLatticeKey = 0x517cc1b727220a95ULL;
constexpr float kTwoPowMinus32 = 1.0f / 4294967296.0f;

constexpr float kElevationFrequency = 0.012f;
constexpr float kMoistureFrequency = 0.03f;
constexpr float kTemperatureFrequency = 0.025f;
constexpr float kRiverFrequency = 0.08f;
// An octave's noise seed is seed + offset + octave, so gaps of 10 keep one field's octaves off the
// seeds of the next.
constexpr std::uint64_t kMoistureOffset = 10;
constexpr std::uint64_t kTemperatureOffset = 20;
constexpr std::uint64_t kRiverOffset = 30;
constexpr float kRiverBand = 0.06f;

float smoothstep(float t) {
  return (3.0f - 2.0f * t) * t * t;
}

std::uint8_t land_class(float m, float t) {
  if (m > 0.5f) return 8;
  if (m > 0.3f) return 7;
  if (t > 0.3f) return 5;
  if (t > 0.0f) return 4;
  return 6;
}

}  // namespace

float lattice_value(std::uint64_t seed, std::int32_t i, std::int32_t j) {
  const auto wi = static_cast<std::uint64_t>(static_cast<std::int64_t>(i));
  const auto wj = static_cast<std::uint64_t>(static_cast<std::int64_t>(j));
  const std::uint64_t h = ((((seed * kLatticeKey) ^ wi) * kLatticeKey) ^ wj) * kLatticeKey;
  // The high 32 bits become a fraction from 0 to 1, then a value from -1 to 1: 0x80000000 gives
  // 0.5 and so 0.0.
  const float value = static_cast<float>(static_cast<std::uint32_t>(h >> 32)) * kTwoPowMinus32;
  return std::fma(value, 2.0f, -1.0f);
}

float value_noise(std::uint64_t seed, float a, float b) {
  const auto i = saturating_cast<std::int32_t>(std::floor(a));
  const auto j = saturating_cast<std::int32_t>(std::floor(b));
  const float fa = smoothstep(a - static_cast<float>(i));
  const float fb = smoothstep(b - static_cast<float>(j));
  const float c00 = lattice_value(seed, i, j);
  const float c10 = lattice_value(seed, i + 1, j);
  const float c01 = lattice_value(seed, i, j + 1);
  const float c11 = lattice_value(seed, i + 1, j + 1);
  const float p = std::fma(c10 - c00, fa, c00);
  const float q = std::fma(c11 - c01, fa, c01);
  return std::fma(q - p, fb, p);
}

float fbm(std::uint64_t seed, std::uint32_t octaves, std::uint64_t offset, float a, float b, float f) {
  constexpr float kWeights[4] = {1.0f, 0.5f, 0.25f, 0.125f};
  // Runs three or four octaves whatever the caller asks. The divisors below are the sums of the
  // weights used, which keeps the result in the noise's own range of -1 to 1.
  const std::uint32_t n = octaves >= 4 ? 4 : 3;
  float sum = 0.0f;
  float frequency = f;
  for (std::uint32_t k = 0; k < n; ++k) {
    sum += kWeights[k] * value_noise(seed + offset + k, a * frequency, b * frequency);
    frequency *= 2.0f;
  }
  return sum / (n == 4 ? 1.875f : 1.75f);
}

std::uint8_t terrain_class(std::uint64_t seed, std::uint64_t strip, std::uint64_t cell) {
  const auto a = static_cast<float>(strip);
  const auto b = static_cast<float>(cell);
  const float e = fbm(seed, 4, 0, a, b, kElevationFrequency);
  const float m = fbm(seed, 3, kMoistureOffset, a, b, kMoistureFrequency);
  const float t = fbm(seed, 3, kTemperatureOffset, a, b, kTemperatureFrequency);
  const float r = value_noise(seed + kRiverOffset, kRiverFrequency * a, kRiverFrequency * b);
  if (e < -0.55f) return 0;
  if (e < -0.4f) return 1;
  if (e < -0.25f) return 2;
  // Comes after the low bands and needs e above 0.1: r = -0.03 gives 3 at e = 0.2, but falls
  // through to land_class at e = 0.05.
  if (std::fabs(r) < kRiverBand && e > 0.1f) return 3;
  return land_class(m, t);
}

// Raises both sizes to at least 1, because slots are taken modulo count_.
TerrainBuffer::TerrainBuffer(std::uint64_t seed, std::uint64_t strip_count, std::uint64_t strip_length)
    : seed_(seed),
      count_(std::max<std::uint64_t>(strip_count, 1)),
      length_(std::max<std::uint64_t>(strip_length, 1)) {
  cells_.resize(count_ * length_);
  for (std::uint64_t slot = 0; slot < count_; ++slot) generate(slot, slot);
  next_strip_ = count_;
}

void TerrainBuffer::generate(std::uint64_t slot, std::uint64_t number) {
  for (std::uint64_t c = 0; c < length_; ++c) cells_[slot * length_ + c] = terrain_class(seed_, number, c);
}

void TerrainBuffer::regenerate_all() {
  head_ = 0;
  for (std::uint64_t slot = 0; slot < count_; ++slot) generate(slot, next_strip_ - count_ + slot);
}

void TerrainBuffer::advance(float strips) {
  if (!std::isfinite(strips)) return;
  offset_ += strips;
  const double whole = std::floor(static_cast<double>(offset_));
  if (std::fabs(whole) >= static_cast<double>(count_)) {
    // The whole ring has scrolled past: every strip is new, generate each once.
    offset_ = static_cast<float>(static_cast<double>(offset_) - whole);
    // Rounding to float can turn a fraction just below 1 into 1.0.
    if (offset_ >= 1.0f) offset_ = 0.0f;
    const auto steps = saturating_cast<std::uint64_t>(std::fabs(whole));
    next_strip_ = whole > 0.0 ? next_strip_ + steps : next_strip_ - steps;
    regenerate_all();
    return;
  }
  while (offset_ >= 1.0f) {
    offset_ -= 1.0f;
    // The lowest strip makes room. With count_ 4, next_strip_ 10 and head_ 2, strip 10 replaces
    // strip 6 in slot 2 and head_ becomes 3.
    generate(head_, next_strip_);
    ++next_strip_;
    head_ = (head_ + 1) % count_;
  }
  while (offset_ < 0.0f) {
    offset_ += 1.0f;
    // The slot before head_ holds the highest strip. From the same state, slot 1 swaps strip 9 for
    // strip 5, so both counters must move before the call.
    head_ = head_ == 0 ? count_ - 1 : head_ - 1;
    --next_strip_;
    generate(head_, next_strip_ - count_);
  }
}

// Takes a raw ring slot, so callers add head() themselves. The span views cells_, and a later
// advance can change what it shows.
std::span<const std::uint8_t> TerrainBuffer::strip(std::uint64_t slot) const {
  return std::span<const std::uint8_t>(cells_).subspan((slot % count_) * length_, length_);
}

}  // namespace ferrow::render::planet
