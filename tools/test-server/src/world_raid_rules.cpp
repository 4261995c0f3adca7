#include <algorithm>
#include <cmath>

#include "ferrow/tools/world/home_delivery.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/raid_rules.hpp"
#include "ferrow/tools/world/weapon_rules.hpp"

namespace ferrow::tools::world {
namespace {

constexpr std::string_view kExitPrompt = "Extraction point: hold position";

// The drop zones, each on open ground: the settlement gate a short walk west
// of the first pad, the north yard east of the roofed rooms, the depot
// south of the supply containers.
constexpr Vec2 kSettlementGate{25.5f, 21.5f};
constexpr Vec2 kNorthYard{60.5f, 8.5f};
constexpr Vec2 kDepot{56.5f, 32.5f};

// The kit of "Standard Issue": a loaded weapon, spare rounds and two bandages.
PlayerState starter_kit(const PlayerState& owner) {
  PlayerState kit;
  kit.player_id = owner.player_id;
  kit.display_name = owner.display_name;
  kit.backpack.width = kBackpackWidth;
  kit.backpack.height = kBackpackHeight;
  GridItem weapon = make_item(ItemKindTag::WeaponHornet, 1);
  load_full(weapon);
  kit.equipment.insert_or_assign(EquipmentSlot::weapon_primary(), slot_data_of(weapon));
  (void)add_to(kit.backpack, ItemKindTag::AmmoLightKinetic, 60);
  (void)add_to(kit.backpack, ItemKindTag::Bandage, 2);
  return kit;
}

}  // namespace

Vec2 raid_start(std::uint64_t region) {
  switch (region) {
    case kNorthYardRegion: return kNorthYard;
    case kDepotRegion: return kDepot;
    default: return kSettlementGate;
  }
}

PlayerState carry_into_raid(PlayerState& owner, bool starter_loadout) {
  PlayerState carried = starter_loadout ? starter_kit(owner) : owner;
  // The pads of the field carry pods of their own, empty at the start, and
  // the field's ground is its own: the hideout's floor stays home.
  carried.pod = InventoryGrid{{}, kPodWidth, kPodHeight};
  carried.ground = InventoryGrid{{}, kGroundWidth, kGroundHeight};
  carried.ground_at.reset();
  if (starter_loadout) return carried;
  owner.backpack.items.clear();
  owner.equipment.clear();
  ++owner.inventory_version;
  return carried;
}

std::size_t count_of_everything(const PlayerState& carried) {
  std::size_t items = 0;
  for (const GridItem& item : carried.backpack.items) items += item.count;
  for (const auto& [slot, data] : carried.equipment) items += grid_item_of(data).count;
  for (const GridItem& item : carried.pod.items) items += item.count;
  return items;
}

std::vector<GridItem> everything_of(const PlayerState& carried) {
  std::vector<GridItem> items = carried.backpack.items;
  for (const auto& [slot, data] : carried.equipment) items.push_back(grid_item_of(data));
  items.insert(items.end(), carried.pod.items.begin(), carried.pod.items.end());
  return items;
}

void bring_home(PlayerState& owner, const PlayerState& carried, bool starter_loadout) {
  HomeOverflow overflow;
  const auto bring_in = [&](const GridItem& item) { overflow += deliver_home(owner, item); };
  if (starter_loadout) {
    for (const GridItem& item : everything_of(carried)) bring_in(item);
  } else {
    // What reached the backpack or the slots at home while the gear was away
    // is not overwritten by the gear: it is brought in as well.
    std::vector<GridItem> arrived = owner.backpack.items;
    for (const auto& [slot, data] : owner.equipment) arrived.push_back(grid_item_of(data));
    owner.backpack = carried.backpack;
    owner.equipment = carried.equipment;
    for (const GridItem& item : arrived) bring_in(item);
    // The unlaunched pod comes along with the player.
    for (const GridItem& item : carried.pod.items) bring_in(item);
    ++owner.inventory_version;
  }
  owner.unstored += overflow;
}

ExitWatch::ExitWatch(std::vector<proto::ExtractionPointRecord> points) {
  for (proto::ExtractionPointRecord& point : points) {
    if (point.active) points_.push_back(std::move(point));
  }
}

std::optional<proto::InteractionFocusSnapshot> ExitWatch::watch(Vec2 at, float now) {
  const auto near =
      std::find_if(points_.begin(), points_.end(), [&](const proto::ExtractionPointRecord& point) {
        return std::hypot(point.position.x - at.x, point.position.y - at.y) <= kExitReach;
      });
  if (near == points_.end()) {
    since_.reset();
    return std::nullopt;
  }
  if (!since_ || now < *since_) since_ = now;
  proto::InteractionFocusSnapshot focus;
  focus.entity_id = near->entity_id;
  focus.position = near->position;
  focus.prompt = std::string(kExitPrompt);
  focus.value = std::min(1.0f, (now - *since_) / kExitSeconds);
  focus.kind = proto::InteractionKind::Interact6;
  due_ = due_ || now - *since_ >= kExitSeconds;
  return focus;
}

}  // namespace ferrow::tools::world
