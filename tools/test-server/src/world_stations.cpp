#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ferrow/shared/crafting.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/tools/world/hideout_map.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/stations.hpp"

#include "item_limits.hpp"

namespace ferrow::tools::world {
namespace {

namespace msg = proto::client_msg;
namespace target = proto::menu_target;
using proto::MenuState;

constexpr std::uint32_t kNoticeKind = 1;
constexpr std::uint32_t kFabricatedKind = 5;

std::string station_item_name(const ItemKind& kind) {
  const ItemDef* def = item_def(kind);
  return def != nullptr ? std::string(def->name) : std::string("item");
}

proto::ServerMessage menu(proto::MenuTarget where, MenuState state) {
  return proto::server_msg::MenuStateUpdated{std::move(where), std::move(state)};
}

const CraftingRecipe* recipe_by_id(std::uint32_t id) {
  for (const CraftingRecipe& recipe : crafting_recipes()) {
    if (recipe.id == id) return &recipe;
  }
  return nullptr;
}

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
    GridItem changed = *item;
    if (!change(changed)) return false;
    *item = std::move(changed);
  } else {
    const auto& slot = std::get<proto::item_location::Equipped>(location).value;
    const auto held = state.equipment.find(slot);
    if (held == state.equipment.end()) return false;
    GridItem changed = grid_item_of(held->second);
    if (!change(changed)) return false;
    held->second = slot_data_of(changed);
  }
  ++state.inventory_version;
  return true;
}

std::optional<float> condition_at(PlayerState& state, const proto::ItemLocation& location) {
  std::optional<float> fraction;
  (void)change_item(state, location, [&](GridItem& item) {
    fraction = condition_fraction(item);
    return false;
  });
  return fraction;
}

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

proto::ServerMessage notice(std::string title, std::optional<std::string> body) {
  proto::Notification notification;
  notification.kind = proto::BoundedIndex<36>(kNoticeKind);
  notification.title = std::move(title);
  notification.body = std::move(body);
  return proto::server_msg::NotificationMessage{std::move(notification), std::nullopt};
}

StationDesk::StationDesk(bool in_raid, std::uint32_t seed) : in_raid_(in_raid), rng_(seed) {}

std::optional<LaunchRequest> StationDesk::take_launch() {
  std::optional<LaunchRequest> launch = std::move(launch_);
  launch_.reset();
  return launch;
}

bool StationDesk::take_extraction() {
  return std::exchange(extraction_asked_, false);
}

