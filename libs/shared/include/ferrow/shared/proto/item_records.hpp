#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/equipment_slot.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/proto/inventory_records.hpp"

// The small item records the server's menus, recaps and mission rewards
// share. Grid items (`GridItem`), grids (`InventoryGrid`), kind-count pairs
// (`ItemCount`) and kind-range triples (`YieldRange`) are the data model's
// own types, which list their wire fields themselves; item locations
// (`ItemLocation`) and plain cells (`GridPoint`) are in proto/common.hpp.
namespace ferrow::proto {

// What is worn in one equipment slot, as the menus show it. The condition is
// a fraction here (1.0 = undamaged), unlike the points of a grid item's state.
struct EquipmentItem {
  static constexpr std::string_view kName = "EquipmentItem";
  ItemKind kind = ItemKindTag::Armor;
  std::string name;  // display title of the equipped item
  std::optional<float> condition;
  std::vector<ItemKind> mods;  // installed mods

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kind", s.kind);
    v("name", s.name);
    v("condition", s.condition);
    v("mods", s.mods);
  }
  friend bool operator==(const EquipmentItem&, const EquipmentItem&) = default;
};

// Slots in a fixed order: the two weapons, the armour, then the quick slots
// by index. Tables keyed by slot keep this order, so that a table encodes to
// the same bytes however its entries arrived.
struct SlotOrder {
  [[nodiscard]] constexpr bool operator()(const EquipmentSlot& a, const EquipmentSlot& b) const {
    if (a.tag() != b.tag()) return a.tag() < b.tag();
    return a.quick_index() < b.quick_index();
  }
};

// What each slot holds, keyed by the slot (its text on the wire). A slot that
// arrives twice keeps the later entry.
using EquippedItems = std::map<EquipmentSlot, EquipmentItem, SlotOrder>;

// The quick-slot contents: a kind and its count per slot.
using QuickSlotItems = std::map<EquipmentSlot, ItemCount, SlotOrder>;

// One material of a craft or a repair and how much of it the player has, in
// two places whose sum is what counts.
struct MaterialAvailability {
  static constexpr std::string_view kName = "MaterialAvailability";
  ItemKind kind = ItemKindTag::Scrap;
  std::uint32_t required = 0;
  std::uint32_t in_inventory = 0;
  std::uint32_t in_storage = 0;
  bool producible = false;  // a shortage is a warning rather than missing

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("kind", s.kind);
    v("required", s.required);
    v("in_inventory", s.in_inventory);
    v("in_storage", s.in_storage);
    v("producible", s.producible);
  }
  friend bool operator==(const MaterialAvailability&, const MaterialAvailability&) = default;
};

// A mod lying in the player's inventory, by its anchor cell.
struct ModItem {
  static constexpr std::string_view kName = "ModItem";
  GridPoint cell;
  ItemKind kind = ItemKindTag::ModArmorPlate;

  template <class S, class V>
  static void fields(S& s, V& v) {
    v("cell", s.cell);
    v("kind", s.kind);
  }
  friend bool operator==(const ModItem&, const ModItem&) = default;
};

}  // namespace ferrow::proto
