#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ferrow/shared/equipment_slot.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/item_stats.hpp"

namespace ferrow {

// What an equipment slot holds. Conditions here are fractions, 1.0 = undamaged.
// `fields` lists the members in wire order; `kName` names the slot variant.
struct ArmorSlotData {
  static constexpr std::string_view kName = "Armor";
  ItemKind item_kind = ItemKindTag::Armor;
  std::optional<float> condition;
  ModList mods;  // installed mods

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("item_kind", s.item_kind);
    v("condition", s.condition);
    v("mods", s.mods);
  }
  friend bool operator==(const ArmorSlotData&, const ArmorSlotData&) = default;
};

struct WeaponData {
  static constexpr std::string_view kName = "Weapon";
  ItemKind item_kind = ItemKindTag::Weapon;
  std::uint32_t ammo_in_clip = 0;
  std::optional<ItemKind> loaded_ammo;
  std::optional<float> condition;
  ModList mods;  // installed mods
  std::uint8_t option_index = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("item_kind", s.item_kind);
    v("ammo_in_clip", s.ammo_in_clip);
    v("loaded_ammo", s.loaded_ammo);
    v("condition", s.condition);
    v("mods", s.mods);
    v("option_index", s.option_index);
  }
  friend bool operator==(const WeaponData&, const WeaponData&) = default;
};

struct ConsumableSlotData {
  static constexpr std::string_view kName = "Consumable";
  ItemKind item_kind = ItemKindTag::Bandage;
  std::uint32_t count = 0;
  std::optional<ItemKind> second_kind;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("item_kind", s.item_kind);
    v("count", s.count);
    v("second_kind", s.second_kind);
  }
  friend bool operator==(const ConsumableSlotData&, const ConsumableSlotData&) = default;
};

// The alternative's index is its wire index.
using SlotData = std::variant<ArmorSlotData, WeaponData, ConsumableSlotData>;

// What a player wears, by slot.
using EquipmentTable = std::unordered_map<EquipmentSlot, SlotData>;

// The record stored for `slot`, or null.
[[nodiscard]] const SlotData* equipment_get(const EquipmentTable& table, const EquipmentSlot& slot);

// The armour modifiers of the worn armour with its installed mods; all absent
// when the armour slot is empty or holds no armour with stats.
[[nodiscard]] ArmorModifiers equipped_armor_stats(const EquipmentTable& table);

// What the movement speed factor is computed from; filled from the local
// player's state.
struct SpeedFactorInput {
  std::optional<float> movement_slow_multiplier;
  float base_multiplier = 1.0f;
  float state_multiplier = 1.0f;
  float carry_weight = 0.0f;
  float max_carry_weight = 0.0f;
  float threshold_bonus = 0.0f;   // moves the load at which slowing starts
  float load_sensitivity = 1.0f;  // 0 the load never slows, 1 fully
  bool is_sprinting = false;
  bool exhausted = false;  // stamina at or below 0
  bool downed = false;
  bool aiming = false;
};

// The movement speed multiplier under load, sprint, exhaustion, slows, being
// downed and aiming. Prediction and the session must agree bit for bit, so
// every step is single precision with the fused multiply-adds where stated.
[[nodiscard]] float encumbrance_speed_factor(const SpeedFactorInput& input);

}  // namespace ferrow
