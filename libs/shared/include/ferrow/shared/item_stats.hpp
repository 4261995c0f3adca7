#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ferrow/shared/item_kind.hpp"

namespace ferrow {

// Optional armour modifiers; absent means no effect. The first six add up when
// combined, the other eight multiply.
struct ArmorModifiers {
  std::optional<std::int32_t> health_bonus;
  std::optional<std::int32_t> speed_percent;
  std::optional<std::int32_t> grid_rows;
  std::optional<std::int32_t> fov_range;
  std::optional<float> carry_capacity;  // kg
  std::optional<float> load_tolerance;  // a fraction
  std::optional<float> mobility_under_load;
  std::optional<float> stamina_drain;
  std::optional<float> ads_speed;
  std::optional<float> noise;
  std::optional<float> turn_speed;
  std::optional<float> aux_multiplier_1;
  std::optional<float> aux_multiplier_2;
  std::optional<float> aux_multiplier_3;
  friend constexpr bool operator==(const ArmorModifiers&, const ArmorModifiers&) = default;
};

// Optional weapon modifiers: the clip bonus adds up, the five others multiply.
struct WeaponModifiers {
  std::optional<std::int32_t> clip_bonus;
  std::optional<float> ads_speed;
  std::optional<float> recoil;
  std::optional<float> spread;
  std::optional<float> reload_speed;
  std::optional<float> fire_rate;
  friend constexpr bool operator==(const WeaponModifiers&, const WeaponModifiers&) = default;
};

struct FireMode {
  enum class Kind : std::uint8_t { SemiAuto = 0, Burst = 1, FullAuto = 2, BoltAction = 3, Charged = 4 };
  Kind kind = Kind::SemiAuto;
  std::uint8_t burst_rounds = 0;  // Burst only

  [[nodiscard]] static constexpr FireMode burst(std::uint8_t rounds) { return {Kind::Burst, rounds}; }
  friend constexpr bool operator==(const FireMode&, const FireMode&) = default;
};
inline constexpr std::array<std::string_view, 5> kFireModeNames = {"SemiAuto", "Burst", "FullAuto",
                                                                   "BoltAction", "Charged"};

// A fire mode the player can select: shots per second and, for bursts, the
// seconds between the rounds of a burst.
struct FireModeSpec {
  FireMode mode;
  float rate = 0.0f;
  float burst_interval = 0.0f;
  friend constexpr bool operator==(const FireModeSpec&, const FireModeSpec&) = default;
};

enum class ModTarget : std::uint8_t { Armor = 0, Weapon = 1 };

struct ModStats {
  ArmorModifiers armor_modifiers;
  WeaponModifiers weapon_modifiers;
  std::string_view name;
  float protection_bonus = 0.0f;
  ModTarget target = ModTarget::Armor;
};

struct ArmorStats {
  ArmorModifiers modifiers;
  float protection = 0.0f;
  float weight_class = 0.0f;  // 3 light, 2 medium, 1 heavy
  float max_condition = 0.0f;
  float weight = 0.0f;
  float shield_hp = 0.0f;
  float shield_recharge = 0.0f;  // per second
  float shield_delay = 0.0f;     // seconds
  std::uint8_t family = 0;       // 1 Vapor, 2 Vanguard, 3 Bulwark, 4 Wraith, 5 Drover, 6 Citadel
  std::uint8_t grid_rows_base = 0;
  std::uint8_t mod_slots = 0;
};

struct WeaponStats {
  std::optional<float> travel_speed;
  WeaponModifiers modifiers;
  std::optional<float> per_shell_reload;  // seconds per round for weapons loaded round by round
  FireMode fire_mode;                     // the primary mode
  ItemKind ammo_kind = ItemKindTag::AmmoLightKinetic;
  std::string_view model_id;                 // shared by a weapon and its Mk2
  std::span<const FireModeSpec> fire_modes;  // primary first
  std::array<float, 2> handling_times{};
  float max_condition = 0.0f;
  float weight = 0.0f;
  std::int32_t damage = 0;
  float reach = 0.0f;
  std::int32_t clip_size = 0;
  float reload_time = 0.0f;
  float fire_rate = 0.0f;
  float burst_interval = 0.0f;
  float recoil_per_shot = 0.0f;
  float recoil_recovery = 0.0f;
  float recoil_max = 0.0f;
  float spread_min = 0.0f;
  float spread_max = 0.0f;
  std::array<float, 2> sway{};
  std::optional<std::uint8_t> pellets;  // projectiles per shot
  std::uint8_t handling_class = 0;
  std::uint8_t calibre = 0;  // 0 light, 1 medium, 2 heavy
  std::uint8_t optic = 0;    // 0 none, 1 scoped, 2 high-power scoped, 3 treated as none
  std::uint8_t family_index = 0;
  std::uint8_t mod_slots = 0;
};

// A weapon's stats with its installed mods folded in.
struct EffectiveWeaponStats {
  std::optional<float> travel_speed;
  std::optional<float> per_shell_reload;
  std::span<const FireModeSpec> fire_modes;
  // Initial state for the holders of the record; never changed here.
  float aux_state_1 = 0.0f;
  float aux_state_2 = -1.0f;
  std::array<float, 2> handling_times{};
  std::int32_t damage = 0;
  std::uint32_t aux_counter = 0;
  float reach = 0.0f;
  std::int32_t clip_size = 0;
  float reload_time = 0.0f;
  float fire_rate_multiplier = 1.0f;
  float recoil_per_shot = 0.0f;
  float recoil_recovery = 0.0f;
  float recoil_max = 0.0f;
  float spread_min = 0.0f;
  float spread_max = 0.0f;
  std::array<float, 2> sway{};
  std::optional<std::uint8_t> pellets;
  std::uint8_t handling_class = 0;
  std::uint8_t optic = 0;
};

// An armour piece's stats with its installed mods folded in.
struct EffectiveArmorStats {
  ArmorModifiers modifiers;
  float protection = 0.0f;
  float weight_class = 0.0f;
  float shield_hp = 0.0f;
  float shield_recharge = 0.0f;
  float shield_delay = 0.0f;
  std::uint8_t grid_rows_base = 0;
};

// The fixed stat records of the weapon (85-108), armour (73-84) and mod
// (109-114) kinds; null for every other kind.
[[nodiscard]] const WeaponStats* weapon_stats_of(ItemKindTag tag);
[[nodiscard]] const ArmorStats* armor_stats_of(ItemKindTag tag);
[[nodiscard]] const ModStats* mod_stats_of(ItemKindTag tag);

// Folds the weapon modifiers of the distinct mods in `mods` (in order; a kind
// seen before, or without mod stats, changes nothing) into `initial`.
[[nodiscard]] WeaponModifiers combine_weapon_mods(const WeaponModifiers& initial,
                                                  std::span<const ItemKind> mods);

// `accumulated` with the armour modifiers of `mod` folded in.
[[nodiscard]] ArmorModifiers apply_armor_mod(const ArmorModifiers& accumulated, const ModStats& mod);

[[nodiscard]] EffectiveArmorStats armor_stats_with_mods(const ArmorStats& armor,
                                                        std::span<const ItemKind> mods);
[[nodiscard]] EffectiveWeaponStats weapon_stats_with_mods(const WeaponStats& weapon,
                                                          std::span<const ItemKind> mods);

// The fire mode after `index` in a list of `mode_count` modes; a list of fewer
// than two modes does not cycle.
[[nodiscard]] constexpr std::size_t next_fire_mode_index(std::size_t index, std::size_t mode_count) {
  if (mode_count < 2) return index;
  return (index + 1) % mode_count;
}

}  // namespace ferrow
