/*
 * Scatters stars and drifting debris from a seeded generator, so equal seeds and sizes give equal
 * fields. Debris positions live in a reference-sized area: drifting wraps x within its width, and
 * rescaling moves the bodies to a new size that then becomes the reference.
 */
#include "ferrow/renderer/world/planet/debris.hpp"

#include <cmath>

#include "ferrow/shared/saturating.hpp"

namespace ferrow::render::planet {
namespace {

constexpr std::uint64_t kLcgMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kLcgIncrement = 1442695040888963407ULL;
constexpr float kTwoPowMinus64 = 1.0f / 18446744073709551616.0f;
constexpr float kPixelsPerStar = 10000.0f;
constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;
constexpr std::uint64_t kStarKinds = 3;

// Wraps a position into [0, width]: one step as a drifting body needs, then a
// remainder for a jump of more than a width.
float wrap(float x, float width) {
  if (x < 0.0f)
    x += width;
  else if (x > width)
    x -= width;
  if ((x < 0.0f || x > width) && width > 0.0f && std::isfinite(x)) {
    x = std::fmod(x, width);
    // fmod keeps the sign of x: with width 1280, -3000 becomes -1720 after the single step, then
    // -440, then 840.
    if (x < 0.0f) x += width;
  }
  return x;
}

}  // namespace

std::uint64_t Lcg::step() {
  state_ = state_ * kLcgMultiplier + kLcgIncrement;
  return state_;
}

float Lcg::uniform() {
  // The largest states round up to 2^64 as floats, so the result can be exactly 1.
  return static_cast<float>(step()) * kTwoPowMinus64;
}

std::string_view star_glyph(std::uint8_t kind) {
  switch (kind) {
    case 0: return ".";
    case 1: return "+";
    default: return "*";
  }
}

std::vector<Star> make_stars(std::uint64_t seed, float width, float height) {
  // One star per 10000 square pixels: 1280 by 720 gives 92.
  const auto count = saturating_cast<std::uint32_t>(std::floor(width * height / kPixelsPerStar));
  std::vector<Star> stars;
  stars.reserve(count);
  Lcg rng(seed);
  for (std::uint32_t n = 0; n < count; ++n) {
    Star star;
    // Each star takes four generator steps in this fixed order. Reordering them changes the field
    // for every seed.
    star.x = rng.uniform() * width;
    star.y = rng.uniform() * height;
    star.brightness = std::fma(rng.uniform(), 0.7f, 0.3f);
    star.glyph = static_cast<std::uint8_t>(rng.step() % kStarKinds);
    stars.push_back(star);
  }
  return stars;
}

DebrisRing DebrisRing::create(std::vector<std::string_view> glyphs, gfx::Color tint, float speed_factor,
                              std::uint32_t count, std::uint64_t seed) {
  DebrisRing ring;
  ring.glyphs = std::move(glyphs);
  ring.tint = tint;
  ring.speed_factor = speed_factor;
  ring.reference_width = kReferenceWidth;
  ring.reference_height = kReferenceHeight;
  ring.bodies.reserve(count);
  Lcg rng(seed);
  // Avoids a modulo by zero. With no glyphs, bodies get index 0, which drawing must check against
  // the list size.
  const std::uint64_t glyph_count = ring.glyphs.empty() ? 1 : ring.glyphs.size();
  for (std::uint32_t n = 0; n < count; ++n) {
    DebrisBody body;
    body.x = kReferenceWidth * rng.uniform();
    body.y = kReferenceHeight * rng.uniform();
    body.glyph = static_cast<std::uint8_t>(rng.step() % glyph_count);
    ring.bodies.push_back(body);
  }
  return ring;
}

void DebrisRing::drift(float d) {
  for (DebrisBody& body : bodies) body.x = wrap(body.x - speed_factor * d, reference_width);
}

void DebrisRing::rescale(float width, float height) {
  const float sx = width / reference_width;
  const float sy = height / reference_height;
  for (DebrisBody& body : bodies) {
    body.x *= sx;
    body.y *= sy;
  }
  // Updated last, because the scale factors above divide by the old size.
  reference_width = width;
  reference_height = height;
}

}  // namespace ferrow::render::planet
