#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ferrow/shared/particle.hpp"

namespace ferrow {

// A short visual effect that the client plays by itself, 0-34.
enum class VfxKind : std::uint8_t {};
inline constexpr std::size_t kVfxKindCount = 35;

// The particle emitter an effect starts.
struct VfxPreset {
  ParticleSpawnConfig config;
  // How long the effect runs; without one it lasts as long as its longest
  // particle lifetime.
  std::optional<float> duration;
  ParticleLayer layer{};
  // Two small values carried with each preset for their consumers.
  std::uint8_t aux_first = 0;
  std::uint8_t aux_second = 0;

  friend bool operator==(const VfxPreset&, const VfxPreset&) = default;
};

// The preset of an effect kind, built fresh from constants. A kind past the
// last one gives the preset of kind 0.
[[nodiscard]] VfxPreset vfx_preset(VfxKind kind);

}  // namespace ferrow