void StationDesk::handle(PlayerState& state, const proto::ClientMessage& message, Outbox& out) {
  std::visit(
      [&](const auto& request) {
        using T = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<T, msg::OpenMenu>) {
          open_menu(state, request.target, out);
        } else if constexpr (std::is_same_v<T, msg::CloseMenu>) {
          open_.reset();
        } else if constexpr (std::is_same_v<T, msg::SelectBenchTab>) {
          bench_tab_ = static_cast<std::uint8_t>(request.tab.value());
          if (open_ && std::holds_alternative<target::CraftingBench>(*open_)) refresh(state, out);
        } else if constexpr (std::is_same_v<T, msg::CraftRecipe> || std::is_same_v<T, msg::CraftRecipeWith>) {
          craft(state, request.recipe_id, out);
        } else if constexpr (std::is_same_v<T, msg::ScanBlueprint>) {
          scan(state, request.x, request.y, out);
        } else if constexpr (std::is_same_v<T, msg::RepairItem>) {
          repair(state, request.location, out);
        } else if constexpr (std::is_same_v<T, msg::RepairAll>) {
          repair_all(state, out);
        } else if constexpr (std::is_same_v<T, msg::InstallMod>) {
          install_mod(state, request, out);
        } else if constexpr (std::is_same_v<T, msg::ExtractMod>) {
          extract_mod(state, request, out);
        } else if constexpr (std::is_same_v<T, msg::SalvageItem>) {
          salvage(state, request.x, request.y, out);
        } else if constexpr (std::is_same_v<T, msg::AcceptMission>) {
          if (accept_mission(state, request.mission, out)) refresh(state, out);
        } else if constexpr (std::is_same_v<T, msg::TurnInMission>) {
          if (turn_in_mission(state, request.mission, out)) refresh(state, out);
        } else if constexpr (std::is_same_v<T, msg::AbandonMission>) {
          if (abandon_mission(state, request.mission, out)) refresh(state, out);
        } else if constexpr (std::is_same_v<T, msg::StartHack>) {
          if (!vault_open_ && !hack_left_) hack_left_ = kHackSeconds;
          refresh(state, out);
        } else if constexpr (std::is_same_v<T, msg::Interact>) {
          interact(state, request.entity_id, request.secondary_id, out);
        } else if constexpr (std::is_same_v<T, msg::LaunchCargo>) {
          launch_cargo(state, state, request.entity_id, out);
        } else if constexpr (std::is_same_v<T, msg::RequestStarterLoadout>) {
          prepared_starter_ = true;
          out.emplace_back(proto::server_msg::StarterLoadoutReady{});
        } else if constexpr (std::is_same_v<T, msg::RequestCustomLoadout>) {
          if (equipped_weapon(state)) {
            prepared_starter_ = false;
            out.emplace_back(proto::server_msg::CustomLoadoutReady{});
          } else {
            // The text is set in place: GCC 12 takes moving a short string
            // into the message for a read past its end (-Warray-bounds).
            auto& failed = std::get<proto::server_msg::CustomLoadoutFailed>(
                out.emplace_back(std::in_place_type<proto::server_msg::CustomLoadoutFailed>));
            failed.value = "Equip a weapon first";
          }
        } else if constexpr (std::is_same_v<T, msg::InitiatePartyDrop>) {
          if (!in_raid_) {
            LaunchRequest launch;
            launch.map = request.map_template;
            launch.starter_loadout = request.use_starter_loadout != 0 || !equipped_weapon(state);
            if (const auto* region = std::get_if<proto::drop_target::Region>(&request.drop_target)) {
              launch.region = region->value.value;
            }
            launch_ = launch;
          }
        } else if constexpr (std::is_same_v<T, msg::UseArmorRepairKit>) {
          use_repair_kit(state, ItemKindTag::ArmorRepairKit, out);
        } else if constexpr (std::is_same_v<T, msg::UseWeaponRepairKit>) {
          use_repair_kit(state, ItemKindTag::WeaponRepairKit, out);
        } else if constexpr (std::is_same_v<T, msg::GridMove> || std::is_same_v<T, msg::CargoMoveA> ||
                             std::is_same_v<T, msg::CargoMoveB> || std::is_same_v<T, msg::PaneMove> ||
                             std::is_same_v<T, msg::TransferStack> || std::is_same_v<T, msg::EquipFromGrid> ||
                             std::is_same_v<T, msg::EquipFromPane> || std::is_same_v<T, msg::UnequipSlot> ||
                             std::is_same_v<T, msg::UnequipToPane> || std::is_same_v<T, msg::MoveEquipped>) {
          move(state, message, out);
        }
      },
      message);
}

void StationDesk::tick(PlayerState& state, float dt, Outbox& out) {
  if (!hack_left_) return;
  *hack_left_ -= dt;
  if (*hack_left_ > 0.0f) return;
  hack_left_.reset();
  vault_open_ = true;
  out.push_back(notice("Vault unlocked", "The vault door slides open."));
  refresh(state, out);
}

