#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <random>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/tools/world/raid_loot.hpp"

// What a raid container holds: the groups of items its kind keeps, read off
// the item catalogue (use class, inventory tab, rarity, quantity range), as
// many as its tier fills it with.
namespace ferrow::tools::world {
namespace {

using Type = proto::ContainerType;

// The groups of items a container may keep, as bits.
enum Group : std::uint16_t {
  kAmmo = 1u << 0,
  kMaterials = 1u << 1,
  kSalvage = 1u << 2,
  kParts = 1u << 3,
  kMedical = 1u << 4,
  kThrowables = 1u << 5,
  kWeapons = 1u << 6,
  kArmour = 1u << 7,
  kMods = 1u << 8,
  kRepairKits = 1u << 9,
  kBlueprints = 1u << 10,
};
constexpr std::array<Group, 11> kGroups = {kAmmo,    kMaterials,  kSalvage,   kParts,
                                           kMedical, kThrowables, kWeapons,   kArmour,
                                           kMods,    kRepairKits, kBlueprints};

// What each of the 35 kinds of container keeps, in their wire order.
constexpr std::array<std::uint16_t, proto::kContainerTypeNames.size()> kKeeps = {
    kSalvage | kBlueprints,             // FilingCabinet
    kMaterials | kMedical | kAmmo,      // SupplyCrate
    kWeapons | kAmmo | kMods,           // WeaponLocker
    kMedical,                           // MedicalCabinet
    kMaterials | kRepairKits | kParts,  // ToolBox
    kParts | kMods | kSalvage,          // TechCrate
    kAmmo | kMedical | kThrowables,     // DuffelBag
    kWeapons | kArmour | kThrowables,   // MilitaryCase
    kMaterials,                         // ChemicalDrum
    kBlueprints | kMods,                // WallSafe
    kAmmo,                              // AmmoBox
    kSalvage | kParts,                  // ElectronicsPanel
    kMaterials | kSalvage | kArmour,    // CargoContainer
    kAmmo | kMedical | kArmour,         // Footlocker
    kWeapons | kMods | kBlueprints,     // HiddenStash
    kWeapons | kParts,                  // DamagedWeaponCrate
    kArmour | kParts,                   // DamagedArmorCrate
    kArmour | kSalvage,                 // Wardrobe
    kMedical | kSalvage,                // Nightstand
    kMaterials | kSalvage,              // ShelvingUnit
    kMaterials | kSalvage | kAmmo,      // Crate
    kBlueprints | kSalvage,             // Bookshelf
    kSalvage,                           // OverturnedTable
    kMaterials,                         // StorageBarrel
    kSalvage | kParts,                  // ServerRack
    kMaterials | kMedical | kSalvage,   // LabBench
    kMaterials | kParts | kRepairKits,  // HeavyWorkbench
    kMaterials | kSalvage,              // MetalShelf
    kRepairKits | kMaterials,           // ToolRack
    kBlueprints | kSalvage,             // DataTerminal
    kBlueprints | kMods,                // OpenWallSafe
    kSalvage | kParts,                  // VehicleWreck
    kSalvage,                           // TrashPile
    kMedical | kSalvage,                // Refrigerator
    kSalvage,                           // Stove
};
// A container of no known kind.
constexpr std::uint16_t kKeepsByDefault = kMaterials | kSalvage;

// Cells of items a tier fills a container with: one page holds 24, so from
// tier 2 on the items spill onto a second page. Every item takes a cell at
// least, and the pages run out, so the filling ends.
constexpr std::uint32_t kFillOfTierZero = 6;
constexpr std::uint32_t kFillPerTier = 12;
// A stackable kind without a quantity range comes this many at most.
constexpr std::uint32_t kLooseStack = 3;

std::uint16_t keeps_of(std::optional<Type> type) {
  if (!type) return kKeepsByDefault;
  const auto index = static_cast<std::size_t>(*type);
  return index < kKeeps.size() ? kKeeps[index] : kKeepsByDefault;
}

// The group the catalogue puts `def` in; 0 for what no container keeps (keys,
// the payload kinds, the generic weapon and armour).
std::uint16_t group_of(const ItemDef& def) {
  switch (def.use_class) {
    case UseClass::Ammo: return kAmmo;
    case UseClass::Medical: return kMedical;
    case UseClass::Throwable: return kThrowables;
    case UseClass::Weapon: return def.weapon != nullptr ? kWeapons : 0;
    case UseClass::Armor: return def.armor != nullptr ? kArmour : 0;
    case UseClass::Mod: return kMods;
    case UseClass::RepairKit: return kRepairKits;
    case UseClass::Inert: break;
  }
  switch (def.tab) {
    case InventoryTab::Materials: return kMaterials;
    case InventoryTab::Salvage: return kSalvage;
    case InventoryTab::Components: return kParts;
    case InventoryTab::Special: return def.kind.is_plain() && def.recipe != nullptr ? kBlueprints : 0;
    default: return 0;
  }
}

// The plain kinds of `group`, no rarer than `rarest`.
std::vector<const ItemDef*> kinds_of(Group group, Rarity rarest) {
  std::vector<const ItemDef*> found;
  for (std::size_t i = 0; i < kPlainItemKindCount; ++i) {
    const ItemDef* def = item_def(ItemKind(static_cast<ItemKindTag>(i)));
    if (def != nullptr && group_of(*def) == group && def->rarity <= rarest) found.push_back(def);
  }
  return found;
}

// The kinds a container draws from, group by group (empty groups left out):
// those no rarer than `rarest`, or, when it keeps none that common, those of
// the least rarity it keeps.
std::vector<std::vector<const ItemDef*>> pools_of(std::uint16_t keeps, Rarity rarest) {
  for (auto rarity = static_cast<std::uint8_t>(rarest); rarity < kRarityNames.size(); ++rarity) {
    std::vector<std::vector<const ItemDef*>> pools;
    for (const Group group : kGroups) {
      if ((keeps & group) == 0) continue;
      std::vector<const ItemDef*> kinds = kinds_of(group, static_cast<Rarity>(rarity));
      if (!kinds.empty()) pools.push_back(std::move(kinds));
    }
    if (!pools.empty()) return pools;
  }
  return {};
}

std::uint32_t count_for(const ItemDef& def, std::mt19937_64& rng) {
  const std::uint32_t most = std::max<std::uint32_t>(def.max_stack, 1);
  std::uint32_t low = 1;
  std::uint32_t high = std::min(most, kLooseStack);
  if (def.quantity_range) {
    high = std::clamp(def.quantity_range->max, 1u, most);
    low = std::clamp(def.quantity_range->min, 1u, high);
  }
  return std::uniform_int_distribution<std::uint32_t>(low, high)(rng);
}

// Lays `item` on the first page with room, or on a new page; false when all
// the pages a container may have are full.
bool lay(std::vector<InventoryGrid>& pages, const GridItem& item) {
  for (InventoryGrid& page : pages) {
    if (place_anywhere(page, item)) return true;
  }
  if (pages.size() >= kMostLootPages) return false;
  pages.push_back(InventoryGrid{{}, kLootPageWidth, kLootPageHeight});
  return place_anywhere(pages.back(), item);
}

}  // namespace

Rarity rarest_of_tier(std::uint8_t tier) {
  return static_cast<Rarity>(std::min<std::size_t>(tier, kRarityNames.size() - 1));
}

std::uint32_t fill_of_tier(std::uint8_t tier) {
  return kFillOfTierZero + kFillPerTier * tier;
}

bool container_keeps(std::optional<proto::ContainerType> type, const ItemKind& kind) {
  const ItemDef* def = item_def(kind);
  return def != nullptr && (group_of(*def) & keeps_of(type)) != 0;
}

std::vector<InventoryGrid> stock_container(std::optional<proto::ContainerType> type, std::uint8_t tier,
                                           std::uint64_t seed) {
  std::vector<InventoryGrid> pages{InventoryGrid{{}, kLootPageWidth, kLootPageHeight}};
  const std::vector<std::vector<const ItemDef*>> pools = pools_of(keeps_of(type), rarest_of_tier(tier));
  if (pools.empty()) return pages;
  std::mt19937_64 rng(seed);
  const std::uint32_t fill = fill_of_tier(tier);
  std::uint32_t filled = 0;
  while (filled < fill) {
    const auto& pool = pools[std::uniform_int_distribution<std::size_t>(0, pools.size() - 1)(rng)];
    const ItemDef& def = *pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng)];
    if (!lay(pages, make_item(def.kind, count_for(def, rng)))) break;
    filled += static_cast<std::uint32_t>(std::popcount(def.shape.mask()));
  }
  return pages;
}

std::string container_name(std::optional<proto::ContainerType> type) {
  if (!type || static_cast<std::size_t>(*type) >= proto::kContainerTypeNames.size()) return "Container";
  const std::string_view code = proto::kContainerTypeNames[static_cast<std::size_t>(*type)];
  std::string name;
  for (const char c : code) {
    if (std::isupper(static_cast<unsigned char>(c)) != 0 && !name.empty()) name += ' ';
    name += c;
  }
  return name;
}

PropKind container_prop(std::optional<proto::ContainerType> type) {
  if (type && static_cast<std::size_t>(*type) < proto::kContainerTypeNames.size()) {
    const std::string_view code = proto::kContainerTypeNames[static_cast<std::size_t>(*type)];
    const auto found = std::find(kPropKindNames.begin(), kPropKindNames.end(), code);
    if (found != kPropKindNames.end()) return static_cast<PropKind>(found - kPropKindNames.begin());
  }
  return PropKind::Crate;
}

}  // namespace ferrow::tools::world
