#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ferrow/gfx/types.hpp"

// The backdrop's star field and its two rings of drifting glyphs.
namespace ferrow::render::planet {

// The backdrop's 64-bit linear congruential generator.
class Lcg {
 public:
  explicit Lcg(std::uint64_t state) : state_(state) {}
  // Advances and returns the new state.
  std::uint64_t step();
  // Advances and returns the state as a float in [0, 1] (it may round to 1).
  float uniform();

 private:
  std::uint64_t state_;
};

struct Star {
  float x = 0.0f;
  float y = 0.0f;
  float brightness = 0.0f;  // 0.3 .. 1.0
  std::uint8_t glyph = 0;   // 0 '.', 1 '+', 2 '*'
  friend bool operator==(const Star&, const Star&) = default;
};

// The glyph of a star kind.
[[nodiscard]] std::string_view star_glyph(std::uint8_t kind);

// One star per 10,000 square pixels of a w x h screen, from `seed`.
[[nodiscard]] std::vector<Star> make_stars(std::uint64_t seed, float width, float height);

struct DebrisBody {
  float x = 0.0f;
  float y = 0.0f;
  std::uint8_t glyph = 0;  // index into the ring's glyphs
  friend bool operator==(const DebrisBody&, const DebrisBody&) = default;
};

// Glyph bodies drifting left, wrapping at the ring's reference width.
struct DebrisRing {
  std::vector<DebrisBody> bodies;
  std::vector<std::string_view> glyphs;
  gfx::Color tint{};
  float speed_factor = 0.0f;
  float reference_width = 0.0f;
  float reference_height = 0.0f;

  // `count` bodies placed on the 1280 x 720 reference screen from `seed`.
  [[nodiscard]] static DebrisRing create(std::vector<std::string_view> glyphs, gfx::Color tint,
                                         float speed_factor, std::uint32_t count, std::uint64_t seed);
  // Moves every body left by speed_factor × d, wrapping into [0, reference width].
  void drift(float d);
  // Scales the positions to a new screen size, which becomes the reference.
  void rescale(float width, float height);
};

}  // namespace ferrow::render::planet