void StationDesk::open_menu(PlayerState& state, const proto::MenuTarget& where, Outbox& out) {
  if (const auto* container = std::get_if<target::Container>(&where)) {
    const StationSpot* spot = hideout_station(container->entity_id);
    if (in_raid_ || spot == nullptr || spot->station != Station::Storage) {
      out.push_back(notice("Nothing to open here"));
      return;
    }
  }
  if (in_raid_ && (std::holds_alternative<target::DropPod>(where) ||
                   std::holds_alternative<target::CraftingBench>(where) ||
                   std::holds_alternative<target::Recycler>(where))) {
    out.push_back(notice("No station here"));
    return;
  }
  open_ = where;
  if (std::holds_alternative<target::CraftingBench>(where)) {
    // The bench then asks for the tab it shows.
    out.push_back(menu(where, proto::menu_state::Empty{}));
    return;
  }
  refresh(state, out);
}

MenuState StationDesk::bench_state(const PlayerState& state) const {
  switch (bench_tab_) {
    case 1: return blueprint_menu(state);
    case 2: return repair_menu(state);
    case 3: return modify_menu(state);
    default: return fabrication_menu(state);
  }
}

void StationDesk::refresh(const PlayerState& state, Outbox& out) const {
  if (!open_) return;
  const proto::MenuTarget& where = *open_;
  std::visit(
      [&](const auto& kind) {
        using T = std::decay_t<decltype(kind)>;
        if constexpr (std::is_same_v<T, target::CraftingBench>) {
          out.push_back(menu(where, bench_state(state)));
        } else if constexpr (std::is_same_v<T, target::Inventory>) {
          out.push_back(menu(where, inventory_menu(state)));
        } else if constexpr (std::is_same_v<T, target::Container>) {
          out.push_back(menu(where, storage_menu(state, storage_page_)));
        } else if constexpr (std::is_same_v<T, target::MissionsTerminal>) {
          out.push_back(menu(where, missions_menu(state)));
        } else if constexpr (std::is_same_v<T, target::DropPod>) {
          out.push_back(menu(where, drop_pod_menu(state)));
        } else if constexpr (std::is_same_v<T, target::Recycler>) {
          out.push_back(menu(where, recycler_menu(state)));
        } else if constexpr (std::is_same_v<T, target::HackTerminal>) {
          out.push_back(menu(where, proto::menu_state::HackTerminal{!vault_open_, hack_left_.has_value()}));
        } else if constexpr (std::is_same_v<T, target::CargoPad>) {
          out.push_back(menu(where, cargo_menu(state, kind.value)));
        } else if constexpr (std::is_same_v<T, target::ExtractionPad>) {
          out.push_back(menu(where, proto::menu_state::ExtractionPad{kind.value}));
        }
      },
      where);
}

