#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/wire/types.hpp"

// The full records of the entities the game server simulates besides the
// players: enemies, turrets, projectiles, throwables and corpses. A record's
// field order is its wire order, and also the order of the presence bits of
// its delta record (bit k is field k, field 0 being `entity_id`).
namespace ferrow::proto {

using wire::BoundedIndex;

// Enumerations the client carries by number only.
using EnemyType = BoundedIndex<2>;
using EnemyArchetype = BoundedIndex<7>;  // 5 hovers; the default armour look follows it
using WeaponVisual = BoundedIndex<14>;
using Faction = BoundedIndex<7>;  // selects the body colours
using EnemySubtype = BoundedIndex<5>;

// The armour look of a character.
enum class ArmorVisual : std::uint8_t {
  Unarmored = 0,
  Vapor = 1,
  Vanguard = 2,
  Bulwark = 3,
  WraithShroud = 4,
  DroverRig = 5,
  CitadelExo = 6,
};
inline constexpr std::array<std::string_view, 7> kArmorVisualNames = {
    "Unarmored", "Vapor", "Vanguard", "Bulwark", "WraithShroud", "DroverRig", "CitadelExo"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(ArmorVisual) {
  return kArmorVisualNames;
}

enum class ThrowableType : std::uint8_t {
  Frag = 0,
  Smoke = 1,
  ProxyMine = 2,
  Flare = 3,
  HunterSeeker = 4,
  Incendiary = 5,
};
inline constexpr std::array<std::string_view, 6> kThrowableTypeNames = {
    "Frag", "Smoke", "ProxyMine", "Flare", "HunterSeeker", "Incendiary"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(ThrowableType) {
  return kThrowableTypeNames;
}

// How much of a corpse has been looted.
enum class CorpseVisualState : std::uint8_t { Unsearched = 0, Searched = 1, Empty = 2 };
inline constexpr std::array<std::string_view, 3> kCorpseVisualStateNames = {"Unsearched", "Searched",
                                                                            "Empty"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(CorpseVisualState) {
  return kCorpseVisualStateNames;
}

// Which body a corpse shows.
enum class CorpseVisual : std::uint8_t {
  Unarmored = 0,
  Vapor = 1,
  Vanguard = 2,
  Bulwark = 3,
  Drone = 4,
  AlphaDrone = 5,
  TurretBase = 6,
  WraithShroud = 7,
  DroverRig = 8,
  CitadelExo = 9,
};
inline constexpr std::array<std::string_view, 10> kCorpseVisualNames = {
    "Unarmored",  "Vapor",      "Vanguard",     "Bulwark",   "Drone",
    "AlphaDrone", "TurretBase", "WraithShroud", "DroverRig", "CitadelExo"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(CorpseVisual) {
  return kCorpseVisualNames;
}

struct EnemySnapshot {
  static constexpr std::string_view kName = "EnemySnapshot";
  std::uint64_t entity_id = 0;
  EnemyType enemy_type;
  EnemyArchetype archetype;
  Vec2 position;
  Vec2 velocity;
  float rotation = 0.0f;
  float health = 0.0f;
  float max_health = 0.0f;
  float render_scale = 0.0f;
  std::optional<float> shield_current;  // absent: no shield
  std::optional<float> shield_max;
  std::optional<float> armor_condition;
  std::optional<std::uint8_t> armor_class_rating;
  std::optional<WeaponVisual> weapon_visual;  // absent: no weapon drawn
  std::optional<ArmorVisual> armor_visual;    // absent: the archetype's look
  Faction faction;                            // no delta changes it
  std::optional<EnemySubtype> subtype;        // no delta changes it

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("enemy_type", s.enemy_type);
    v("archetype", s.archetype);
    v("position", s.position);
    v("velocity", s.velocity);
    v("rotation", s.rotation);
    v("health", s.health);
    v("max_health", s.max_health);
    v("render_scale", s.render_scale);
    v("shield_current", s.shield_current);
    v("shield_max", s.shield_max);
    v("armor_condition", s.armor_condition);
    v("armor_class_rating", s.armor_class_rating);
    v("weapon_visual", s.weapon_visual);
    v("armor_visual", s.armor_visual);
    v("faction", s.faction);
    v("subtype", s.subtype);
  }
  friend bool operator==(const EnemySnapshot&, const EnemySnapshot&) = default;
};

struct TurretSnapshot {
  static constexpr std::string_view kName = "TurretSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;
  float base_rotation = 0.0f;
  float head_rotation = 0.0f;  // the gun head
  float health = 0.0f;
  float max_health = 0.0f;
  std::optional<float> shield_current;
  std::optional<float> shield_max;
  Faction faction;
  std::optional<float> setup_progress;  // deployment progress

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("base_rotation", s.base_rotation);
    v("head_rotation", s.head_rotation);
    v("health", s.health);
    v("max_health", s.max_health);
    v("shield_current", s.shield_current);
    v("shield_max", s.shield_max);
    v("faction", s.faction);
    v("setup_progress", s.setup_progress);
  }
  friend bool operator==(const TurretSnapshot&, const TurretSnapshot&) = default;
};

struct ProjectileSnapshot {
  static constexpr std::string_view kName = "ProjectileSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;  // the head
  float rotation = 0.0f;
  float distance_traveled = 0.0f;  // tiles flown so far
  std::optional<ItemKind> ammo_type;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("rotation", s.rotation);
    v("distance_traveled", s.distance_traveled);
    v("ammo_type", s.ammo_type);
  }
  friend bool operator==(const ProjectileSnapshot&, const ProjectileSnapshot&) = default;
};

struct ThrowableSnapshot {
  static constexpr std::string_view kName = "ThrowableSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;  // on the ground
  float rotation = 0.0f;
  float fuse_remaining = 0.0f;  // seconds
  ThrowableType throwable_type = ThrowableType::Frag;
  float progress = 0.0f;  // flight: 0 at the throw, 1 on landing

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("rotation", s.rotation);
    v("fuse_remaining", s.fuse_remaining);
    v("throwable_type", s.throwable_type);
    v("progress", s.progress);
  }
  friend bool operator==(const ThrowableSnapshot&, const ThrowableSnapshot&) = default;
};

struct CorpseSnapshot {
  static constexpr std::string_view kName = "CorpseSnapshot";
  std::uint64_t entity_id = 0;
  Vec2 position;
  CorpseVisualState visual_state = CorpseVisualState::Unsearched;
  bool is_enemy = false;  // false: a player's corpse
  CorpseVisual corpse_visual = CorpseVisual::Unarmored;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("position", s.position);
    v("visual_state", s.visual_state);
    v("is_enemy", s.is_enemy);
    v("corpse_visual", s.corpse_visual);
  }
  friend bool operator==(const CorpseSnapshot&, const CorpseSnapshot&) = default;
};

}  // namespace ferrow::proto
