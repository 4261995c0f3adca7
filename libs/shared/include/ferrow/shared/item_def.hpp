#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>

#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/item_shape.hpp"

namespace ferrow {

struct WeaponStats;
struct ArmorStats;
struct ModStats;
struct RecycleYield;
struct CraftingRecipe;

// How an item is used.
enum class UseClass : std::uint8_t {
  Inert = 0,
  Weapon = 1,
  Armor = 2,
  RepairKit = 3,
  Throwable = 4,
  Medical = 5,
  Ammo = 6,
  Mod = 7,
};
inline constexpr std::array<std::string_view, 8> kUseClassNames = {
    "Inert", "Weapon", "Armor", "RepairKit", "Throwable", "Medical", "Ammo", "Mod"};

// The inventory tab an item is listed under.
enum class InventoryTab : std::uint8_t {
  Ammo = 0,
  Consumables = 1,
  Salvage = 2,
  Materials = 3,
  Components = 4,
  Gear = 5,
  Special = 6,
};
inline constexpr std::array<std::string_view, 7> kInventoryTabNames = {
    "Ammo", "Consumables", "Salvage", "Materials", "Components", "Gear", "Special"};

enum class Rarity : std::uint8_t { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4 };
inline constexpr std::array<std::string_view, 5> kRarityNames = {"Common", "Uncommon", "Rare", "Epic",
                                                                 "Legendary"};

enum class AmmoType : std::uint8_t { Kinetic = 0, Sabot = 1 };
inline constexpr std::array<std::string_view, 2> kAmmoTypeNames = {"Kinetic", "Sabot"};

[[nodiscard]] constexpr std::string_view use_class_name(UseClass value) {
  return kUseClassNames[static_cast<std::size_t>(value)];
}
[[nodiscard]] constexpr std::string_view inventory_tab_name(InventoryTab value) {
  return kInventoryTabNames[static_cast<std::size_t>(value)];
}
[[nodiscard]] constexpr std::string_view rarity_name(Rarity value) {
  return kRarityNames[static_cast<std::size_t>(value)];
}
[[nodiscard]] constexpr std::string_view ammo_type_name(AmmoType value) {
  return kAmmoTypeNames[static_cast<std::size_t>(value)];
}

// What using an item does: it is thrown, or it heals by `heal_amount`.
struct UseEffect {
  enum class Kind : std::uint8_t { Throwable = 0, Heal = 1 };
  Kind kind = Kind::Throwable;
  float heal_amount = 0.0f;  // Heal only

  [[nodiscard]] static constexpr UseEffect throwable() { return {Kind::Throwable, 0.0f}; }
  [[nodiscard]] static constexpr UseEffect heal(float amount) { return {Kind::Heal, amount}; }
  friend constexpr bool operator==(const UseEffect&, const UseEffect&) = default;
};

// What an armour piece or weapon breaks down into as scrap.
struct ScrapYield {
  ItemKind kind = ItemKindTag::Scrap;
  std::uint32_t count = 0;
  friend constexpr bool operator==(const ScrapYield&, const ScrapYield&) = default;
};

// An inclusive count range.
struct QuantityRange {
  std::uint32_t min = 0;
  std::uint32_t max = 0;
  friend constexpr bool operator==(const QuantityRange&, const QuantityRange&) = default;
};

// The fixed per-kind catalogue row a definition is assembled from. The payload
// of the two payload kinds takes no part.
struct ItemBaseRecord {
  std::string_view name;
  std::string_view description;
  std::string_view code;  // a label, not a key: codes repeat
  float weight = 0.0f;
  std::uint32_t max_stack = 1;
  ItemShape shape;
  std::uint32_t value = 0;
  UseClass use_class = UseClass::Inert;
  InventoryTab tab = InventoryTab::Special;
  Rarity rarity = Rarity::Common;
};

// Everything fixed about one item kind. Texts are static; the stat, recipe and
// yield pointers point into tables that live until the process ends (null when
// the kind has none).
struct ItemDef {
  std::string_view name;
  std::string_view description;
  std::string_view code;
  const WeaponStats* weapon = nullptr;     // weapons 85-108
  const ArmorStats* armor = nullptr;       // armour 73-84
  const ModStats* mod_stats = nullptr;     // mods 109-114
  const RecycleYield* recycle = nullptr;   // what recycling it gives
  const CraftingRecipe* recipe = nullptr;  // the recipe that makes it, or that a blueprint unlocks
  ItemKind kind = ItemKindTag::Scrap;      // payload included
  float penetration = 0.0f;                // ammunition only
  std::optional<AmmoType> ammo_type;       // ammunition only
  float weight = 0.0f;
  std::uint32_t max_stack = 1;
  ItemShape shape;
  std::uint32_t value = 0;
  std::optional<ScrapYield> scrap_yield;  // armour and weapons
  std::optional<UseEffect> use_effect;
  std::optional<QuantityRange> quantity_range;
  UseClass use_class = UseClass::Inert;
  InventoryTab tab = InventoryTab::Special;
  Rarity rarity = Rarity::Common;
};

// The catalogue row of a kind (its tag; the payload takes no part).
[[nodiscard]] const ItemBaseRecord& item_base_record(const ItemKind& kind);

// The longer tooltip text of a kind; empty for the two payload kinds.
[[nodiscard]] std::string_view item_flavor_text(const ItemKind& kind);

// A freshly assembled definition of any of the 163 kinds, payload included.
[[nodiscard]] ItemDef build_item_def(const ItemKind& kind);

// The definition of a kind, or null. Plain kinds always have one. A payload kind
// gets one from a bounded cache and none once the cache is full: callers that
// take kinds from the server must cope with null (skip the item or show a
// fallback). The pointer stays valid until the process ends. Any thread.
[[nodiscard]] const ItemDef* item_def(const ItemKind& kind);

// The largest number of payload kinds (kinds 161 and 162 with their payloads)
// that get a definition.
inline constexpr std::size_t kItemDefCacheCapacity = 4096;

// A bounded, grow-only table of the definitions of payload kinds, guarded by a
// read-write lock. Entries are never replaced or removed, so the pointers it
// hands out stay valid for its lifetime; a new kind is refused once the table
// holds `capacity` entries. item_def uses one that lives until the process ends.
class ItemDefCache {
 public:
  explicit ItemDefCache(std::size_t capacity) : capacity_(capacity) {}
  ItemDefCache(const ItemDefCache&) = delete;
  ItemDefCache& operator=(const ItemDefCache&) = delete;

  // The cached definition of `kind`, built and inserted on a miss; null when
  // the kind is new and the table is full.
  [[nodiscard]] const ItemDef* find_or_insert(const ItemKind& kind);
  [[nodiscard]] std::size_t size() const;

 private:
  const std::size_t capacity_;
  mutable std::shared_mutex mutex_;
  std::unordered_map<ItemKind, const ItemDef*> index_;
  std::deque<ItemDef> storage_;  // stable addresses
};

}  // namespace ferrow
