#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/shared/proto/entity_deltas.hpp"
#include "ferrow/shared/proto/player_delta.hpp"
#include "ferrow/shared/proto/wire_forms.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/wire/error.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "ferrow/shared/wire/types.hpp"

namespace ferrow::proto {

// The world between two keyframes, against the snapshot the client holds:
// the header, the local player's delta, one delta sequence per entity kind
// and the tail in full (31 fields on the wire). Unlike the full snapshot, the
// header has four 4-byte fields before an optional `in_match`, and corpses
// come before particle emitters.
struct DeltaWorldSnapshot {
  static constexpr std::string_view kName = "DeltaWorldSnapshot";
  std::uint64_t instance_id = 0;
  std::uint32_t tick = 0;
  std::uint32_t acked_input_sequence = 0;
  float world_time = 0.0f;
  std::uint32_t base_tick = 0;   // not used by the client
  std::optional<bool> in_match;  // absent: keep the baseline's
  PlayerDelta local_player;
  PlayerDeltaList players;
  EnemyDeltaList enemies;
  TurretDeltaList turrets;
  ProjectileDeltaList projectiles;
  ThrowableDeltaList throwables;
  CorpseDeltaList corpses;
  ParticleEmitterDeltaList particle_emitters;
  WorldTail tail;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("instance_id", s.instance_id);
    v("tick", s.tick);
    v("acked_input_sequence", s.acked_input_sequence);
    v("world_time", s.world_time);
    v("base_tick", s.base_tick);
    v("in_match", s.in_match);
    v("local_player", s.local_player);
    v("players", s.players);
    v("enemies", s.enemies);
    v("turrets", s.turrets);
    v("projectiles", s.projectiles);
    v("throwables", s.throwables);
    v("corpses", s.corpses);
    v("particle_emitters", s.particle_emitters);
    WorldTail::leading_fields(s.tail, v);
    WorldTail::middle_fields(s.tail, v);
    WorldTail::trailing_fields(s.tail, v);
  }
  friend bool operator==(const DeltaWorldSnapshot&, const DeltaWorldSnapshot&) = default;
};

// The payload of the WorldUpdate server message: a keyframe or a delta.
namespace world_update {
using Keyframe = Newtype<"Keyframe", WorldSnapshot>;
using Delta = Newtype<"Delta", DeltaWorldSnapshot>;
}  // namespace world_update
using WorldUpdate = std::variant<world_update::Keyframe, world_update::Delta>;

// Readers; the first failure is the result, whatever follows is left unread.
[[nodiscard]] Result<WorldUpdate, wire::WireError> decode_world_update(wire::Reader& reader);
[[nodiscard]] Result<PlayerDelta, wire::WireError> decode_player_delta(wire::Reader& reader);
[[nodiscard]] Result<WorldUpdate, wire::WireError> decode_world_update(std::span<const std::uint8_t> body);

// The encoded update, for test servers, tools and benchmarks.
[[nodiscard]] std::vector<std::uint8_t> encode_world_update(const WorldUpdate& update);

}  // namespace ferrow::proto

FERROW_WIRE_FORMS(extern, ferrow::proto::PlayerDelta)
FERROW_WIRE_FORMS(extern, ferrow::proto::DeltaWorldSnapshot)
FERROW_WIRE_FORMS(extern, ferrow::proto::WorldUpdate)
