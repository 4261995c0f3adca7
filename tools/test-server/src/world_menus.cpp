/*
 * Builds the menu snapshots for the player's screens out of a PlayerState: bags, crafting,
 * blueprints, repair, modding, recycling, drop pod and cargo pad. The builders take the state as
 * const and return fresh values, so a menu shows one moment and has to be built again after the
 * state changes. Whether materials suffice is settled by availability() and missing(), which both
 * ask holdings(), so the figures shown and the verdict come from the same source. Repair works on
 * conditions as fractions of 1, which condition_fraction() derives for items lying in a grid.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/missions.hpp"

#include "item_limits.hpp"

namespace ferrow::tools::world {
namespace {

using Tag = ItemKindTag;

// Repairing a whole weapon takes this many of each; armour alike.
constexpr float kWeaponScrapPerRepair = 6.0f;
constexpr float kArmorScrapPerRepair = 6.0f;
// Charged on top of the weapon or armour scrap. An item at condition 0.5 costs ceil(0.5 * 8) = 4
// Scrap besides ceil(0.5 * 6) = 3 of its own scrap.
constexpr float kScrapPerRepair = 8.0f;
// Below this the item counts as in need of repair.
constexpr float kWhole = 0.999f;

// Where the drop pod may land on the raid map, as the drop-zone picker
// offers it: the map's default (region 0) first, then its regions.
struct DropZone {
  // 0 stands for the map's default, which drop_pod_menu() sends as a label and not as a region
  // entry.
  std::uint64_t region = 0;
  std::string_view label;
};
// Keep a single entry with region 0: drop_pod_menu() would let a second one overwrite the default
// label, and drop_zone_label() would still find the first. The other entries reach the menu in
// this order.
constexpr std::array<DropZone, 3> kDropZones = {{
    {0, "Settlement Gate"},
    {kNorthYardRegion, "North Yard"},
    {kDepotRegion, "Depot"},
}};

// A kind that is not in the catalogue is still listed, under the plain name "Item".
std::string name_of(const ItemKind& kind) {
  const ItemDef* def = item_def(kind);
  return def != nullptr ? std::string(def->name) : std::string("Item");
}

// Gives the stored figure undivided, and the callers use it as a fraction of 1. Slots holding
// anything but a weapon or armour give nullopt, which keeps them off the repair list.
std::optional<float> slot_condition(const SlotData& data) {
  if (const auto* weapon = std::get_if<WeaponData>(&data)) return weapon->condition;
  if (const auto* armor = std::get_if<ArmorSlotData>(&data)) return armor->condition;
  return std::nullopt;
}

// Gives one row for each need, in the order of `needs`, even where the player holds none. Backpack
// and storage stay separate here, while missing() goes by their total().
std::vector<proto::MaterialAvailability> availability(const PlayerState& state,
                                                      std::span<const ItemCount> needs) {
  std::vector<proto::MaterialAvailability> out;
  out.reserve(needs.size());
  for (const ItemCount& need : needs) {
    const Holdings held = holdings(state, need.kind);
    out.push_back({need.kind, need.count, held.backpack, held.storage, false});
  }
  return out;
}

// Checks each need on its own, so a kind listed twice would be measured twice against the same
// holdings; merge such lists with add_cost() first. With 5 needed and 3 held the result says 2,
// and kinds held in full are left out, so an empty result means everything is there.
std::vector<ItemCount> missing(const PlayerState& state, std::span<const ItemCount> needs) {
  std::vector<ItemCount> out;
  for (const ItemCount& need : needs) {
    const std::uint32_t have = holdings(state, need.kind).total();
    if (have < need.count) out.push_back({need.kind, need.count - have});
  }
  return out;
}

// Lock and status are worked out independently, so a locked recipe still reports which materials
// it lacks.
proto::RecipeSnapshot recipe_snapshot(const PlayerState& state, const CraftingRecipe& recipe) {
  proto::RecipeSnapshot snapshot;
  snapshot.recipe_id = recipe.id;
  snapshot.name = std::string(recipe.name);
  snapshot.description = std::string(recipe.description);
  snapshot.category = recipe.category;
  snapshot.inputs.assign(recipe.inputs.begin(), recipe.inputs.end());
  for (const ItemCount& output : recipe.outputs)
    snapshot.outputs.push_back(make_item(output.kind, output.count));
  snapshot.materials = availability(state, recipe.inputs);
  const std::vector<ItemCount> short_of = missing(state, recipe.inputs);
  const bool unlocked = recipe_unlocked(state, recipe);
  // required_blueprint holds a value in this branch, because recipe_unlocked() is true for every
  // recipe without one.
  if (!unlocked) {
    snapshot.lock = proto::recipe_lock::Locked{
        0, "Blueprint required", "Scan " + name_of(*recipe.required_blueprint) + " at the bench"};
  }
  // The status speaks of materials alone: a locked recipe with all its inputs at hand is Ready.
  // Only `craftable` joins both conditions.
  if (short_of.empty()) {
    snapshot.status = proto::craft_status::Ready{};
  } else {
    snapshot.status = proto::craft_status::MissingMaterials{short_of};
  }
  snapshot.craftable = unlocked && short_of.empty();
  return snapshot;
}

// `condition` has to be a fraction, since max_condition is fixed at 1 and repair_cost() takes the
// wear as 1 - condition.
proto::RepairableItem repairable(const PlayerState& state, const ItemKind& kind, proto::ItemLocation location,
                                 float condition) {
  proto::RepairableItem item;
  item.kind = kind;
  item.name = name_of(kind);
  item.location = std::move(location);
  item.condition = condition;
  item.max_condition = 1.0f;
  item.repair_cost = repair_cost(kind, condition);
  item.materials = availability(state, item.repair_cost);
  // Kinds without a recycling yield leave salvage_yield unset. Bonus yields are not shown here,
  // unlike in recycler_menu().
  if (const RecycleYield* yield = recycle_yield_for(kind)) {
    item.salvage_yield = std::vector<YieldRange>(yield->guaranteed.begin(), yield->guaranteed.end());
  }
  return item;
}

// Merges by kind so that missing() can weigh the whole sum against the holdings. Two weapons at
// condition 0.5 add up to 6 WeaponScrap and 8 Scrap in two entries, not four.
void add_cost(std::vector<ItemCount>& total, const std::vector<ItemCount>& more) {
  for (const ItemCount& part : more) {
    const auto found =
        std::find_if(total.begin(), total.end(), [&](const ItemCount& c) { return c.kind == part.kind; });
    if (found == total.end()) {
      total.push_back(part);
    } else {
      found->count += part.count;
    }
  }
}

}  // namespace

// Grid items carry condition in points: 45 points of a maximum of 60 give 0.75. Items without
// points, or of a kind with no positive maximum, give nullopt, which also avoids dividing by zero.
// The clamp keeps points above the maximum from showing as more than whole.
std::optional<float> condition_fraction(const GridItem& item) {
  const std::optional<float> points = item_condition(item.state);
  const float max = max_condition_of(item.kind);
  if (!points || max <= 0.0f) return std::nullopt;
  return std::clamp(*points / max, 0.0f, 1.0f);
}

// Scans are remembered by recipe id, so the blueprint item itself need not be held any longer.
bool recipe_unlocked(const PlayerState& state, const CraftingRecipe& recipe) {
  return !recipe.required_blueprint || state.scanned_recipes.contains(recipe.id);
}

// Expects a condition from 0 to 1; the clamp makes anything below 0 cost the same as a fully worn
// item. A kind without weapon stats is charged as armour, so callers should pass only weapons and
// armour.
std::vector<ItemCount> repair_cost(const ItemKind& kind, float condition) {
  const float worn = std::clamp(1.0f - condition, 0.0f, 1.0f);
  // Uses the same threshold as repair_menu(), so an item that counts as whole costs nothing.
  if (worn <= 1.0f - kWhole) return {};
  // Rounding up makes slight wear cost something: at condition 0.9 the parts are ceil(0.6) = 1 and
  // ceil(0.8) = 1.
  const auto part = [&](float whole) { return static_cast<std::uint32_t>(std::ceil(worn * whole)); };
  const bool weapon = weapon_stats_of(kind.tag()) != nullptr;
  return {{weapon ? ItemKind(Tag::WeaponScrap) : ItemKind(Tag::ArmorScrap),
           part(weapon ? kWeaponScrapPerRepair : kArmorScrapPerRepair)},
          {Tag::Scrap, part(kScrapPerRepair)}};
}

proto::EquippedItems equipped_items(const PlayerState& state) {
  proto::EquippedItems items;
  for (const auto& [slot, data] : state.equipment) {
    // Quick slots travel separately through quick_slot_items(); without this check their contents
    // would appear in both lists.
    if (slot.tag() == EquipmentSlot::Tag::Quick) continue;
    const GridItem item = grid_item_of(data);
    const auto mods = item_mods(item.state);
    items.insert_or_assign(slot, proto::EquipmentItem{item.kind, name_of(item.kind), slot_condition(data),
                                                      std::vector<ItemKind>(mods.begin(), mods.end())});
  }
  return items;
}

proto::QuickSlotItems quick_slot_items(const PlayerState& state) {
  proto::QuickSlotItems items;
  for (const auto& [slot, data] : state.equipment) {
    if (slot.tag() != EquipmentSlot::Tag::Quick) continue;
    // A quick slot with other data than a consumable is left out, as ItemCount has room for just a
    // kind and a count.
    if (const auto* consumable = std::get_if<ConsumableSlotData>(&data)) {
      items.insert_or_assign(slot, ItemCount{consumable->item_kind, consumable->count});
    }
  }
  return items;
}

// Turns the map of quick slots into a fixed row addressed by index. Slots without a consumable
// keep their default value.
proto::QuickSlots quick_slot_summaries(const PlayerState& state) {
  proto::QuickSlots slots;
  for (const auto& [slot, held] : quick_slot_items(state)) {
    const std::uint8_t index = slot.quick_index();
    // An index past the end of the row is dropped instead of written out of bounds.
    if (index < slots.size()) slots[index] = proto::QuickSlotSummary{held.kind, held.count, std::nullopt, 0};
  }
  return slots;
}

// Shows the ground as a container with a single unlocked page, so it shares the Container form
// with storage_menu().
proto::menu_state::Container inventory_menu(const PlayerState& state) {
  proto::menu_state::Container menu;
  menu.inventory = state.backpack;
  menu.pages = {state.ground};
  menu.current_page = 0;
  menu.unlocked_pages = 1;
  menu.page_count = 1;
  menu.equipment = equipped_items(state);
  menu.quick_slots = quick_slot_items(state);
  menu.title = "GROUND";
  return menu;
}

// Sends all storage pages, with `page` only marking the current one; it is copied as given. The
// page count goes into a byte, so storage has to stay within 255 pages.
proto::menu_state::Container storage_menu(const PlayerState& state, std::uint8_t page) {
  proto::menu_state::Container menu;
  menu.inventory = state.backpack;
  menu.pages = state.storage;
  menu.current_page = page;
  menu.unlocked_pages = kUnlockedStoragePages;
  menu.page_count = static_cast<std::uint8_t>(state.storage.size());
  menu.equipment = equipped_items(state);
  menu.quick_slots = quick_slot_items(state);
  menu.title = "STORAGE";
  return menu;
}

// Lists locked and unaffordable recipes as well; the snapshot of each tells what stands in the
// way.
proto::menu_state::Fabrication fabrication_menu(const PlayerState& state) {
  proto::menu_state::Fabrication menu;
  for (const CraftingRecipe& recipe : crafting_recipes())
    menu.recipes.push_back(recipe_snapshot(state, recipe));
  return menu;
}

proto::menu_state::BlueprintScan blueprint_menu(const PlayerState& state) {
  std::vector<proto::BlueprintEntry> entries;
  for (const GridItem& item : state.backpack.items) {
    const ItemDef* def = item_def(item.kind);
    // The item must be the very blueprint its recipe asks for. A recipe that requires none fails
    // this comparison too, because an empty optional equals no kind.
    if (def == nullptr || def->recipe == nullptr || def->recipe->required_blueprint != item.kind) continue;
    entries.push_back({proto::GridPoint{item.x, item.y}, def->recipe->id, std::string(def->name),
                       state.scanned_recipes.contains(def->recipe->id)});
  }
  return {proto::blueprint_scan::Blueprints{std::move(entries)}};
}

// Collects worn items from the backpack first and then from the equipment. Items in storage are
// not offered, though the materials there count towards the cost.
proto::menu_state::Repair repair_menu(const PlayerState& state) {
  proto::menu_state::Repair menu;
  for (const GridItem& item : state.backpack.items) {
    const std::optional<float> condition = condition_fraction(item);
    if (!condition || *condition >= kWhole) continue;
    menu.items.push_back(
        repairable(state, item.kind, proto::item_location::Grid{item.x, item.y}, *condition));
  }
  // Slot conditions are used undivided, whereas backpack items go through condition_fraction()
  // above.
  for (const auto& [slot, data] : state.equipment) {
    const std::optional<float> condition = slot_condition(data);
    if (!condition || *condition >= kWhole) continue;
    menu.items.push_back(
        repairable(state, grid_item_of(data).kind, proto::item_location::Equipped{slot}, *condition));
  }
  // The total is a sum of costs already rounded up item by item, so repairing all at once is no
  // cheaper than one by one.
  for (const proto::RepairableItem& item : menu.items) add_cost(menu.repair_all_cost, item.repair_cost);
  // An empty list has an empty cost, which missing() would report as covered; the first test keeps
  // the button off then.
  menu.repair_all_available = !menu.items.empty() && missing(state, menu.repair_all_cost).empty();
  return menu;
}

// Offers items whose kind has at least one mod slot, from the backpack and the equipment. The
// location tells the two apart: a grid cell for one, a slot for the other.
proto::menu_state::Modify modify_menu(const PlayerState& state) {
  proto::menu_state::Modify menu;
  for (const GridItem& item : state.backpack.items) {
    const std::uint8_t slots = mod_slots_of(item.kind);
    if (slots == 0) continue;
    const auto mods = item_mods(item.state);
    menu.items.push_back({proto::item_location::Grid{item.x, item.y}, item.kind, name_of(item.kind),
                          std::vector<ItemKind>(mods.begin(), mods.end()), slots, condition_fraction(item),
                          weapon_stats_of(item.kind.tag()) != nullptr});
  }
  for (const auto& [slot, data] : state.equipment) {
    const GridItem item = grid_item_of(data);
    const std::uint8_t slots = mod_slots_of(item.kind);
    if (slots == 0) continue;
    const auto mods = item_mods(item.state);
    menu.items.push_back({proto::item_location::Equipped{slot}, item.kind, name_of(item.kind),
                          std::vector<ItemKind>(mods.begin(), mods.end()), slots, slot_condition(data),
                          weapon_stats_of(item.kind.tag()) != nullptr});
  }
  // Only loose mods in the backpack can be fitted; those in storage are not listed.
  for (const GridItem& item : state.backpack.items) {
    if (mod_stats_of(item.kind.tag()) != nullptr)
      menu.available_mods.push_back({proto::GridPoint{item.x, item.y}, item.kind});
  }
  return menu;
}

// Makes one entry for each backpack stack that has a yield. The ranges are copied straight from
// the yield table and not multiplied by the stack's count.
proto::menu_state::Recycler recycler_menu(const PlayerState& state) {
  std::vector<proto::SalvageableItemSnapshot> items;
  for (const GridItem& item : state.backpack.items) {
    const RecycleYield* yield = recycle_yield_for(item.kind);
    if (yield == nullptr) continue;
    proto::SalvageableItemSnapshot entry;
    entry.cell = {item.x, item.y};
    entry.kind = item.kind;
    entry.count = item.count;
    entry.guaranteed.assign(yield->guaranteed.begin(), yield->guaranteed.end());
    entry.bonus.assign(yield->bonus.begin(), yield->bonus.end());
    entry.grade = item.grade;
    items.push_back(std::move(entry));
  }
  return {std::move(items)};
}

proto::menu_state::DropPod drop_pod_menu(const PlayerState& state) {
  proto::menu_state::DropPod menu;
  for (const ActiveMission& mission : state.missions) {
    const MissionPlan* plan = mission_plan(mission.id);
    // Only missions that still need a raid are shown: those played in the hideout and those
    // already fulfilled but not turned in are skipped.
    if (plan == nullptr || plan->map == MapTemplate::Hideout || mission_done(mission)) continue;
    menu.missions.push_back({plan->id, plan->map, std::string(plan->objective), std::string(plan->title)});
  }
  proto::LocationSummary settlement;
  settlement.map = kRaidMap;
  settlement.name = "Abandoned Settlement";
  settlement.description = "A busy ruin of yards and workshops; the pads on its east side fly you home.";
  settlement.size_label = "Medium";
  settlement.extraction_points = 2;
  settlement.max_players = 4;
  menu.locations.push_back(std::move(settlement));
  proto::MapRegions regions;
  regions.map = kRaidMap;
  for (const DropZone& zone : kDropZones) {
    // The default zone becomes the label of the map itself, so `regions` lists just the zones with
    // an id of their own.
    if (zone.region == 0) {
      regions.default_label = std::string(zone.label);
    } else {
      regions.regions.push_back(
          {proto::RegionId{zone.region}, std::string(zone.label), std::nullopt, std::nullopt, 0});
    }
  }
  menu.map_regions.push_back(std::move(regions));
  return menu;
}

// Region 0 yields the default's label. Another map or an unknown region gives nullopt, not a
// made-up name.
std::optional<std::string> drop_zone_label(MapTemplate map, std::uint64_t region) {
  if (map != kRaidMap) return std::nullopt;
  for (const DropZone& zone : kDropZones) {
    if (zone.region == region) return std::string(zone.label);
  }
  return std::nullopt;
}

proto::menu_state::CargoPad cargo_menu(const PlayerState& state, std::uint64_t pad) {
  proto::CargoPadMenuState menu;
  menu.pad_id = pad;
  menu.inventory = state.backpack;
  menu.pod = state.pod;
  menu.equipment = equipped_items(state);
  menu.quick_slots = quick_slot_items(state);
  // The weight is worked out from the pod's contents on each call, so it matches the copy of the
  // pod sent along.
  menu.pod_weight = grid_weight(state.pod);
  menu.pod_weight_limit = kPodWeightLimit;
  return {menu};
}

}  // namespace ferrow::tools::world
