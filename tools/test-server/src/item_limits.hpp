#pragma once

#include <cstdint>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/item_stats.hpp"

namespace ferrow::tools::world {

// The condition of a whole weapon or armour piece; 0 for an item that wears
// no condition.
inline float max_condition_of(const ItemKind& kind) {
  if (const WeaponStats* weapon = weapon_stats_of(kind.tag())) return weapon->max_condition;
  if (const ArmorStats* armor = armor_stats_of(kind.tag())) return armor->max_condition;
  return 0.0f;
}

// How many mods a weapon or armour piece takes; 0 for other items.
inline std::uint8_t mod_slots_of(const ItemKind& kind) {
  if (const WeaponStats* weapon = weapon_stats_of(kind.tag())) return weapon->mod_slots;
  if (const ArmorStats* armor = armor_stats_of(kind.tag())) return armor->mod_slots;
  return 0;
}

}  // namespace ferrow::tools::world
