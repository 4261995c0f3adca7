#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The backdrop planet's surface: a ring of terrain strips generated from value noise.
namespace ferrow::render::planet {

// The lattice value of a noise seed at (i, j), in [-1, 1).
[[nodiscard]] float lattice_value(std::uint64_t seed, std::int32_t i, std::int32_t j);
// Smoothly interpolated value noise at (a, b).
[[nodiscard]] float value_noise(std::uint64_t seed, float a, float b);
// A fractal sum of 3 or 4 octaves of value noise, octave k seeded seed + offset + k
// at frequency f × 2^k, normalised by the sum of the weights.
[[nodiscard]] float fbm(std::uint64_t seed, std::uint32_t octaves, std::uint64_t offset, float a, float b,
                        float f);
// The terrain class (0-8) of cell `cell` of strip `strip`.
[[nodiscard]] std::uint8_t terrain_class(std::uint64_t seed, std::uint64_t strip, std::uint64_t cell);

// A fixed number of strips of terrain classes in a ring: the oldest strip sits in the
// head slot; strips scroll out at the front and new ones are generated at the back.
class TerrainBuffer {
 public:
  // Generates strips 0 .. count - 1 into slots 0 .. count - 1. Count and length are
  // at least 1.
  TerrainBuffer(std::uint64_t seed, std::uint64_t strip_count, std::uint64_t strip_length);

  // Moves the surface by `strips` (a finite number): whole strips scroll out and are
  // replaced; an advance of the whole ring or more regenerates every slot once.
  void advance(float strips);

  [[nodiscard]] std::span<const std::uint8_t> strip(std::uint64_t slot) const;
  [[nodiscard]] std::uint64_t head() const { return head_; }
  [[nodiscard]] std::uint64_t next_strip() const { return next_strip_; }
  [[nodiscard]] std::uint64_t strip_count() const { return count_; }
  [[nodiscard]] std::uint64_t strip_length() const { return length_; }
  // In strips, within [0, 1) between calls.
  [[nodiscard]] float offset() const { return offset_; }

 private:
  void generate(std::uint64_t slot, std::uint64_t number);
  void regenerate_all();

  std::vector<std::uint8_t> cells_;
  std::uint64_t seed_;
  std::uint64_t count_;
  std::uint64_t length_;
  std::uint64_t head_ = 0;
  std::uint64_t next_strip_ = 0;
  float offset_ = 0.0f;
};

}  // namespace ferrow::render::planet
