#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ferrow/shared/item_kind.hpp"

namespace ferrow {

// A kind and a count. `fields` lists the members in wire order (the same
// holds for the two ranges below): the server sends these in its menus.
struct ItemCount {
  static constexpr std::string_view kName = "ItemCount";
  ItemKind kind = ItemKindTag::Scrap;
  std::uint32_t count = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kind", s.kind);
    v("count", s.count);
  }
  friend constexpr bool operator==(const ItemCount&, const ItemCount&) = default;
};

// What the crafting bench makes from what.
struct CraftingRecipe {
  std::span<const ItemCount> inputs;   // in display order
  std::span<const ItemCount> outputs;  // the first is the recipe's output kind
  std::optional<ItemKind> required_blueprint;
  std::string_view name;
  std::string_view description;
  std::uint32_t id = 0;
  float scale = 1.0f;
  // 0 basic ammunition, 1 sabot ammunition, 2 medical, 3 repair kits,
  // 4 throwables, 5 weapons, 6 weapon upgrades, 7 armour, 8 armour upgrades.
  std::uint8_t category = 0;
  std::uint8_t tier = 0;
};

// An inclusive count range of one kind.
struct YieldRange {
  static constexpr std::string_view kName = "YieldRange";
  ItemKind kind = ItemKindTag::Scrap;
  std::uint32_t min = 0;
  std::uint32_t max = 0;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kind", s.kind);
    v("min", s.min);
    v("max", s.max);
  }
  friend constexpr bool operator==(const YieldRange&, const YieldRange&) = default;
};

// A count range that drops with a probability per recycle.
struct BonusYield {
  static constexpr std::string_view kName = "BonusYield";
  ItemKind kind = ItemKindTag::Scrap;
  std::uint32_t min = 0;
  std::uint32_t max = 0;
  float chance = 0.0f;  // a fraction

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kind", s.kind);
    v("min", s.min);
    v("max", s.max);
    v("chance", s.chance);
  }
  friend constexpr bool operator==(const BonusYield&, const BonusYield&) = default;
};

// What recycling one item of `kind` gives.
struct RecycleYield {
  std::span<const YieldRange> guaranteed;
  std::span<const BonusYield> bonus;
  ItemKind kind = ItemKindTag::Scrap;
};

// The 49 recipes and 78 recycle records, in catalogue order.
[[nodiscard]] std::span<const CraftingRecipe> crafting_recipes();
[[nodiscard]] std::span<const RecycleYield> recycle_yields();

// The recipe that makes `kind`, or for a blueprint kind the recipe it unlocks;
// null for every other kind.
[[nodiscard]] const CraftingRecipe* recipe_for_item(const ItemKind& kind);

// The recycle record of `kind`, or null.
[[nodiscard]] const RecycleYield* recycle_yield_for(const ItemKind& kind);

// The blueprint that unlocks crafting `output`, if any.
[[nodiscard]] std::optional<ItemKind> blueprint_kind_of(const ItemKind& output);

}  // namespace ferrow
