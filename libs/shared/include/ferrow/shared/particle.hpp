#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ferrow/shared/vec2.hpp"

namespace ferrow {

// A particle sprite of the renderer, 0-11.
enum class ParticleKind : std::uint8_t {};
inline constexpr std::size_t kParticleKindCount = 12;

// The depth at which a particle layer is drawn, 0 (just above the ground) to
// 3 (above everything else).
enum class ParticleLayer : std::uint8_t {};
inline constexpr std::size_t kParticleLayerCount = 4;

// Whether launch angles are world angles or turn with the emitter.
enum class DirectionFrame : std::uint8_t { World = 0, Emitter = 1 };
inline constexpr std::size_t kDirectionFrameCount = 2;

// Every record here lists its members in wire order in `fields`.
struct Rgb {
  static constexpr std::string_view kName = "Rgb";
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("r", s.r);
    v("g", s.g);
    v("b", s.b);
  }

  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// A (minimum, maximum) range that particles draw from uniformly.
struct FloatRange {
  static constexpr std::string_view kName = "FloatRange";
  float min = 0.0f;
  float max = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("min", s.min);
    v("max", s.max);
  }

  friend constexpr bool operator==(const FloatRange&, const FloatRange&) = default;
};

// How an emitter's particles look.
struct ParticleVisuals {
  static constexpr std::string_view kName = "ParticleVisuals";
  std::vector<ParticleKind> kinds;  // one is picked uniformly per particle
  Rgb color;
  Rgb color_variance;  // per-channel +- spread around `color`
  float alpha_start = 0.0f;
  float alpha_end = 0.0f;
  float size_start = 0.0f;  // tiles
  float size_end = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kinds", s.kinds);
    v("color", s.color);
    v("color_variance", s.color_variance);
    v("alpha_start", s.alpha_start);
    v("alpha_end", s.alpha_end);
    v("size_start", s.size_start);
    v("size_end", s.size_end);
  }

  friend bool operator==(const ParticleVisuals&, const ParticleVisuals&) = default;
};

// How an emitter spawns its particles.
struct ParticleSpawnConfig {
  static constexpr std::string_view kName = "ParticleSpawnConfig";
  float rate = 0.0f;        // particles per second; 0 is a single burst
  std::uint32_t count = 0;  // burst size, or the most alive at once
  FloatRange lifetime;      // seconds
  FloatRange speed;         // tiles per second
  float spread = 0.0f;      // width of the launch-angle range, radians
  float direction = 0.0f;   // base launch angle: 0 along +x, -pi/2 up the screen
  Vec2 acceleration;        // tiles per second squared, +y down the screen
  ParticleVisuals visuals;
  DirectionFrame direction_frame = DirectionFrame::World;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("rate", s.rate);
    v("count", s.count);
    v("lifetime", s.lifetime);
    v("speed", s.speed);
    v("spread", s.spread);
    v("direction", s.direction);
    v("acceleration", s.acceleration);
    v("visuals", s.visuals);
    v("direction_frame", s.direction_frame);
  }

  friend bool operator==(const ParticleSpawnConfig&, const ParticleSpawnConfig&) = default;
};

}  // namespace ferrow
