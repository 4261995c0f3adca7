/*
 * Carries the changes to one player as a sparse record: a mask says which values are present, and
 * fields pairs each masked member with its bit while walking them in wire order. The entity id
 * stands outside the mask and names the player entity the changes belong to. The aliases at the
 * end combine this record with PlayerSnapshot, the full form, for single entries and for lists.
 * Adding a value touches three things together: the member, its call in fields and a bit no other
 * member uses.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/entity_deltas.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/wire/types.hpp"

namespace ferrow::proto {

// A player's delta record (u64 mask). The fields are listed in wire order,
// which is not the bit order: recoil_vector (bit 21) follows movement_sway,
// weapon_clip_size (58) follows weapon_ammo_clip, ads_ramp (59) follows
// aiming, quick_slots (33) sits between hemorrhage_active and
// suppression_buildup, and movement_locked (60) comes last. Bits 0, 23, 40 to
// 45 and 61 to 63 carry nothing. Nine player fields have no bit
// (weapon_option_index, spread_profile, shield_regen_blocked,
// threshold_bonus, load_sensitivity, aux_pair, slot_ref, stowed_weapon,
// reticle_timer): only a full record changes them.
struct PlayerDelta {
  static constexpr std::string_view kName = "PlayerDelta";
  using Mask = std::uint64_t;
  // A record that carries only position (bit 3) and health (bit 6) has the mask 8 + 64 = 72. The
  // type must stay 64 bits wide, since the bits in use go up to 60. The walk in fields does not
  // pass the mask as a value, so a visitor that needs it takes it from the record.
  Mask mask = 0;
  // Not masked, so it is part of the record even when no bit is set.
  std::uint64_t entity_id = 0;
  Masked<std::uint64_t> player_id;
  Masked<std::string> display_name;
  Masked<Vec2> position;
  Masked<Vec2> velocity;
  Masked<float> rotation;
  Masked<std::int32_t> health;
  Masked<std::int32_t> max_health;
  // The version and the contents have separate bits (8 and 10, and 9 and 11 for equipment), so a
  // record can carry a new version without the contents that go with it.
  Masked<std::uint32_t> inventory_version;
  Masked<std::uint32_t> equipment_version;
  Masked<std::optional<SharedInventory>> inventory;
  Masked<std::optional<SharedEquipment>> equipment;
  Masked<float> per_shot_bloom;
  Masked<float> movement_sway;
  Masked<Vec2> recoil_vector;
  // Two levels of absence meet in members like this one. A clear bit means the value did not
  // change; a set bit with an empty optional means it changed to none. Folding the two together
  // would lose the moment a value goes away.
  Masked<std::optional<std::uint32_t>> weapon_ammo_clip;
  Masked<std::optional<std::uint32_t>> weapon_clip_size;
  Masked<std::optional<ItemKind>> loaded_ammo_type;
  Masked<std::optional<std::uint32_t>> loaded_ammo_available;
  Masked<std::optional<ItemKind>> weapon_type;
  Masked<bool> aiming;
  Masked<float> ads_ramp;
  Masked<std::optional<float>> shield_current;
  Masked<std::optional<float>> armor_condition;
  Masked<std::optional<float>> armor_base_max;
  Masked<std::optional<MedicalCooldowns>> medical_cooldowns;
  Masked<std::optional<SharedMissionProgress>> mission_progress;
  Masked<float> render_scale;
  Masked<float> carry_weight;
  Masked<float> max_carry_weight;
  Masked<float> stamina;
  Masked<bool> is_sprinting;
  Masked<std::uint8_t> suppression_stacks;
  Masked<bool> hemorrhage_active;
  Masked<QuickSlots> quick_slots;
  Masked<float> suppression_buildup;
  Masked<bool> suppression_active;
  Masked<float> fov_angle;
  Masked<float> fov_range;
  Masked<float> vision_budget_mult;
  Masked<std::optional<float>> movement_slow_multiplier;
  Masked<std::vector<NoiseEvent>> visible_noise_events;
  Masked<std::optional<NoiseKind>> local_noise_pulse;
  Masked<std::optional<OutroState>> outro_state;
  Masked<std::optional<float>> weapon_condition;
  Masked<std::optional<float>> weapon_durability;
  Masked<std::optional<bool>> weapon_jammed;
  Masked<std::optional<ChanneledAction>> channeled_action;
  // Bit 53 set with an empty optional ends the state, while a clear bit leaves the player as
  // before.
  Masked<std::optional<DownedState>> downed;
  Masked<std::optional<float>> revive_cooldown;
  Masked<std::optional<ArmorVisual>> armor_visual;
  Masked<std::optional<WeaponVisual>> visual_weapon;
  Masked<std::optional<std::uint64_t>> in_drop_pod;
  Masked<bool> movement_locked;

  template <class S, class V>
  static void fields(S& s, V& v) {
    // Passed without a Bit, unlike the calls below it, so a visitor needs an overload for both
    // forms.
    v("entity_id", s.entity_id);
    v("player_id", s.player_id, Bit{1});
    v("display_name", s.display_name, Bit{2});
    v("position", s.position, Bit{3});
    v("velocity", s.velocity, Bit{4});
    v("rotation", s.rotation, Bit{5});
    v("health", s.health, Bit{6});
    v("max_health", s.max_health, Bit{7});
    v("inventory_version", s.inventory_version, Bit{8});
    v("equipment_version", s.equipment_version, Bit{9});
    v("inventory", s.inventory, Bit{10});
    v("equipment", s.equipment, Bit{11});
    v("per_shot_bloom", s.per_shot_bloom, Bit{12});
    v("movement_sway", s.movement_sway, Bit{13});
    // Wire position and bit number part here. With bits 14 and 21 set, recoil_vector is walked
    // before weapon_ammo_clip although its bit is higher, so sorting these calls by bit would
    // change the wire format.
    v("recoil_vector", s.recoil_vector, Bit{21});
    v("weapon_ammo_clip", s.weapon_ammo_clip, Bit{14});
    v("weapon_clip_size", s.weapon_clip_size, Bit{58});
    v("loaded_ammo_type", s.loaded_ammo_type, Bit{15});
    v("loaded_ammo_available", s.loaded_ammo_available, Bit{16});
    v("weapon_type", s.weapon_type, Bit{17});
    v("aiming", s.aiming, Bit{18});
    v("ads_ramp", s.ads_ramp, Bit{59});
    v("shield_current", s.shield_current, Bit{19});
    v("armor_condition", s.armor_condition, Bit{20});
    v("armor_base_max", s.armor_base_max, Bit{22});
    v("medical_cooldowns", s.medical_cooldowns, Bit{24});
    v("mission_progress", s.mission_progress, Bit{25});
    v("render_scale", s.render_scale, Bit{26});
    v("carry_weight", s.carry_weight, Bit{27});
    v("max_carry_weight", s.max_carry_weight, Bit{28});
    v("stamina", s.stamina, Bit{29});
    v("is_sprinting", s.is_sprinting, Bit{30});
    v("suppression_stacks", s.suppression_stacks, Bit{31});
    v("hemorrhage_active", s.hemorrhage_active, Bit{32});
    v("quick_slots", s.quick_slots, Bit{33});
    v("suppression_buildup", s.suppression_buildup, Bit{34});
    v("suppression_active", s.suppression_active, Bit{35});
    v("fov_angle", s.fov_angle, Bit{36});
    v("fov_range", s.fov_range, Bit{37});
    v("vision_budget_mult", s.vision_budget_mult, Bit{38});
    v("movement_slow_multiplier", s.movement_slow_multiplier, Bit{39});
    v("visible_noise_events", s.visible_noise_events, Bit{46});
    v("local_noise_pulse", s.local_noise_pulse, Bit{47});
    v("outro_state", s.outro_state, Bit{48});
    v("weapon_condition", s.weapon_condition, Bit{49});
    v("weapon_durability", s.weapon_durability, Bit{50});
    v("weapon_jammed", s.weapon_jammed, Bit{51});
    v("channeled_action", s.channeled_action, Bit{52});
    v("downed", s.downed, Bit{53});
    v("revive_cooldown", s.revive_cooldown, Bit{54});
    v("armor_visual", s.armor_visual, Bit{55});
    v("visual_weapon", s.visual_weapon, Bit{56});
    v("in_drop_pod", s.in_drop_pod, Bit{57});
    v("movement_locked", s.movement_locked, Bit{60});
  }
  // Copied, moved and compared in player_records.cpp only (see PlayerSnapshot).
  PlayerDelta() noexcept;
  // Declaring constructors means the struct is no aggregate: a delta is default-constructed and
  // then filled member by member, not brace-initialized with its values.
  PlayerDelta(const PlayerDelta&);
  // Being noexcept lets a growing std::vector move its records; otherwise it would copy them, with
  // their strings and lists, as a copy constructor is available.
  PlayerDelta(PlayerDelta&&) noexcept;
  PlayerDelta& operator=(const PlayerDelta&);
  PlayerDelta& operator=(PlayerDelta&&) noexcept;
  ~PlayerDelta();
  friend bool operator==(const PlayerDelta&, const PlayerDelta&);
};

using PlayerEntry = DeltaEntry<PlayerSnapshot, PlayerDelta>;
using PlayerDeltaList = DeltaList<PlayerSnapshot, PlayerDelta>;

}  // namespace ferrow::proto
