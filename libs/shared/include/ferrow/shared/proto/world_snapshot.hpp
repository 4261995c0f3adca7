#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ferrow/shared/proto/entity_snapshots.hpp"
#include "ferrow/shared/proto/particle_emitter.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/shared/proto/shared_value.hpp"
#include "ferrow/shared/proto/wire_forms.hpp"
#include "ferrow/shared/proto/world_records.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/wire/error.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "ferrow/shared/wire/types.hpp"

namespace ferrow::proto {

// An entity list of a snapshot. A delta that leaves a kind exactly as it was
// yields the very same list, and copying a snapshot copies no entity.
template <class T>
using SharedList = Shared<std::vector<T>>;

// The per-tick lists and records that every snapshot and every delta carries
// whole: a delta replaces them, so they never accumulate across snapshots.
// The consumers act on `damage_numbers`, `vfx_events` and `tracers` once per
// new tick.
struct WorldTail {
  std::vector<AreaEffectSnapshot> area_effects;
  std::vector<PulseSnapshot> pulses;
  std::vector<AlertMarkerSnapshot> alert_markers;
  std::vector<AbilityTelegraphSnapshot> telegraphs;
  std::vector<LightSplatSnapshot> light_splats;
  std::vector<PlacedMineSnapshot> placed_mines;
  std::vector<DamageNumberSnapshot> damage_numbers;
  std::optional<InteractionFocusSnapshot> interaction_focus;
  std::optional<DebugData> debug_data;
  std::vector<EntityMarkSnapshot> entity_marks;
  std::vector<DropPodSnapshot> drop_pods;
  std::vector<EventSnapshot> events;  // shown on the minimap
  std::vector<LitAreaSnapshot> lit_areas;
  std::vector<VfxEvent> vfx_events;
  std::vector<TracerEvent> tracers;
  std::vector<std::uint64_t> marked_entity_ids;
  HighlightStyle highlight_style = HighlightStyle::Hidden;

  // The tail in three runs: a full snapshot places its particle emitters and
  // corpses between them, a delta reads the three runs back to back.
  template <class S, class V>
  static void leading_fields(S& s, V& v) {
    v("area_effects", s.area_effects);
    v("pulses", s.pulses);
    v("alert_markers", s.alert_markers);
    v("telegraphs", s.telegraphs);
    v("light_splats", s.light_splats);
    v("placed_mines", s.placed_mines);
  }
  template <class S, class V>
  static void middle_fields(S& s, V& v) {
    v("damage_numbers", s.damage_numbers);
  }
  template <class S, class V>
  static void trailing_fields(S& s, V& v) {
    v("interaction_focus", s.interaction_focus);
    v("debug_data", s.debug_data);
    v("entity_marks", s.entity_marks);
    v("drop_pods", s.drop_pods);
    v("events", s.events);
    v("lit_areas", s.lit_areas);
    v("vfx_events", s.vfx_events);
    v("tracers", s.tracers);
    v("marked_entity_ids", s.marked_entity_ids);
    v("highlight_style", s.highlight_style);
  }
  // Copied, moved and compared in world_snapshot.cpp only: inline, each unit
  // that moved a snapshot compiled the code of every list again.
  WorldTail() noexcept;
  WorldTail(const WorldTail&);
  WorldTail(WorldTail&&) noexcept;
  WorldTail& operator=(const WorldTail&);
  WorldTail& operator=(WorldTail&&) noexcept;
  ~WorldTail();
  friend bool operator==(const WorldTail&, const WorldTail&);
};

// The whole state of an instance as one client sees it (30 fields on the
// wire). It arrives in InstanceJoined and as a keyframe; a delta turns the
// previous snapshot into the next (`apply_world_delta`).
struct WorldSnapshot {
  static constexpr std::string_view kName = "WorldSnapshot";
  std::uint64_t instance_id = 0;
  std::uint32_t tick = 0;                  // server tick, 60 a second
  std::uint32_t acked_input_sequence = 0;  // the last client input the server applied
  float world_time = 0.0f;                 // seconds; the flicker clock of the lights
  bool in_match = false;                   // false in a hideout
  PlayerSnapshot local_player;
  SharedList<PlayerSnapshot> players;  // the other players
  SharedList<EnemySnapshot> enemies;
  SharedList<TurretSnapshot> turrets;
  SharedList<ProjectileSnapshot> projectiles;
  SharedList<ThrowableSnapshot> throwables;
  SharedList<ParticleEmitterSnapshot> particle_emitters;
  SharedList<CorpseSnapshot> corpses;
  WorldTail tail;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("instance_id", s.instance_id);
    v("tick", s.tick);
    v("acked_input_sequence", s.acked_input_sequence);
    v("world_time", s.world_time);
    v("in_match", s.in_match);
    v("local_player", s.local_player);
    v("players", s.players);
    v("enemies", s.enemies);
    v("turrets", s.turrets);
    v("projectiles", s.projectiles);
    v("throwables", s.throwables);
    WorldTail::leading_fields(s.tail, v);
    v("particle_emitters", s.particle_emitters);
    WorldTail::middle_fields(s.tail, v);
    v("corpses", s.corpses);
    WorldTail::trailing_fields(s.tail, v);
  }
  // Copied, moved and compared in world_snapshot.cpp only (see WorldTail).
  WorldSnapshot() noexcept;
  WorldSnapshot(const WorldSnapshot&);
  WorldSnapshot(WorldSnapshot&&) noexcept;
  WorldSnapshot& operator=(const WorldSnapshot&);
  WorldSnapshot& operator=(WorldSnapshot&&) noexcept;
  ~WorldSnapshot();
  friend bool operator==(const WorldSnapshot&, const WorldSnapshot&);
};

// Readers of one record each; the first failure is the result. Whatever
// follows the record is left unread.
[[nodiscard]] Result<WorldSnapshot, wire::WireError> decode_world_snapshot(wire::Reader& reader);
[[nodiscard]] Result<PlayerSnapshot, wire::WireError> decode_player_snapshot(wire::Reader& reader);
[[nodiscard]] Result<EnemySnapshot, wire::WireError> decode_enemy_snapshot(wire::Reader& reader);
[[nodiscard]] Result<TurretSnapshot, wire::WireError> decode_turret_snapshot(wire::Reader& reader);
[[nodiscard]] Result<ProjectileSnapshot, wire::WireError> decode_projectile_snapshot(wire::Reader& reader);
[[nodiscard]] Result<ThrowableSnapshot, wire::WireError> decode_throwable_snapshot(wire::Reader& reader);
[[nodiscard]] Result<CorpseSnapshot, wire::WireError> decode_corpse_snapshot(wire::Reader& reader);
[[nodiscard]] Result<ParticleEmitterSnapshot, wire::WireError> decode_particle_emitter_snapshot(
    wire::Reader& reader);

// The encoded record, for test servers and tools (the client never sends it).
[[nodiscard]] std::vector<std::uint8_t> encode_world_snapshot(const WorldSnapshot& snapshot);

}  // namespace ferrow::proto

FERROW_WIRE_FORMS(extern, ferrow::proto::PlayerSnapshot)
FERROW_WIRE_FORMS(extern, ferrow::proto::WorldSnapshot)
