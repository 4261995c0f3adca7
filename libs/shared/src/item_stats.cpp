/*
 * Folds the modifiers of fitted mods into those of a weapon or armour and derives the effective
 * stats from the result. Both routes go through for_each_distinct_mod, which resolves each kind
 * with item_def and counts it once however often it is fitted. A modifier that neither side sets
 * stays absent through the fold; the weapon route then reads it as 0 for the clip bonus and 1 for
 * factors. The input records are left unchanged.
 */
#include "ferrow/shared/item_stats.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "ferrow/shared/item_def.hpp"

namespace ferrow {
namespace {

// Reach is carried in the effective stats at this scale.
constexpr float kReachScale = 0.4976f;
// Keeps a negative bonus from emptying the clip: a clip of 6 with a bonus of -10 comes to -4 and
// is raised to 1.
constexpr std::int32_t kSmallestClip = 1;

// Both present: combined; one present: that one; neither: absent.
template <class T, class Combine>
std::optional<T> combine(const std::optional<T>& a, const std::optional<T>& b, Combine op) {
  if (a && b) return op(*a, *b);
  return a ? a : b;
}

template <class T>
std::optional<T> add(const std::optional<T>& a, const std::optional<T>& b) {
  return combine(a, b, [](T x, T y) { return x + y; });
}

// Two factors of 0.85 and 0.8 give 0.68; with one side absent the other passes through unchanged.
std::optional<float> multiply(const std::optional<float>& a, const std::optional<float>& b) {
  return combine(a, b, [](float x, float y) { return x * y; });
}

// Starts from an empty block, so a modifier field without a line here would be lost in the fold.
// The clip bonus is summed and the factors are multiplied.
WeaponModifiers apply_weapon_mod(const WeaponModifiers& a, const WeaponModifiers& b) {
  WeaponModifiers m;
  m.clip_bonus = add(a.clip_bonus, b.clip_bonus);
  m.ads_speed = multiply(a.ads_speed, b.ads_speed);
  m.recoil = multiply(a.recoil, b.recoil);
  m.spread = multiply(a.spread, b.spread);
  m.reload_speed = multiply(a.reload_speed, b.reload_speed);
  m.fire_rate = multiply(a.fire_rate, b.fire_rate);
  return m;
}

// Calls `visit` with the mod stats of each distinct kind of `mods`, in order.
// A repeated kind is skipped; kinds without a definition or without mod stats
// are remembered and otherwise ignored.
template <class Visit>
void for_each_distinct_mod(std::span<const ItemKind> mods, Visit visit) {
  std::vector<ItemKind> seen;
  seen.reserve(mods.size());
  for (const ItemKind& kind : mods) {
    // Compares whole kinds, so two kinds with the same tag but different payloads count as
    // distinct. The linear search suits short mod lists.
    if (std::find(seen.begin(), seen.end(), kind) != seen.end()) continue;
    seen.push_back(kind);
    const ItemDef* def = item_def(kind);
    // item_def can return null, and most item kinds are not mods, so both pointers are tested
    // before use.
    if (def != nullptr && def->mod_stats != nullptr) visit(*def->mod_stats);
  }
}

}  // namespace

// With no mods the result is `initial` as given, so an empty block can be passed in to get the
// effect of the mods alone.
WeaponModifiers combine_weapon_mods(const WeaponModifiers& initial, std::span<const ItemKind> mods) {
  WeaponModifiers folded = initial;
  for_each_distinct_mod(
      mods, [&](const ModStats& mod) { folded = apply_weapon_mod(folded, mod.weapon_modifiers); });
  return folded;
}

// Reads only the armour block of the mod. As in apply_weapon_mod, each field needs its own line or
// its value is dropped: bonuses add, factors multiply.
ArmorModifiers apply_armor_mod(const ArmorModifiers& a, const ModStats& mod) {
  const ArmorModifiers& b = mod.armor_modifiers;
  ArmorModifiers m;
  m.health_bonus = add(a.health_bonus, b.health_bonus);
  m.speed_percent = add(a.speed_percent, b.speed_percent);
  m.grid_rows = add(a.grid_rows, b.grid_rows);
  m.fov_range = add(a.fov_range, b.fov_range);
  m.carry_capacity = add(a.carry_capacity, b.carry_capacity);
  m.load_tolerance = add(a.load_tolerance, b.load_tolerance);
  m.mobility_under_load = multiply(a.mobility_under_load, b.mobility_under_load);
  m.stamina_drain = multiply(a.stamina_drain, b.stamina_drain);
  m.ads_speed = multiply(a.ads_speed, b.ads_speed);
  m.noise = multiply(a.noise, b.noise);
  m.turn_speed = multiply(a.turn_speed, b.turn_speed);
  m.aux_multiplier_1 = multiply(a.aux_multiplier_1, b.aux_multiplier_1);
  m.aux_multiplier_2 = multiply(a.aux_multiplier_2, b.aux_multiplier_2);
  m.aux_multiplier_3 = multiply(a.aux_multiplier_3, b.aux_multiplier_3);
  return m;
}

// The mod's target is not checked; the weapon mods in the table have an empty armour block and no
// protection, so they change nothing. A Vapor Vest at 17 with an Armor Plate of 8 gives 25, and a
// second plate adds nothing.
EffectiveArmorStats armor_stats_with_mods(const ArmorStats& armor, std::span<const ItemKind> mods) {
  ArmorModifiers folded = armor.modifiers;
  float bonus = 0.0f;
  for_each_distinct_mod(mods, [&](const ModStats& mod) {
    bonus += mod.protection_bonus;
    folded = apply_armor_mod(folded, mod);
  });
  EffectiveArmorStats effective;
  effective.modifiers = folded;
  effective.protection = bonus + armor.protection;
  effective.weight_class = armor.weight_class;
  effective.shield_hp = armor.shield_hp;
  effective.shield_recharge = armor.shield_recharge;
  effective.shield_delay = armor.shield_delay;
  // Copied as it is; rows granted by modifiers stay apart in modifiers.grid_rows.
  effective.grid_rows_base = armor.grid_rows_base;
  return effective;
}

EffectiveWeaponStats weapon_stats_with_mods(const WeaponStats& weapon, std::span<const ItemKind> mods) {
  const WeaponModifiers m = combine_weapon_mods(weapon.modifiers, mods);
  // An absent factor means no change, hence 1.
  const float recoil = m.recoil.value_or(1.0f);
  const float spread = m.spread.value_or(1.0f);

  EffectiveWeaponStats effective;
  effective.travel_speed = weapon.travel_speed;
  effective.per_shell_reload = weapon.per_shell_reload;
  effective.fire_modes = weapon.fire_modes;
  effective.handling_times = weapon.handling_times;
  effective.damage = weapon.damage;
  // A weapon reach of 20 comes out as 9.952.
  effective.reach = weapon.reach * kReachScale;
  // Saturating: a huge bonus from a corrupt record must not overflow.
  const std::int64_t clip = std::int64_t{m.clip_bonus.value_or(0)} + weapon.clip_size;
  // The sum is made in 64 bits and clamped before the cast, so it fits the 32-bit field. A clip of
  // 25 with a bonus of 5 gives 30.
  effective.clip_size = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(clip, kSmallestClip, std::numeric_limits<std::int32_t>::max()));
  effective.reload_time = weapon.reload_time * m.reload_speed.value_or(1.0f);
  // The mods' own fire-rate factor, without the weapon's own modifier block.
  effective.fire_rate_multiplier = combine_weapon_mods(WeaponModifiers{}, mods).fire_rate.value_or(1.0f);
  // One factor scales both the recoil per shot and its maximum, and the spread factor likewise
  // scales both ends of the range; recovery and sway are copied unchanged.
  effective.recoil_per_shot = weapon.recoil_per_shot * recoil;
  effective.recoil_recovery = weapon.recoil_recovery;
  effective.recoil_max = weapon.recoil_max * recoil;
  effective.spread_min = weapon.spread_min * spread;
  effective.spread_max = weapon.spread_max * spread;
  effective.sway = weapon.sway;
  effective.pellets = weapon.pellets;
  effective.handling_class = weapon.handling_class;
  effective.optic = weapon.optic;
  return effective;
}

}  // namespace ferrow
