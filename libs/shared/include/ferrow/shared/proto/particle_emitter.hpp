#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ferrow/shared/particle.hpp"
#include "ferrow/shared/proto/index_enum.hpp"
#include "ferrow/shared/proto/shared_value.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/wire/types.hpp"

namespace ferrow {

// DirectionFrame travels as its u32 index below 2.
inline constexpr std::array<std::string_view, kDirectionFrameCount> kDirectionFrameNames = {"World",
                                                                                            "Emitter"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(DirectionFrame) {
  return kDirectionFrameNames;
}

}  // namespace ferrow

namespace ferrow::proto {

// 2 is a one-shot burst; the others emit continuously.
using EmitterType = wire::BoundedIndex<5>;
inline constexpr std::uint32_t kBurstEmitterType = 2;

// A particle emitter as the server simulates it. The client never receives
// particles: the renderer regenerates them every frame from the seed, the
// elapsed time and the spawn configuration. The field order is also the order
// of the presence bits of the emitter's delta record.
struct ParticleEmitterSnapshot {
  static constexpr std::string_view kName = "ParticleEmitterSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;
  Vec2 velocity;
  EmitterType emitter_type;
  std::optional<Shared<ParticleSpawnConfig>> config;  // shared between snapshots while unchanged
  float elapsed = 0.0f;                               // seconds since the emitter started
  std::uint64_t seed = 0;
  bool active = false;  // a continuous emitter is drawn only while active
  ParticleLayer layer{};
  std::optional<float> lifetime_remaining;
  std::optional<std::uint64_t> attached_to;  // an entity id
  float parent_rotation = 0.0f;
  Vec2 local_offset;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("velocity", s.velocity);
    v("emitter_type", s.emitter_type);
    v("config", s.config);
    v("elapsed", s.elapsed);
    v("seed", s.seed);
    v("active", s.active);
    v("layer", s.layer);
    v("lifetime_remaining", s.lifetime_remaining);
    v("attached_to", s.attached_to);
    v("parent_rotation", s.parent_rotation);
    v("local_offset", s.local_offset);
  }
  friend bool operator==(const ParticleEmitterSnapshot&, const ParticleEmitterSnapshot&) = default;
};

}  // namespace ferrow::proto