void StationDesk::craft(PlayerState& state, std::uint32_t recipe_id, Outbox& out) {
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
    for (const ItemCount& input : recipe->inputs) (void)spend(trial, input.kind, input.count);
    bool stored = true;
    for (const ItemCount& output : recipe->outputs) {
      GridItem made = make_item(output.kind, output.count);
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
  out.emplace_back(proto::server_msg::CraftingResult{true, std::nullopt, std::string(recipe->name)});
  proto::Notification made;
  made.kind = proto::BoundedIndex<36>(kFabricatedKind);
  made.title = fmt::format("Fabricated {}", recipe->name);
  made.body = std::string("Delivered to storage");
  out.emplace_back(proto::server_msg::NotificationMessage{std::move(made), std::nullopt});
  record_deed(state, Deed::Crafted, 1, out);
  refresh(state, out);
}

void StationDesk::scan(PlayerState& state, std::uint8_t x, std::uint8_t y, Outbox& out) {
  const GridItem* item = state.backpack.item_at(x, y);
  const ItemDef* def = item != nullptr ? item_def(item->kind) : nullptr;
  if (def == nullptr || def->recipe == nullptr || def->recipe->required_blueprint != item->kind) {
    out.push_back(notice("Nothing to scan there"));
  } else if (state.scanned_recipes.insert(def->recipe->id).second) {
    ++state.inventory_version;
    out.push_back(notice(fmt::format("Recipe unlocked: {}", def->recipe->name)));
  }
  refresh(state, out);
}

void StationDesk::repair(PlayerState& state, const proto::ItemLocation& location, Outbox& out) {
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
    const ItemKind mod_kind = mod_item->kind;
    const GridCell mod_cell{mod_item->x, mod_item->y};
    installed = change_item(state, request.weapon, [&](GridItem& item) {
      ModList* mods = mods_of(item);
      const bool weapon = weapon_stats_of(item.kind.tag()) != nullptr;
      const bool fits = weapon ? mod->target == ModTarget::Weapon : mod->target == ModTarget::Armor;
      if (mods == nullptr || !fits || mods->size() >= mod_slots_of(item.kind)) return false;
      mods->push_back(mod_kind);
      return true;
    });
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
  PlayerState trial = state;
  const bool removed = change_item(trial, request.weapon, [&](GridItem& item) {
    ModList* mods = mods_of(item);
    if (mods == nullptr) return false;
    // The list keeps its order without the first mod of that kind.
    ModList kept;
    bool taken = false;
    for (const ItemKind& mod : *mods) {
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
  GridItem* item = item_covering(state.backpack, x, y);
  const RecycleYield* yield = item != nullptr ? recycle_yield_for(item->kind) : nullptr;
  if (yield == nullptr) {
    out.emplace_back(proto::server_msg::RecycleResult{false, {}, std::string("Nothing to recycle there")});
    refresh(state, out);
    return;
  }
  std::vector<ItemCount> gained;
  for (const YieldRange& range : yield->guaranteed) {
    const std::uint32_t count =
        std::uniform_int_distribution<std::uint32_t>(range.min, std::max(range.min, range.max))(rng_);
    if (count > 0) gained.push_back({range.kind, count});
  }
  for (const BonusYield& bonus : yield->bonus) {
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) >= bonus.chance) continue;
    const std::uint32_t count =
        std::uniform_int_distribution<std::uint32_t>(bonus.min, std::max(bonus.min, bonus.max))(rng_);
    if (count > 0) gained.push_back({bonus.kind, count});
  }
  PlayerState trial = state;
  GridItem* consumed = item_covering(trial.backpack, x, y);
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
  state = std::move(trial);
  ++state.inventory_version;
  out.emplace_back(proto::server_msg::RecycleResult{true, gained, std::nullopt});
  record_deed(state, Deed::Salvaged, 1, out);
  refresh(state, out);
}

InventoryGrid* StationDesk::second_grid(PlayerState& state, std::uint8_t page) const {
  if (!open_) return nullptr;
  if (std::holds_alternative<target::CargoPad>(*open_)) return &state.pod;
  if (std::holds_alternative<target::Container>(*open_)) return storage_page(state, page);
  return nullptr;
}

void StationDesk::move(PlayerState& state, const proto::ClientMessage& message, Outbox& out) {
  bool moved = false;
  std::visit(
      [&](const auto& request) {
        using T = std::decay_t<decltype(request)>;
        if constexpr (std::is_same_v<T, msg::GridMove>) {
          moved = move_item(state.backpack, {request.from.x, request.from.y}, state.backpack,
                            GridCell{request.to.x, request.to.y},
                            static_cast<std::uint8_t>(request.rotation.value()), 0);
        } else if constexpr (std::is_same_v<T, msg::CargoMoveA> || std::is_same_v<T, msg::CargoMoveB>) {
          InventoryGrid* other = second_grid(state, request.item_byte);
          if (other == nullptr) return;
          if constexpr (std::is_same_v<T, msg::CargoMoveA>) {
            storage_page_ = request.item_byte;
          }
          InventoryGrid& from = std::is_same_v<T, msg::CargoMoveA> ? state.backpack : *other;
          InventoryGrid& to = std::is_same_v<T, msg::CargoMoveA> ? *other : state.backpack;
          std::optional<GridCell> at;
          if (request.target) at = GridCell{request.target->x, request.target->y};
          moved = move_item(from, {request.cell.x, request.cell.y}, to, at,
                            static_cast<std::uint8_t>(request.rotation.value()), request.count);
        } else if constexpr (std::is_same_v<T, msg::PaneMove>) {
          if (InventoryGrid* other = second_grid(state, request.pane)) {
            moved = move_item(*other, {request.from_x, request.from_y}, *other,
                              GridCell{request.to_x, request.to_y},
                              static_cast<std::uint8_t>(request.rotation.value()), 0);
          }
        } else if constexpr (std::is_same_v<T, msg::TransferStack>) {
          // Dropped on the floor of the hideout: gone.
          if (GridItem* item = item_covering(state.backpack, request.cell.x, request.cell.y)) {
            moved = state.backpack.remove_at(item->x, item->y).has_value();
          }
        } else if constexpr (std::is_same_v<T, msg::EquipFromGrid>) {
          moved = equip_from(state, state.backpack, {request.cell.x, request.cell.y}, request.slot);
        } else if constexpr (std::is_same_v<T, msg::EquipFromPane>) {
          if (InventoryGrid* other = second_grid(state, request.pane)) {
            moved = equip_from(state, *other, {request.x, request.y}, request.slot);
          }
        } else if constexpr (std::is_same_v<T, msg::UnequipSlot>) {
          moved = unequip_to(state, request.slot, state.backpack);
        } else if constexpr (std::is_same_v<T, msg::UnequipToPane>) {
          if (InventoryGrid* other = second_grid(state, request.pane))
            moved = unequip_to(state, request.slot, *other);
        } else if constexpr (std::is_same_v<T, msg::MoveEquipped>) {
          moved = move_equipped(state, request.from, request.to);
        }
      },
      message);
  if (moved) ++state.inventory_version;
  refresh(state, out);
}

void StationDesk::interact(PlayerState& state, std::uint64_t entity, std::uint64_t secondary, Outbox& out) {
  const StationSpot* spot = hideout_station(entity);
  const bool pad = in_raid_ || (spot != nullptr && spot->station == Station::ExtractionPad);
  if (!pad) return;
  if (secondary == kUsePadSecondary) {
    open_ = proto::MenuTarget(target::ExtractionPad{entity});
    refresh(state, out);
    return;
  }
  if (in_raid_) {
    extraction_asked_ = true;
  } else {
    out.push_back(
        notice("Already home", std::string("The pad flies you out of a raid, not out of the hideout.")));
  }
}

void StationDesk::launch_cargo(PlayerState& loaded, PlayerState& home, std::uint64_t pad, Outbox& out) {
  if (loaded.pod.items.empty()) {
    out.push_back(notice("The cargo pod is empty"));
    return;
  }
  if (grid_weight(loaded.pod) > kPodWeightLimit) {
    out.push_back(notice("Too heavy to launch"));
    return;
  }
  const std::vector<GridItem> cargo = loaded.pod.items;
  PlayerState trial = home;
  bool stored = true;
  for (const GridItem& item : cargo) stored = stored && store(trial, item);
  if (!stored) {
    out.push_back(notice("No room in storage for the cargo"));
    return;
  }
  home = std::move(trial);
  loaded.pod.items.clear();  // after `home`: in the hideout they are the same state
  ++home.inventory_version;
  out.push_back(notice("Cargo launched", std::string("It lands in your storage.")));
  if (open_ && std::holds_alternative<target::CargoPad>(*open_)) {
    out.push_back(menu(target::CargoPad{pad}, cargo_menu(loaded, pad)));
  }
}

void StationDesk::use_repair_kit(PlayerState& state, ItemKindTag kit, Outbox& out) {
  const EquipmentSlot slot =
      kit == ItemKindTag::ArmorRepairKit ? EquipmentSlot::armor() : EquipmentSlot::weapon_primary();
  const proto::ItemLocation location = proto::item_location::Equipped{slot};
  const std::optional<float> condition = condition_at(state, location);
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
