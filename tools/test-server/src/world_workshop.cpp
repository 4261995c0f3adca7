/*
 * Does the work of the crafting bench, the recycler and the field repair kits on a player's items.
 * Each action checks what it needs, applies the change, reports the outcome and then calls
 * refresh, so the open menu shows the result. Crafting, mod extraction and salvage are tried on a
 * copy of the PlayerState that replaces the real one only if everything found room. Repairs and
 * mod installation work on the real state, through change_item.
 */
#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/stations.hpp"

#include "item_limits.hpp"

// The station desk's workshop: crafting, scanning, repairs, mods and salvage.
namespace ferrow::tools::world {
namespace {

namespace msg = proto::client_msg;

std::string station_item_name(const ItemKind& kind) {
  const ItemDef* def = item_def(kind);
  return def != nullptr ? std::string(def->name) : std::string("item");
}

const CraftingRecipe* recipe_by_id(std::uint32_t id) {
  for (const CraftingRecipe& recipe : crafting_recipes()) {
    if (recipe.id == id) return &recipe;
  }
  return nullptr;
}

// Points into the item itself, so writing through it changes the item. Null means the item is of a
// sort that has no condition at all.
std::optional<float>* condition_of(GridItem& item) {
  if (auto* weapon = std::get_if<WeaponState>(&item.state)) return &weapon->condition;
  if (auto* armor = std::get_if<ArmorItemState>(&item.state)) return &armor->condition;
  return nullptr;
}

ModList* mods_of(GridItem& item) {
  if (auto* weapon = std::get_if<WeaponState>(&item.state)) return &weapon->mods;
  if (auto* armor = std::get_if<ArmorItemState>(&item.state)) return &armor->mods;
  return nullptr;
}

// Runs `change` on the item at `location` (a backpack cell or a slot); false
// when nothing is there or `change` refuses. Worn items change as a grid item.
template <class Change>
bool change_item(PlayerState& state, const proto::ItemLocation& location, Change&& change) {
  if (const auto* cell = std::get_if<proto::item_location::Grid>(&location)) {
    GridItem* item = item_covering(state.backpack, cell->x, cell->y);
    if (item == nullptr) return false;
    // The change is made on a copy, so a `change` that refuses halfway leaves the real item
    // untouched.
    GridItem changed = *item;
    if (!change(changed)) return false;
    *item = std::move(changed);
  } else {
    const auto& slot = std::get<proto::item_location::Equipped>(location).value;
    const auto held = state.equipment.find(slot);
    if (held == state.equipment.end()) return false;
    // A worn item is turned into a grid item, changed and turned back, so callers need one
    // `change` for both places.
    GridItem changed = grid_item_of(held->second);
    if (!change(changed)) return false;
    held->second = slot_data_of(changed);
  }
  // Reached only after a real change. Callers that just look return false from `change` and leave
  // the version alone.
  ++state.inventory_version;
  return true;
}

// Reads through change_item with a change that always refuses, so the lookup of cells and slots
// exists once and nothing is written. Empty when nothing is at the location.
std::optional<float> condition_at(PlayerState& state, const proto::ItemLocation& location) {
  std::optional<float> fraction;
  (void)change_item(state, location, [&](GridItem& item) {
    fraction = condition_fraction(item);
    return false;
  });
  return fraction;
}

// Checks the whole cost before spending any of it, so a missing material late in the list does not
// cost the earlier ones. An empty cost succeeds.
bool spend_all(PlayerState& state, const std::vector<ItemCount>& cost) {
  for (const ItemCount& part : cost) {
    if (holdings(state, part.kind).total() < part.count) return false;
  }
  for (const ItemCount& part : cost) (void)spend(state, part.kind, part.count);
  return true;
}

bool restore(GridItem& item) {
  std::optional<float>* condition = condition_of(item);
  if (condition == nullptr) return false;
  *condition = max_condition_of(item.kind);
  return true;
}

}  // namespace

void StationDesk::craft(PlayerState& state, std::uint32_t recipe_id, Outbox& out) {
  // The tests run in this order because the later ones read the recipe, which is null for an
  // unknown id.
  const CraftingRecipe* recipe = recipe_by_id(recipe_id);
  std::optional<std::string> refusal;
  if (recipe == nullptr) {
    refusal = "Unknown recipe";
  } else if (!recipe_unlocked(state, *recipe)) {
    refusal = "Scan the blueprint first";
  } else {
    for (const ItemCount& input : recipe->inputs) {
      if (holdings(state, input.kind).total() < input.count) refusal = "Missing materials";
    }
  }
  if (!refusal) {
    // Made things go into storage, where the bench delivers them.
    PlayerState trial = state;
    // Inputs leave the copy before outputs are stored, so any room they free can be used by what
    // is made.
    for (const ItemCount& input : recipe->inputs) (void)spend(trial, input.kind, input.count);
    bool stored = true;
    for (const ItemCount& output : recipe->outputs) {
      GridItem made = make_item(output.kind, output.count);
      // After one output fails to fit, the rest are not tried; the copy is thrown away and the
      // materials are still there.
      stored = stored && store(trial, made);
    }
    if (stored) {
      state = std::move(trial);
    } else {
      refusal = "No room in storage";
    }
  }
  if (refusal) {
    out.emplace_back(proto::server_msg::CraftingResult{false, std::move(refusal), std::nullopt});
    refresh(state, out);
    return;
  }
  // The client makes the player's notice card of the result itself.
  out.emplace_back(proto::server_msg::CraftingResult{true, std::nullopt, std::string(recipe->name)});
  // Recorded only once the craft has succeeded, and before refresh, so the menu is built from the
  // state after the deed.
  record_deed(state, Deed::Crafted, 1, out);
  refresh(state, out);
}

void StationDesk::scan(PlayerState& state, std::uint8_t x, std::uint8_t y, Outbox& out) {
  const GridItem* item = state.backpack.item_at(x, y);
  const ItemDef* def = item != nullptr ? item_def(item->kind) : nullptr;
  // The item has to be the very blueprint its recipe requires. An item that merely has a recipe is
  // no blueprint and is refused.
  if (def == nullptr || def->recipe == nullptr || def->recipe->required_blueprint != item->kind) {
    out.push_back(notice("Nothing to scan there"));
  } else if (state.scanned_recipes.insert(def->recipe->id).second) {
    ++state.inventory_version;
    out.push_back(notice(fmt::format("Recipe unlocked: {}", def->recipe->name)));
  }
  refresh(state, out);
}

void StationDesk::repair(PlayerState& state, const proto::ItemLocation& location, Outbox& out) {
  // Condition and kind are read before paying, because the cost is worked out from both.
  const std::optional<float> condition = condition_at(state, location);
  std::optional<ItemKind> kind;
  (void)change_item(state, location, [&](GridItem& item) {
    kind = item.kind;
    return false;
  });
  if (!condition || !kind) {
    out.push_back(notice("Nothing to repair there"));
  } else if (!spend_all(state, repair_cost(*kind, *condition))) {
    out.push_back(notice("Repair failed", std::string("Missing materials")));
  } else {
    (void)change_item(state, location, restore);
    out.push_back(notice(fmt::format("Repaired {}", station_item_name(*kind))));
  }
  refresh(state, out);
}

void StationDesk::repair_all(PlayerState& state, Outbox& out) {
  // One snapshot of the repair menu supplies both the price and the list of items, so what is paid
  // for is what gets repaired.
  const proto::menu_state::Repair worn = repair_menu(state);
  if (worn.items.empty() || !spend_all(state, worn.repair_all_cost)) {
    out.push_back(notice("Repair failed", std::string("Missing materials")));
  } else {
    for (const proto::RepairableItem& item : worn.items) (void)change_item(state, item.location, restore);
    out.push_back(notice("Everything repaired"));
  }
  refresh(state, out);
}

void StationDesk::install_mod(PlayerState& state, const msg::InstallMod& request, Outbox& out) {
  const GridItem* mod_item = state.backpack.item_at(request.mod_x, request.mod_y);
  const ModStats* mod = mod_item != nullptr ? mod_stats_of(mod_item->kind.tag()) : nullptr;
  bool installed = false;
  if (mod != nullptr) {
    // Kind and cell are copied out first, so the code after the change does not depend on the
    // pointer into the backpack.
    const ItemKind mod_kind = mod_item->kind;
    const GridCell mod_cell{mod_item->x, mod_item->y};
    installed = change_item(state, request.weapon, [&](GridItem& item) {
      ModList* mods = mods_of(item);
      const bool weapon = weapon_stats_of(item.kind.tag()) != nullptr;
      // An item without weapon stats is held to the armor rule; the test for a mod list below
      // turns away those that take no mods.
      const bool fits = weapon ? mod->target == ModTarget::Weapon : mod->target == ModTarget::Armor;
      // With two slots, a second mod still goes in and a third is refused.
      if (mods == nullptr || !fits || mods->size() >= mod_slots_of(item.kind)) return false;
      mods->push_back(mod_kind);
      return true;
    });
    // The mod is used up only after it has been installed. One is taken from a stack: 3 become 2,
    // and a single one is removed.
    if (installed) {
      if (GridItem* still = item_covering(state.backpack, mod_cell.x, mod_cell.y)) {
        if (still->count > 1) {
          --still->count;
        } else {
          (void)state.backpack.remove_at(still->x, still->y);
        }
      }
    }
  }
  out.push_back(installed ? notice("Mod installed") : notice("The mod does not fit"));
  refresh(state, out);
}

void StationDesk::extract_mod(PlayerState& state, const msg::ExtractMod& request, Outbox& out) {
  // Taking the mod off and finding room for it succeed together or not at all. When the backpack
  // is full the copy is dropped and the mod stays on the item.
  PlayerState trial = state;
  const bool removed = change_item(trial, request.weapon, [&](GridItem& item) {
    ModList* mods = mods_of(item);
    if (mods == nullptr) return false;
    // The list keeps its order without the first mod of that kind.
    ModList kept;
    bool taken = false;
    for (const ItemKind& mod : *mods) {
      // Only the first match is skipped: taking A from the list A, B, A leaves B, A.
      if (!taken && mod == request.mod) {
        taken = true;
        continue;
      }
      kept.push_back(mod);
    }
    if (!taken) return false;
    *mods = std::move(kept);
    return true;
  });
  const bool kept = removed && place_anywhere(trial.backpack, make_item(request.mod, 1));
  if (kept) state = std::move(trial);
  out.push_back(kept ? notice("Mod extracted") : notice("Could not extract the mod"));
  refresh(state, out);
}

void StationDesk::salvage(PlayerState& state, std::uint8_t x, std::uint8_t y, Outbox& out) {
  // Null for an empty cell; an item without a recycling yield ends the same way, with nothing
  // taken.
  GridItem* item = item_covering(state.backpack, x, y);
  const RecycleYield* yield = item != nullptr ? recycle_yield_for(item->kind) : nullptr;
  if (yield == nullptr) {
    out.emplace_back(proto::server_msg::RecycleResult{false, {}, std::string("Nothing to recycle there")});
    refresh(state, out);
    return;
  }
  // The yield is rolled before the room is tested. A salvage refused for lack of room has already
  // used its random numbers, so trying again can give another yield.
  std::vector<ItemCount> gained;
  for (const YieldRange& range : yield->guaranteed) {
    // The distribution needs an upper bound no lower than the lower one. A range of 2 to 1 is
    // treated as 2 to 2 and gives 2.
    const std::uint32_t count =
        std::uniform_int_distribution<std::uint32_t>(range.min, std::max(range.min, range.max))(rng_);
    if (count > 0) gained.push_back({range.kind, count});
  }
  for (const BonusYield& bonus : yield->bonus) {
    // The draw starts at 0, so a chance of 0 never pays out. At 0.25 a draw of 0.1 gives the bonus
    // and 0.3 does not.
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) >= bonus.chance) continue;
    const std::uint32_t count =
        std::uniform_int_distribution<std::uint32_t>(bonus.min, std::max(bonus.min, bonus.max))(rng_);
    if (count > 0) gained.push_back({bonus.kind, count});
  }
  PlayerState trial = state;
  // Looked up again in the copy, because `item` points into the real state. It was found there
  // already, so it is found here too.
  GridItem* consumed = item_covering(trial.backpack, x, y);
  // The item goes before the yield arrives, so the cell it leaves can hold part of it.
  if (consumed->count > 1) {
    --consumed->count;
  } else {
    (void)trial.backpack.remove_at(consumed->x, consumed->y);
  }
  bool kept = true;
  for (const ItemCount& part : gained) kept = kept && receive(trial, part.kind, part.count);
  if (!kept) {
    out.emplace_back(proto::server_msg::RecycleResult{false, {}, std::string("No room for the yield")});
    refresh(state, out);
    return;
  }
  // `item` and the real backpack are replaced here; nothing after this line may use the old
  // pointer.
  state = std::move(trial);
  ++state.inventory_version;
  out.emplace_back(proto::server_msg::RecycleResult{true, gained, std::nullopt});
  record_deed(state, Deed::Salvaged, 1, out);
  refresh(state, out);
}

void StationDesk::use_repair_kit(PlayerState& state, ItemKindTag kit, Outbox& out) {
  // The armor kit works on the worn armor, and any other kit on the primary weapon.
  const EquipmentSlot slot =
      kit == ItemKindTag::ArmorRepairKit ? EquipmentSlot::armor() : EquipmentSlot::weapon_primary();
  const proto::ItemLocation location = proto::item_location::Equipped{slot};
  const std::optional<float> condition = condition_at(state, location);
  // A kit is spent only on an item below full condition. Just the backpack's kits count, since the
  // kit is taken from there; one in storage does not help.
  if (!condition || *condition >= 1.0f || holdings(state, kit).backpack == 0) {
    out.push_back(notice("Nothing to repair"));
  } else {
    (void)take_from(state.backpack, kit, 1);
    (void)change_item(state, location, restore);
    out.push_back(notice("Repaired in the field"));
  }
  refresh(state, out);
}

}  // namespace ferrow::tools::world
