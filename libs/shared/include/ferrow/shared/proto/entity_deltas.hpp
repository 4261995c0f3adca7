/*
 * Defines how a changed entity is described relative to a baseline the receiver already holds, one
 * record type per entity kind. Each record pairs a presence mask with the entity id and a set of
 * masked fields, and its static `fields` walks them for a caller-supplied visitor, passing the id
 * without a bit and the others with theirs. That walk is the single place tying member, name and
 * bit together, so order, names and bit numbers have to stay in step with the matching full
 * record. The aliases at the end pair each full record with its delta for use in entries and
 * lists.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/particle.hpp"
#include "ferrow/shared/proto/delta_list.hpp"
#include "ferrow/shared/proto/entity_snapshots.hpp"
#include "ferrow/shared/proto/particle_emitter.hpp"
#include "ferrow/shared/proto/shared_value.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/wire/types.hpp"

// The bitmask-encoded delta records of the entity kinds: a u64 element count,
// the presence mask, the entity id, then every field whose bit is set, each
// in the wire form of the full record's field of the same name. Bit k stands
// for field k of the full record (field 0 being the id); bits without a field
// are ignored. A field whose full form is optional keeps three states here:
// absent (keep the baseline), present and empty (clear it), present with a
// value. The field names are those of the full records: merging a delta into
// its baseline (apply_world_delta.hpp) matches fields by name.
namespace ferrow::proto {

using wire::Bit;
using wire::Masked;

// `faction` and `subtype` have no bit: only a full record sets them.
struct EnemyDelta {
  static constexpr std::string_view kName = "EnemyDelta";
  using Mask = std::uint32_t;
  // The full enemy record runs to field 16 (`subtype`), one past what a 16-bit mask could number.
  // The bits assigned here are 1 to 14, so a delta carrying them all has mask 0x7FFE.
  Mask mask = 0;
  std::uint64_t entity_id = 0;
  Masked<EnemyType> enemy_type;
  Masked<EnemyArchetype> archetype;
  Masked<Vec2> position;
  Masked<Vec2> velocity;
  Masked<float> rotation;
  Masked<float> health;
  Masked<float> max_health;
  Masked<float> render_scale;
  // The two layers answer different questions: the outer one whether the delta mentions the
  // shield, the inner one whether the enemy has a value for it. Losing the shield is therefore bit
  // 9 set with an empty value, while bit 9 clear leaves the old shield in place.
  Masked<std::optional<float>> shield_current;
  Masked<std::optional<float>> shield_max;
  Masked<std::optional<float>> armor_condition;
  Masked<std::optional<std::uint8_t>> armor_class_rating;
  Masked<std::optional<WeaponVisual>> weapon_visual;
  // Present and empty brings back the archetype's look, which is what an empty value means in the
  // full record.
  Masked<std::optional<ArmorVisual>> armor_visual;

  // `S` deduces to a const or a mutable record, so one list serves visitors that read the record
  // and visitors that fill it. The mask is not visited; code that needs it has to take it from
  // `s.mask` itself.
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("enemy_type", s.enemy_type, Bit{1});
    v("archetype", s.archetype, Bit{2});
    // With only position and health changed, the mask is 8 + 64 = 72 (bits 3 and 6). Position is
    // bit 3 here but bit 1 in the other records, so a mask means nothing without its record type.
    v("position", s.position, Bit{3});
    v("velocity", s.velocity, Bit{4});
    v("rotation", s.rotation, Bit{5});
    v("health", s.health, Bit{6});
    v("max_health", s.max_health, Bit{7});
    v("render_scale", s.render_scale, Bit{8});
    v("shield_current", s.shield_current, Bit{9});
    v("shield_max", s.shield_max, Bit{10});
    v("armor_condition", s.armor_condition, Bit{11});
    v("armor_class_rating", s.armor_class_rating, Bit{12});
    v("weapon_visual", s.weapon_visual, Bit{13});
    v("armor_visual", s.armor_visual, Bit{14});
  }
  // Compares the mask too, so two deltas with equal fields still differ if their masks do, even in
  // a bit that has no field.
  friend bool operator==(const EnemyDelta&, const EnemyDelta&) = default;
};

struct TurretDelta {
  static constexpr std::string_view kName = "TurretDelta";
  using Mask = std::uint16_t;
  Mask mask = 0;
  std::uint64_t entity_id = 0;
  Masked<Vec2> position;
  Masked<float> base_rotation;
  Masked<float> head_rotation;
  Masked<float> health;
  Masked<float> max_health;
  Masked<std::optional<float>> shield_current;
  Masked<std::optional<float>> shield_max;
  // Unlike an enemy's, a turret's faction can change through a delta.
  Masked<Faction> faction;
  Masked<std::optional<float>> setup_progress;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position, Bit{1});
    v("base_rotation", s.base_rotation, Bit{2});
    v("head_rotation", s.head_rotation, Bit{3});
    v("health", s.health, Bit{4});
    v("max_health", s.max_health, Bit{5});
    v("shield_current", s.shield_current, Bit{6});
    v("shield_max", s.shield_max, Bit{7});
    v("faction", s.faction, Bit{8});
    // The highest bit in use; a turret delta with every field present has mask 0x3FE.
    v("setup_progress", s.setup_progress, Bit{9});
  }
  friend bool operator==(const TurretDelta&, const TurretDelta&) = default;
};

struct ProjectileDelta {
  static constexpr std::string_view kName = "ProjectileDelta";
  using Mask = std::uint16_t;
  Mask mask = 0;
  std::uint64_t entity_id = 0;
  Masked<Vec2> position;
  Masked<float> rotation;
  Masked<float> distance_traveled;
  // Needs both layers because the full record's ammo type may itself be empty: an unset bit 4 must
  // not be read as "no ammo type".
  Masked<std::optional<ItemKind>> ammo_type;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position, Bit{1});
    v("rotation", s.rotation, Bit{2});
    v("distance_traveled", s.distance_traveled, Bit{3});
    v("ammo_type", s.ammo_type, Bit{4});
  }
  friend bool operator==(const ProjectileDelta&, const ProjectileDelta&) = default;
};

struct ThrowableDelta {
  static constexpr std::string_view kName = "ThrowableDelta";
  using Mask = std::uint16_t;
  Mask mask = 0;
  std::uint64_t entity_id = 0;
  Masked<Vec2> position;
  Masked<float> rotation;
  Masked<float> fuse_remaining;
  Masked<ThrowableType> throwable_type;
  Masked<float> progress;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position, Bit{1});
    v("rotation", s.rotation, Bit{2});
    v("fuse_remaining", s.fuse_remaining, Bit{3});
    // A changed type alone gives mask 16, and fuse and progress then keep their baseline values.
    v("throwable_type", s.throwable_type, Bit{4});
    v("progress", s.progress, Bit{5});
  }
  friend bool operator==(const ThrowableDelta&, const ThrowableDelta&) = default;
};

struct CorpseDelta {
  static constexpr std::string_view kName = "CorpseDelta";
  using Mask = std::uint16_t;
  Mask mask = 0;
  std::uint64_t entity_id = 0;
  Masked<Vec2> position;
  Masked<CorpseVisualState> visual_state;
  // An unset bit 3 is not the same as false: mask 8 with false states that this is a player's
  // corpse, while mask 0 says nothing about it.
  Masked<bool> is_enemy;
  Masked<CorpseVisual> corpse_visual;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position, Bit{1});
    v("visual_state", s.visual_state, Bit{2});
    v("is_enemy", s.is_enemy, Bit{3});
    v("corpse_visual", s.corpse_visual, Bit{4});
  }
  friend bool operator==(const CorpseDelta&, const CorpseDelta&) = default;
};

struct ParticleEmitterDelta {
  static constexpr std::string_view kName = "ParticleEmitterDelta";
  using Mask = std::uint16_t;
  Mask mask = 0;
  std::uint64_t entity_id = 0;
  Masked<Vec2> position;
  Masked<Vec2> velocity;
  Masked<EmitterType> emitter_type;
  Masked<std::optional<Shared<ParticleSpawnConfig>>> config;
  Masked<float> elapsed;
  Masked<std::uint64_t> seed;
  Masked<bool> active;
  Masked<ParticleLayer> layer;
  Masked<std::optional<float>> lifetime_remaining;
  // Present and empty clears the attachment. `parent_rotation` and `local_offset` have bits of
  // their own, so clearing this field does not by itself reset them; a delta setting all three has
  // mask 1024 + 2048 + 4096 = 7168.
  Masked<std::optional<std::uint64_t>> attached_to;
  Masked<float> parent_rotation;
  Masked<Vec2> local_offset;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position, Bit{1});
    v("velocity", s.velocity, Bit{2});
    v("emitter_type", s.emitter_type, Bit{3});
    v("config", s.config, Bit{4});
    v("elapsed", s.elapsed, Bit{5});
    v("seed", s.seed, Bit{6});
    v("active", s.active, Bit{7});
    v("layer", s.layer, Bit{8});
    v("lifetime_remaining", s.lifetime_remaining, Bit{9});
    v("attached_to", s.attached_to, Bit{10});
    v("parent_rotation", s.parent_rotation, Bit{11});
    // Bits 13 to 15 are still free in the 16-bit mask; a field numbered 16 or above would need a
    // wider `Mask`.
    v("local_offset", s.local_offset, Bit{12});
  }
  friend bool operator==(const ParticleEmitterDelta&, const ParticleEmitterDelta&) = default;
};

using EnemyEntry = DeltaEntry<EnemySnapshot, EnemyDelta>;
using TurretEntry = DeltaEntry<TurretSnapshot, TurretDelta>;
using ProjectileEntry = DeltaEntry<ProjectileSnapshot, ProjectileDelta>;
using ThrowableEntry = DeltaEntry<ThrowableSnapshot, ThrowableDelta>;
using CorpseEntry = DeltaEntry<CorpseSnapshot, CorpseDelta>;
using ParticleEmitterEntry = DeltaEntry<ParticleEmitterSnapshot, ParticleEmitterDelta>;

using EnemyDeltaList = DeltaList<EnemySnapshot, EnemyDelta>;
using TurretDeltaList = DeltaList<TurretSnapshot, TurretDelta>;
using ProjectileDeltaList = DeltaList<ProjectileSnapshot, ProjectileDelta>;
using ThrowableDeltaList = DeltaList<ThrowableSnapshot, ThrowableDelta>;
using CorpseDeltaList = DeltaList<CorpseSnapshot, CorpseDelta>;
using ParticleEmitterDeltaList = DeltaList<ParticleEmitterSnapshot, ParticleEmitterDelta>;

}  // namespace ferrow::proto
