#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/shared/item_kind.hpp"

namespace ferrow {

// The state of a weapon lying in a grid. Condition is in points, 100 = undamaged.
// `fields` lists the members in wire order, `kName` is the name of the state
// variant that carries it (the same holds for the other records here).
struct WeaponState {
  static constexpr std::string_view kName = "Weapon";
  std::uint32_t ammo_clip = 0;
  std::optional<ItemKind> loaded_ammo_type;
  std::optional<float> condition;
  ModList mods;  // installed mods, in installation order
  std::uint8_t aux_byte = 0;   // the server's; kept unchanged with the weapon

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("ammo_clip", s.ammo_clip);
    v("loaded_ammo_type", s.loaded_ammo_type);
    v("condition", s.condition);
    v("mods", s.mods);
    v("aux_byte", s.aux_byte);
  }
  friend bool operator==(const WeaponState&, const WeaponState&) = default;
};

// The state of an armour piece lying in a grid. Condition is in points.
struct ArmorItemState {
  static constexpr std::string_view kName = "Armor";
  std::optional<float> condition;
  ModList mods;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("condition", s.condition);
    v("mods", s.mods);
  }
  friend bool operator==(const ArmorItemState&, const ArmorItemState&) = default;
};

// The two stateless variants; every reader treats them alike.
struct PlainItemState {
  static constexpr std::string_view kName = "Plain";
  friend constexpr bool operator==(const PlainItemState&, const PlainItemState&) = default;
};
struct PlainAltItemState {
  static constexpr std::string_view kName = "PlainAlt";
  friend constexpr bool operator==(const PlainAltItemState&, const PlainAltItemState&) = default;
};

// The per-item state of a grid item; the alternative's index is its wire index.
using ItemState = std::variant<PlainItemState, WeaponState, PlainAltItemState, ArmorItemState>;

// The condition points of a weapon or armour state; none for the plain states.
[[nodiscard]] inline std::optional<float> item_condition(const ItemState& state) {
  if (const auto* weapon = std::get_if<WeaponState>(&state)) return weapon->condition;
  if (const auto* armor = std::get_if<ArmorItemState>(&state)) return armor->condition;
  return std::nullopt;
}

// The installed mods of a weapon or armour state; none for the plain states.
[[nodiscard]] inline std::span<const ItemKind> item_mods(const ItemState& state) {
  if (const auto* weapon = std::get_if<WeaponState>(&state)) return weapon->mods;
  if (const auto* armor = std::get_if<ArmorItemState>(&state)) return armor->mods;
  return {};
}

// The quality grade of an item.
enum class ItemGrade : std::uint8_t { Scavenged = 0, Refurbished = 1, Pristine = 2, Prototype = 3 };
inline constexpr std::size_t kItemGradeCount = 4;
inline constexpr std::array<std::string_view, kItemGradeCount> kItemGradeNames = {"Scavenged", "Refurbished",
                                                                                  "Pristine", "Prototype"};

[[nodiscard]] constexpr std::string_view item_grade_name(ItemGrade grade) {
  return kItemGradeNames[static_cast<std::size_t>(grade)];
}

}  // namespace ferrow
