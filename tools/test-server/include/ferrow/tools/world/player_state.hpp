#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/vec2.hpp"

// What the loopback world keeps of one player for the run: the backpack, the
// hideout storage, what is worn, the cargo pod of the extraction pad, what
// lies on the hideout's floor, the recipes unlocked by scanning and the
// missions. Item operations keep every
// grid valid: an item is placed only where its turned shape fits.
namespace ferrow::tools::world {

inline constexpr std::uint8_t kBackpackWidth = 8;
inline constexpr std::uint8_t kBackpackHeight = 6;
inline constexpr std::uint8_t kStorageWidth = 10;
inline constexpr std::uint8_t kStorageHeight = 8;
inline constexpr std::uint8_t kStoragePages = 3;
inline constexpr std::uint8_t kUnlockedStoragePages = 2;
inline constexpr std::uint8_t kPodWidth = 4;
inline constexpr std::uint8_t kPodHeight = 4;
inline constexpr float kPodWeightLimit = 25.0f;
// The ground where the player stands, as the inventory's GROUND pane shows it.
inline constexpr std::uint8_t kGroundWidth = 7;
inline constexpr std::uint8_t kGroundHeight = 12;
inline constexpr float kMaxCarryWeight = 50.0f;

// A mission the player accepted: how far its one objective has come.
struct ActiveMission {
  proto::MissionId id = proto::MissionId::IntroAliveWithoutValue;
  std::uint32_t progress = 0;
};

// A raid the player went into and has not ended by extraction or death:
// what the player carries there is at stake until then.
struct RaidAtStake {
  std::uint64_t instance_id = 0;
  std::size_t items = 0;  // the items the player carries there
  friend bool operator==(const RaidAtStake&, const RaidAtStake&) = default;
};

// What the world brought home that found no room in storage, in items (each
// of a stack counted): laid on the hideout's floor, or, with the floor at its
// largest, lost.
struct HomeOverflow {
  std::uint32_t floor = 0;
  std::uint32_t lost = 0;
  [[nodiscard]] bool any() const { return floor > 0 || lost > 0; }
  HomeOverflow& operator+=(const HomeOverflow& more) {
    floor += more.floor;
    lost += more.lost;
    return *this;
  }
  friend bool operator==(const HomeOverflow&, const HomeOverflow&) = default;
};

struct PlayerState {
  std::uint64_t player_id = 0;
  std::string display_name;
  InventoryGrid backpack;
  std::vector<InventoryGrid> storage;  // pages; the first kUnlockedStoragePages are usable
  EquipmentTable equipment;
  InventoryGrid pod;
  // What the player dropped: it lies there until picked up again.
  InventoryGrid ground;
  // The tile of the hideout's floor it was put down on; none before the
  // hideout has shown it.
  std::optional<Vec2> ground_at;
  std::set<std::uint32_t> scanned_recipes;
  std::vector<ActiveMission> missions;
  std::vector<proto::MissionId> completed_missions;
  // The mission the player last chose to track (the second value of the
  // client's settings pair), kept across instances: a client's settings
  // start afresh on every new link.
  std::optional<proto::MissionId> tracked_mission;
  // Raised on every change of the backpack, storage or equipment.
  std::uint32_t inventory_version = 1;
  // The raid the player is in, until it ends; one the player left first,
  // until the next hideout says so.
  std::optional<RaidAtStake> raid_at_stake;
  std::optional<RaidAtStake> raid_left;
  // What extractions brought home past a full storage, until the next
  // hideout says so.
  HomeOverflow unstored;
};

// A new player's state: a backpack and a storage page of materials, salvage,
// a worn-out weapon, a mod and a blueprint, so that every station has work.
[[nodiscard]] PlayerState new_player_state(std::uint64_t player_id, std::string display_name);

// Fills every free place of the usable storage pages and of the hideout's
// floor with full stacks of scrap, which nothing joins: a hideout with no room
// left, where whatever comes home lies on a floor that grows for it.
void fill_hideout(PlayerState& state);

// A grid item of `count` of `kind` as a fresh one lies in a grid: weapons and
// armour in full condition.
[[nodiscard]] GridItem make_item(const ItemKind& kind, std::uint32_t count);

// How many of `kind` lie in the grid.
[[nodiscard]] std::uint32_t count_in(const InventoryGrid& grid, const ItemKind& kind);

// Adds `count` of `kind`, fresh (see make_item), first onto the stacks that
// take it (its kind, grade and state) up to their stack size, then in free
// places; all or nothing: false leaves the grid unchanged.
bool add_to(InventoryGrid& grid, const ItemKind& kind, std::uint32_t count);

// Places `item` (its own rotation) at its first free place; false when none.
bool place_anywhere(InventoryGrid& grid, GridItem item);
// Puts `item` onto the stacks of `grid` of its kind, grade and state that
// have room, in their order, then what is left at the first free place. All
// or nothing: without a place for the rest the grid stays as it was.
bool place_joining(InventoryGrid& grid, GridItem item);

// Takes up to `count` of `kind` out of the grid, emptied stacks removed;
// returns how many were taken.
std::uint32_t take_from(InventoryGrid& grid, const ItemKind& kind, std::uint32_t count);

// The item whose footprint covers (x, y), or null.
[[nodiscard]] GridItem* item_covering(InventoryGrid& grid, unsigned x, unsigned y);

// What a move did: how many it moved, and how many of those asked for stayed
// where they were.
struct MoveResult {
  std::uint32_t moved = 0;
  std::uint32_t left = 0;
};

// Moves `count` (all when 0 or more than the stack) of the item covering
// `from` in `source` to `target`. Dropped at `at` (the anchor) with
// `rotation`: onto a stack of its kind, grade and state there, as many join
// it as it has room for; onto a free place, all of them lie there. Without
// `at` (a quick move): they top up the stacks of `target` that take them,
// then what is left lies at the first free place; within one grid a stack
// only tops up the others. The same grid may be both. What finds no room
// stays where it was; nothing moved (both grids unchanged) when nothing lies
// at `from` or nothing fits.
MoveResult move_item(InventoryGrid& source, GridCell from, InventoryGrid& target, std::optional<GridCell> at,
                     std::uint8_t rotation, std::uint32_t count);

// How many of `kind` the player has in the backpack and in usable storage.
struct Holdings {
  std::uint32_t backpack = 0;
  std::uint32_t storage = 0;
  [[nodiscard]] std::uint32_t total() const { return backpack + storage; }
};
[[nodiscard]] Holdings holdings(const PlayerState& state, const ItemKind& kind);

// Takes `count` of `kind`, the backpack first, then storage; all or nothing.
bool spend(PlayerState& state, const ItemKind& kind, std::uint32_t count);

// Adds items into the backpack, else into the first usable storage page
// that takes them (onto the stacks of their kind with room first, the rest
// at a free place); false when nothing takes them.
bool receive(PlayerState& state, const ItemKind& kind, std::uint32_t count);
bool receive(PlayerState& state, GridItem item);

// Adds into usable storage first, then the backpack, as `receive` does.
bool store(PlayerState& state, GridItem item);

// The weight of the backpack's items and of the worn items, in kilograms.
[[nodiscard]] float carried_weight(const PlayerState& state);
[[nodiscard]] float grid_weight(const InventoryGrid& grid);

// --- what is worn ---

// Whether `slot` takes items of `kind`: weapons the two weapon slots, armour
// the armour slot, medical items and throwables the quick slots.
[[nodiscard]] bool slot_accepts(const EquipmentSlot& slot, const ItemKind& kind);
// A grid item as a slot holds it (conditions become fractions), and back.
[[nodiscard]] SlotData slot_data_of(const GridItem& item);
[[nodiscard]] GridItem grid_item_of(const SlotData& data);
// Puts the item covering `cell` of `from` (the backpack, or a page beside
// it) into `slot`; what the slot held goes to the first free place of the
// backpack, never into a page. All or nothing, but for a stack put into a
// slot that holds its kind: it joins the slot's stack up to the kind's
// stack size, and the rest stays in `from`.
bool equip_from(PlayerState& state, InventoryGrid& from, GridCell cell, const EquipmentSlot& slot);
// Whether equipping the item covering `cell` of `from` into `slot` would
// move what the slot holds into the backpack: the move that finds no room
// there is refused.
[[nodiscard]] bool equip_displaces(const PlayerState& state, const InventoryGrid& from, GridCell cell,
                                   const EquipmentSlot& slot);
// Whether `slot` holds a stack of `kind` (which a stack of that kind tops up).
[[nodiscard]] bool slot_holds_stack_of(const PlayerState& state, const EquipmentSlot& slot, const ItemKind& kind);
// Puts what `slot` holds into `to`, onto the stacks of its kind with room
// first, the rest at the first free place. All or nothing.
bool unequip_to(PlayerState& state, const EquipmentSlot& slot, InventoryGrid& to);
// Moves or swaps the items of two slots when each fits the other's slot.
bool move_equipped(PlayerState& state, const EquipmentSlot& from, const EquipmentSlot& to);
// The kind worn in the primary weapon slot.
[[nodiscard]] std::optional<ItemKind> equipped_weapon(const PlayerState& state);

// The grid of a container page when it is usable, else null.
[[nodiscard]] InventoryGrid* storage_page(PlayerState& state, std::uint8_t page);

}  // namespace ferrow::tools::world
