/*
 * Declares the plain data records of a player, with `PlayerSnapshot` gathering the others by
 * value, in optionals and lists, or through shared handles. Each record lists its members in a
 * static `fields` function, which hands a visitor every member together with its name, so code
 * that reads, writes or prints a record can work from that one list. The order of those calls is
 * the order on the wire and has to agree with the sender. The small records copy and compare with
 * defaulted code, while `PlayerSnapshot` only declares these operations here.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/equipment_slot.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/entity_snapshots.hpp"
#include "ferrow/shared/proto/inventory_records.hpp"
#include "ferrow/shared/proto/mission_progress.hpp"
#include "ferrow/shared/proto/shared_value.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/wire/types.hpp"

// The complete state of one player as the game server sends it, with the
// small records it carries. The client only decodes it.
namespace ferrow::proto {

using NoiseKind = BoundedIndex<3>;
using AdsClass = BoundedIndex<4>;
using ChanneledActionKind = BoundedIndex<17>;
using ReticleTimerKind = BoundedIndex<2>;

// Fixes the length of `QuickSlots`, and so how many slots a snapshot carries. Both ends have to
// agree on it: with another value, the fields after `quick_slots` would be read from the wrong
// place.
inline constexpr std::size_t kQuickSlotCount = 6;

// The spread of the held weapon as the server computed it.
struct SpreadProfile {
  static constexpr std::string_view kName = "SpreadProfile";
  float base_spread = 0.0f;
  float max_spread = 0.0f;
  float sway_scale = 0.0f;
  float ads_sway_reduction = 0.0f;
  // The factors do not follow the index: class 2 turns a bloom of 0.5 into 0.05, while class 3
  // leaves it at 0.5. Look the factor up rather than comparing class numbers.
  AdsClass ads_class;  // how much of the bloom aiming keeps: 0.35, 0.2, 0.1, 1.0

  // `S` is deduced as const or non-const, so the same list serves a visitor that only looks at the
  // members and one that fills them. `V&` keeps the caller's visitor, with any state it gathers
  // from call to call; a temporary visitor does not bind to it.
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("base_spread", s.base_spread);
    v("max_spread", s.max_spread);
    v("sway_scale", s.sway_scale);
    v("ads_sway_reduction", s.ads_sway_reduction);
    v("ads_class", s.ads_class);
  }
  // Compares member by member. Floats have to match exactly, and a record holding a NaN is unequal
  // even to itself.
  friend bool operator==(const SpreadProfile&, const SpreadProfile&) = default;
};

// Cooldowns of medical items; the values are the server's.
struct MedicalCooldowns {
  static constexpr std::string_view kName = "MedicalCooldowns";
  // A whole number, unlike the float in `secondary`, so do not assume that the two share a unit.
  std::uint32_t primary = 0;
  float secondary = 0.0f;
  std::uint8_t marker = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("primary", s.primary);
    v("secondary", s.secondary);
    v("marker", s.marker);
  }
  friend bool operator==(const MedicalCooldowns&, const MedicalCooldowns&) = default;
};

// A noise the player hears (32 bytes on the wire).
struct NoiseEvent {
  static constexpr std::string_view kName = "NoiseEvent";
  float x = 0.0f;
  float y = 0.0f;
  // Takes the four bytes that remain of the 32: the five floats use 20 and `source_id` uses 8,
  // which leaves 4 for an index with just three values.
  NoiseKind kind;
  float distance = 0.0f;
  float range = 0.0f;
  std::uint64_t source_id = 0;
  float intensity = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("x", s.x);
    v("y", s.y);
    v("kind", s.kind);
    v("distance", s.distance);
    v("range", s.range);
    v("source_id", s.source_id);
    v("intensity", s.intensity);
  }
  friend bool operator==(const NoiseEvent&, const NoiseEvent&) = default;
};

// The end-of-raid outro.
struct OutroState {
  static constexpr std::string_view kName = "OutroState";
  bool hold = false;
  float lead_value = 0.0f;
  float progress = 0.0f;
  // A raw byte rather than a `BoundedIndex`, so the type admits 0 to 255 and a switch over it
  // needs a default branch.
  std::uint8_t mode = 0;
  float trail_value = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("hold", s.hold);
    v("lead_value", s.lead_value);
    v("progress", s.progress);
    v("mode", s.mode);
    v("trail_value", s.trail_value);
  }
  friend bool operator==(const OutroState&, const OutroState&) = default;
};

// An action the player performs over time.
struct ChanneledAction {
  static constexpr std::string_view kName = "ChanneledAction";
  ChanneledActionKind action;
  // The whole length only. The record has no elapsed or remaining time, unlike `DownedState` and
  // `ReticleTimer`, so progress cannot be worked out from it alone.
  float duration = 0.0f;  // seconds
  bool action_flag = false;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("action", s.action);
    v("duration", s.duration);
    v("action_flag", s.action_flag);
  }
  friend bool operator==(const ChanneledAction&, const ChanneledAction&) = default;
};

// The countdown of a downed player. `remaining` is measured against `duration`: 15 of 60 leaves a
// quarter. Both start at 0, so code that divides them has to handle a zero duration first, or 0/0
// gives NaN.
struct DownedState {
  static constexpr std::string_view kName = "DownedState";
  float remaining = 0.0f;
  float duration = 0.0f;
  float stabilized = 0.0f;  // above 0: stabilized

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("remaining", s.remaining);
    v("duration", s.duration);
    v("stabilized", s.stabilized);
  }
  friend bool operator==(const DownedState&, const DownedState&) = default;
};

// A timed state shown as a progress ring at the reticle.
struct ReticleTimer {
  static constexpr std::string_view kName = "ReticleTimer";
  ReticleTimerKind kind;
  float remaining = 0.0f;
  float duration = 0.0f;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kind", s.kind);
    v("remaining", s.remaining);
    v("duration", s.duration);
  }
  friend bool operator==(const ReticleTimer&, const ReticleTimer&) = default;
};

// Two 32-bit values the server keeps with the record.
struct AuxPair {
  static constexpr std::string_view kName = "AuxPair";
  // The names tell only the position, yet both values have to stay in `fields`: leaving one out
  // would shift everything that follows the pair in the snapshot.
  std::uint32_t first = 0;
  std::uint32_t second = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("first", s.first);
    v("second", s.second);
  }
  friend bool operator==(const AuxPair&, const AuxPair&) = default;
};

// What one quick slot holds; an empty slot has no summary.
struct QuickSlotSummary {
  static constexpr std::string_view kName = "QuickSlotSummary";
  std::optional<ItemKind> item_kind;
  // Belongs to `item_kind`, as `second_count` does to `second_kind`. The counts are not optional,
  // so they hold a number even when their kind is absent; check the kind first.
  std::uint32_t count = 0;
  std::optional<ItemKind> second_kind;
  std::uint32_t second_count = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("item_kind", s.item_kind);
    v("count", s.count);
    v("second_kind", s.second_kind);
    v("second_count", s.second_count);
  }
  friend bool operator==(const QuickSlotSummary&, const QuickSlotSummary&) = default;
};

using QuickSlots = std::array<std::optional<QuickSlotSummary>, kQuickSlotCount>;

// The weapon not in hand. `condition` is in points (100 = new), `durability` a fraction.
struct StowedWeaponSummary {
  static constexpr std::string_view kName = "StowedWeaponSummary";
  // Gives a default-built summary a defined kind; a filling visitor overwrites it through
  // `fields`.
  ItemKind item_kind = ItemKindTag::Weapon;
  std::uint32_t ammo_in_clip = 0;
  // Absent is not the same as a clip size of 0, so test for a value before comparing it with
  // `ammo_in_clip`.
  std::optional<std::uint32_t> clip_size;
  std::optional<float> condition;
  std::optional<float> durability;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("item_kind", s.item_kind);
    v("ammo_in_clip", s.ammo_in_clip);
    v("clip_size", s.clip_size);
    v("condition", s.condition);
    v("durability", s.durability);
  }
  friend bool operator==(const StowedWeaponSummary&, const StowedWeaponSummary&) = default;
};

// Inventories, equipment tables and mission progress change rarely and are the
// heavy part of a player; they are shared between snapshots while unchanged.
using SharedInventory = Shared<std::vector<GridItem>>;
using SharedEquipment = Shared<EquipmentTable>;
using SharedMissionProgress = Shared<MissionProgressSummary>;

// One player, 63 fields in wire order.
struct PlayerSnapshot {
  static constexpr std::string_view kName = "PlayerSnapshot";
  std::uint64_t entity_id = 0;  // the key of delta entries and removals
  // Has the same type as `entity_id` but is not the delta key. Passing one for the other compiles
  // and looks up the wrong thing.
  std::uint64_t player_id = 0;
  std::string display_name;
  Vec2 position;
  Vec2 velocity;
  float rotation = 0.0f;
  // Signed, so a difference such as `health - max_health` may go below zero without wrapping.
  std::int32_t health = 0;
  std::int32_t max_health = 0;
  std::uint32_t inventory_version = 0;
  std::uint32_t equipment_version = 0;
  // An absent inventory differs from a present one with no items. Since one handle may serve
  // several snapshots, replace the handle to change the contents instead of editing what it points
  // to.
  std::optional<SharedInventory> inventory;
  std::optional<SharedEquipment> equipment;
  float per_shot_bloom = 0.0f;
  float movement_sway = 0.0f;
  Vec2 recoil_vector;
  // Unsigned, like the clip size. Computing the missing rounds as size minus ammo wraps when the
  // ammo is larger: 30 - 31 gives 4294967295.
  std::optional<std::uint32_t> weapon_ammo_clip;
  std::optional<std::uint32_t> weapon_clip_size;
  std::optional<std::uint8_t> weapon_option_index;  // absent counts as 0
  std::optional<ItemKind> loaded_ammo_type;
  std::optional<std::uint32_t> loaded_ammo_available;
  std::optional<ItemKind> weapon_type;  // absent: no weapon
  std::optional<SpreadProfile> spread_profile;
  bool aiming = false;
  float ads_ramp = 0.0f;
  std::optional<float> shield_current;
  bool shield_regen_blocked = false;
  std::optional<float> armor_condition;  // 0 to 100
  std::optional<float> armor_base_max;
  std::optional<MedicalCooldowns> medical_cooldowns;
  std::optional<SharedMissionProgress> mission_progress;
  float render_scale = 0.0f;
  float carry_weight = 0.0f;
  float max_carry_weight = 0.0f;
  float threshold_bonus = 0.0f;
  float load_sensitivity = 0.0f;
  float stamina = 0.0f;  // 0 to 100
  bool is_sprinting = false;
  std::uint8_t suppression_stacks = 0;
  bool hemorrhage_active = false;
  float suppression_buildup = 0.0f;
  bool suppression_active = false;
  float fov_angle = 0.0f;
  float fov_range = 0.0f;
  float vision_budget_mult = 0.0f;
  std::optional<float> movement_slow_multiplier;
  // The array position is the slot number, so gaps stay in place: with only slots 0 and 3 filled,
  // there are still six entries, and 1, 2, 4 and 5 are empty optionals.
  QuickSlots quick_slots;
  std::vector<NoiseEvent> visible_noise_events;
  std::optional<NoiseKind> local_noise_pulse;
  std::optional<OutroState> outro_state;
  // Uses another scale than `StowedWeaponSummary::condition`, which is in points: 75 there
  // corresponds to 0.75 here. Convert before showing both weapons on one scale.
  std::optional<float> weapon_condition;   // a fraction of 1
  std::optional<float> weapon_durability;  // a fraction of 1
  // Has three states. Testing the optional itself is true even for a present `false`, so read the
  // value, for instance with `value_or(false)`.
  std::optional<bool> weapon_jammed;
  std::optional<AuxPair> aux_pair;
  std::optional<ChanneledAction> channeled_action;
  std::optional<DownedState> downed;
  std::optional<float> revive_cooldown;
  std::optional<ArmorVisual> armor_visual;
  std::optional<WeaponVisual> visual_weapon;
  std::optional<std::uint64_t> in_drop_pod;  // the pod's entity id
  std::optional<EquipmentSlot> slot_ref;
  std::optional<StowedWeaponSummary> stowed_weapon;
  // One optional for both timer kinds, so a snapshot carries at most one of them at a time.
  std::optional<ReticleTimer> reticle_timer;
  bool movement_locked = false;

  // Keeps the same order as the declarations above. Swapping two members of one type, such as
  // `health` and `max_health`, still compiles and decodes without an error, but exchanges their
  // values. A new member needs a call here too, or the visitors never see it.
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("entity_id", s.entity_id);
    v("player_id", s.player_id);
    v("display_name", s.display_name);
    v("position", s.position);
    v("velocity", s.velocity);
    v("rotation", s.rotation);
    v("health", s.health);
    v("max_health", s.max_health);
    v("inventory_version", s.inventory_version);
    v("equipment_version", s.equipment_version);
    v("inventory", s.inventory);
    v("equipment", s.equipment);
    v("per_shot_bloom", s.per_shot_bloom);
    v("movement_sway", s.movement_sway);
    v("recoil_vector", s.recoil_vector);
    v("weapon_ammo_clip", s.weapon_ammo_clip);
    v("weapon_clip_size", s.weapon_clip_size);
    v("weapon_option_index", s.weapon_option_index);
    v("loaded_ammo_type", s.loaded_ammo_type);
    v("loaded_ammo_available", s.loaded_ammo_available);
    v("weapon_type", s.weapon_type);
    v("spread_profile", s.spread_profile);
    v("aiming", s.aiming);
    v("ads_ramp", s.ads_ramp);
    v("shield_current", s.shield_current);
    v("shield_regen_blocked", s.shield_regen_blocked);
    v("armor_condition", s.armor_condition);
    v("armor_base_max", s.armor_base_max);
    v("medical_cooldowns", s.medical_cooldowns);
    v("mission_progress", s.mission_progress);
    v("render_scale", s.render_scale);
    v("carry_weight", s.carry_weight);
    v("max_carry_weight", s.max_carry_weight);
    v("threshold_bonus", s.threshold_bonus);
    v("load_sensitivity", s.load_sensitivity);
    v("stamina", s.stamina);
    v("is_sprinting", s.is_sprinting);
    v("suppression_stacks", s.suppression_stacks);
    v("hemorrhage_active", s.hemorrhage_active);
    v("suppression_buildup", s.suppression_buildup);
    v("suppression_active", s.suppression_active);
    v("fov_angle", s.fov_angle);
    v("fov_range", s.fov_range);
    v("vision_budget_mult", s.vision_budget_mult);
    v("movement_slow_multiplier", s.movement_slow_multiplier);
    v("quick_slots", s.quick_slots);
    v("visible_noise_events", s.visible_noise_events);
    v("local_noise_pulse", s.local_noise_pulse);
    v("outro_state", s.outro_state);
    v("weapon_condition", s.weapon_condition);
    v("weapon_durability", s.weapon_durability);
    v("weapon_jammed", s.weapon_jammed);
    v("aux_pair", s.aux_pair);
    v("channeled_action", s.channeled_action);
    v("downed", s.downed);
    v("revive_cooldown", s.revive_cooldown);
    v("armor_visual", s.armor_visual);
    v("visual_weapon", s.visual_weapon);
    v("in_drop_pod", s.in_drop_pod);
    v("slot_ref", s.slot_ref);
    v("stowed_weapon", s.stowed_weapon);
    v("reticle_timer", s.reticle_timer);
    v("movement_locked", s.movement_locked);
  }
  // Copied, moved and compared in player_records.cpp only: inline, each unit
  // that moved a player compiled the code of all its fields again.
  PlayerSnapshot() noexcept;
  // The declared destructor would suppress the implicit moves, so they are listed explicitly;
  // otherwise a move would quietly become a copy. `noexcept` matters to `std::vector`, which on
  // growth copies elements whose move may throw. With its own constructors the type is no
  // aggregate, so build it empty and assign the members.
  PlayerSnapshot(const PlayerSnapshot&);
  PlayerSnapshot(PlayerSnapshot&&) noexcept;
  PlayerSnapshot& operator=(const PlayerSnapshot&);
  PlayerSnapshot& operator=(PlayerSnapshot&&) noexcept;
  ~PlayerSnapshot();
  friend bool operator==(const PlayerSnapshot&, const PlayerSnapshot&);
};

}  // namespace ferrow::proto
