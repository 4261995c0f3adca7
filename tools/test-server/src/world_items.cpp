/*
 * Moves, adds, counts and removes items in a player's grids, and sets up a new player's
 * belongings. Additions top up matching stacks first and then look for a free place. Operations
 * that can fail halfway work on copies of the grids and assign them back only on success, so a
 * refusal leaves the originals as they were. Stacks are found again by their anchor cell, since
 * pointers into a grid do not outlast a change to it. The functions that take a whole player state
 * also raise its inventory version when they change something.
 */
#include <algorithm>
#include <optional>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/tools/world/player_state.hpp"

namespace ferrow::tools::world {
namespace {

// Unknown kinds, and a definition that says 0, count as a stack of 1. add_to relies on this: with
// a stack size of 0 its loop would place empty parts and never finish.
std::uint32_t max_stack_of(const ItemKind& kind) {
  const ItemDef* def = item_def(kind);
  return def != nullptr ? std::max<std::uint32_t>(def->max_stack, 1) : 1;
}

// Matches only the stored corner, not the other cells the item covers, so callers pass an item's
// own x and y rather than a cell someone pointed at.
bool is_anchor(const GridItem& item, unsigned x, unsigned y) {
  return item.x == x && item.y == y;
}

// How many more of `item` the stack `onto` takes: a stack of its kind, grade
// and state, up to the kind's stack size.
std::uint32_t room_for(const GridItem& onto, const GridItem& item) {
  if (!(onto.kind == item.kind) || onto.grade != item.grade || !(onto.state == item.state)) return 0;
  const std::uint32_t stack = max_stack_of(item.kind);
  // With a stack size of 20, a stack of 15 has room for 5. One already above the size gives 0,
  // where the plain subtraction would wrap to a huge number.
  return onto.count < stack ? stack - onto.count : 0;
}

// Puts up to `count` of `item` onto the stacks of `grid` that take it, in
// their order, passing over the stack anchored at `skip` (the item's own, in
// its own grid); returns how many joined.
std::uint32_t top_up(InventoryGrid& grid, const GridItem& item, std::uint32_t count,
                     std::optional<GridCell> skip = std::nullopt) {
  std::uint32_t joined = 0;
  for (GridItem& onto : grid.items) {
    if (joined == count) break;
    // Without this a stack being stowed in its own grid could join itself.
    if (skip && is_anchor(onto, skip->x, skip->y)) continue;
    const std::uint32_t part = std::min(count - joined, room_for(onto, item));
    onto.count += part;
    joined += part;
  }
  return joined;
}

// Takes `count` off the stack anchored at (x, y); an emptied stack goes.
void take_off(InventoryGrid& grid, unsigned x, unsigned y, std::uint32_t count) {
  const auto at = std::find_if(grid.items.begin(), grid.items.end(),
                               [&](const GridItem& item) { return is_anchor(item, x, y); });
  if (at == grid.items.end()) return;
  // The minimum keeps the unsigned count from wrapping when more is asked than the stack holds.
  at->count -= std::min(count, at->count);
  if (at->count == 0) grid.items.erase(at);
}

// `asked` of `moving` (an item of `source`) dropped onto the stack `onto`:
// as many as it has room for join it, the rest stays where it was. Anything
// but a stack of its kind with room refuses the drop.
MoveResult join_onto(InventoryGrid& source, const GridItem& moving, GridItem& onto, std::uint32_t asked) {
  const std::uint32_t joined = std::min(asked, room_for(onto, moving));
  if (joined == 0) return {0, asked};
  // Both stacks may lie in the same grid, and take_off may erase the emptied one and shift the
  // others. The count is therefore added while `onto` still refers to the right stack, and neither
  // reference is read afterwards.
  onto.count += joined;
  take_off(source, moving.x, moving.y, joined);
  return {joined, asked - joined};
}

// `asked` of `moving` (an item of `source`) laid with `rotation` at the
// anchor `at` of `target`; in the same grid the cells it leaves are free for
// it. All or nothing.
MoveResult place_at(InventoryGrid& source, const GridItem& moving, InventoryGrid& target, GridCell at,
                    std::uint8_t rotation, std::uint32_t asked) {
  const bool same_grid = &source == &target;
  GridItem laid = moving;
  laid.count = asked;
  laid.rotation = static_cast<std::uint8_t>(rotation % 4);
  laid.x = at.x;
  laid.y = at.y;
  InventoryGrid source_trial = source;
  // Within one grid both names must mean the same copy, or the removal and the placing would not
  // see each other and one would be lost on assignment.
  InventoryGrid target_copy = same_grid ? InventoryGrid{} : target;
  InventoryGrid& target_trial = same_grid ? source_trial : target_copy;
  // Taking off first is what frees the cells. Only a whole stack frees them: moving 4 of 10 leaves
  // 6 at the old anchor, still covering its cells.
  take_off(source_trial, moving.x, moving.y, asked);
  // The shape is worked out after the rotation is set, so it fits the item as it will lie.
  const ItemShape shape = grid_item_shape(laid);
  if (!target_trial.place(std::move(laid), shape).ok()) return {0, asked};
  // `moving` refers into the old source, so it must not be read from here on.
  source = std::move(source_trial);
  if (!same_grid) target = std::move(target_copy);
  return {asked, 0};
}

// `asked` of `moving` (an item of `source`) put where `target` has room for
// it: onto the stacks there that take it, in their order, then what is left
// at the first free place (in its own grid a stack only tops up the others).
// What finds no room stays where it was.
MoveResult stow(InventoryGrid& source, const GridItem& moving, InventoryGrid& target, std::uint8_t rotation,
                std::uint32_t asked) {
  const bool same_grid = &source == &target;
  const GridItem stowed = moving;  // `moving` lies in the grid about to change
  InventoryGrid source_trial = source;
  InventoryGrid target_copy = same_grid ? InventoryGrid{} : target;
  InventoryGrid& target_trial = same_grid ? source_trial : target_copy;
  const std::optional<GridCell> own = same_grid ? std::optional<GridCell>{{stowed.x, stowed.y}} : std::nullopt;
  std::uint32_t left = asked - top_up(target_trial, stowed, asked, own);
  // Within its own grid the rest already has a place, so only another grid is searched for a free
  // one.
  if (left > 0 && !same_grid) {
    GridItem rest = stowed;
    rest.count = left;
    rest.rotation = static_cast<std::uint8_t>(rotation % 4);
    if (place_anywhere(target_trial, std::move(rest))) left = 0;
  }
  if (left == asked) return {0, asked};
  // The source loses exactly what the target gained. If 10 are asked, the stacks take 4 and no
  // place is free, then 4 leave the source and the result is 4 moved, 6 left.
  take_off(source_trial, stowed.x, stowed.y, asked - left);
  source = std::move(source_trial);
  if (!same_grid) target = std::move(target_copy);
  return {asked - left, left};
}

}  // namespace

// Weapons and armor start at their full condition; other kinds keep the default state. Since
// stacks join only on equal state, a worn weapon does not join a new one.
GridItem make_item(const ItemKind& kind, std::uint32_t count) {
  GridItem item;
  item.kind = kind;
  item.count = count;
  if (const WeaponStats* weapon = weapon_stats_of(kind.tag())) {
    WeaponState state;
    state.condition = weapon->max_condition;
    item.state = state;
  } else if (const ArmorStats* armor = armor_stats_of(kind.tag())) {
    ArmorItemState state;
    state.condition = armor->max_condition;
    item.state = state;
  }
  return item;
}

// Grade and state are ignored here, as in take_from, so the total is what take_from can remove.
std::uint32_t count_in(const InventoryGrid& grid, const ItemKind& kind) {
  std::uint32_t total = 0;
  for (const GridItem& item : grid.items) {
    if (item.kind == kind) total += item.count;
  }
  return total;
}

// The item is tried only in the rotation it comes with. The grid stays unchanged when there is no
// free place.
bool place_anywhere(InventoryGrid& grid, GridItem item) {
  const ItemShape shape = grid_item_shape(item);
  const std::optional<GridCell> at = grid.find_free_place(shape);
  if (!at) return false;
  item.x = at->x;
  item.y = at->y;
  return grid.place(std::move(item), shape).ok();
}

bool place_joining(InventoryGrid& grid, GridItem item) {
  InventoryGrid trial = grid;
  item.count -= top_up(trial, item, item.count);
  // An item that joined other stacks completely has a count of 0 and needs no place. Otherwise the
  // rest is laid as one stack; it is not split as in add_to.
  if (item.count > 0 && !place_anywhere(trial, std::move(item))) return false;
  grid = std::move(trial);
  return true;
}

bool add_to(InventoryGrid& grid, const ItemKind& kind, std::uint32_t count) {
  InventoryGrid trial = grid;
  const std::uint32_t stack = max_stack_of(kind);
  // With a stack size of 20 and a stack of 15 already there, adding 50 first joins 5, then lays
  // stacks of 20, 20 and 5. If one of them finds no place, the joined 5 are dropped with the copy
  // too.
  std::uint32_t left = count - top_up(trial, make_item(kind, count), count);
  while (left > 0) {
    const std::uint32_t part = std::min(stack, left);
    if (!place_anywhere(trial, make_item(kind, part))) return false;
    left -= part;
  }
  grid = std::move(trial);
  return true;
}

// Takes from the stacks in grid order and returns how many it got, which is less than `count` when
// the grid holds too few.
std::uint32_t take_from(InventoryGrid& grid, const ItemKind& kind, std::uint32_t count) {
  std::uint32_t taken = 0;
  for (GridItem& item : grid.items) {
    if (taken == count) break;
    if (!(item.kind == kind)) continue;
    const std::uint32_t part = std::min(item.count, count - taken);
    item.count -= part;
    taken += part;
  }
  // Emptied stacks are erased after the loop, because erasing inside it would upset the iteration.
  std::erase_if(grid.items, [](const GridItem& item) { return item.count == 0; });
  return taken;
}

GridItem* item_covering(InventoryGrid& grid, unsigned x, unsigned y) {
  const GridItem* found = grid.item_at(x, y);
  if (found == nullptr) return nullptr;
  // item_at gives a const pointer; finding the same element again yields one the caller may write
  // through. It is valid only until the grid's items change.
  const auto at = std::find_if(grid.items.begin(), grid.items.end(),
                               [&](const GridItem& item) { return &item == found; });
  return at == grid.items.end() ? nullptr : &*at;
}

MoveResult move_item(InventoryGrid& source, GridCell from, InventoryGrid& target, std::optional<GridCell> at,
                     std::uint8_t rotation, std::uint32_t count) {
  const GridItem* covering = item_covering(source, from.x, from.y);
  if (covering == nullptr) return {};
  // A count of 0 asks for the whole stack, and a larger count than the stack holds is cut down to
  // it.
  const std::uint32_t asked = count == 0 ? covering->count : std::min(count, covering->count);
  if (at) {
    GridItem* onto = item_covering(target, at->x, at->y);
    // A target cell under the moved item itself is not a join. It goes to place_at, so an item can
    // shift by one cell or turn where it lies.
    if (onto != nullptr && onto != covering) return join_onto(source, *covering, *onto, asked);
    return place_at(source, *covering, target, *at, rotation, asked);
  }
  return stow(source, *covering, target, rotation, asked);
}

Holdings holdings(const PlayerState& state, const ItemKind& kind) {
  Holdings held;
  held.backpack = count_in(state.backpack, kind);
  // Pages beyond the unlocked ones are left out, just as in spend, so the total is no more than
  // spend can reach.
  for (std::size_t page = 0; page < state.storage.size() && page < kUnlockedStoragePages; ++page) {
    held.storage += count_in(state.storage[page], kind);
  }
  return held;
}

bool spend(PlayerState& state, const ItemKind& kind, std::uint32_t count) {
  // Checking the total first makes the payment all or nothing, since the taking below works
  // directly on the real grids.
  if (holdings(state, kind).total() < count) return false;
  // The backpack pays first, then the pages in order: for a price of 10 with 4 in the backpack,
  // the pages supply 6.
  std::uint32_t left = count - take_from(state.backpack, kind, count);
  for (std::size_t page = 0; left > 0 && page < state.storage.size() && page < kUnlockedStoragePages;
       ++page) {
    left -= take_from(state.storage[page], kind, left);
  }
  ++state.inventory_version;
  return true;
}

bool receive(PlayerState& state, const ItemKind& kind, std::uint32_t count) {
  // Each grid takes the full count or none of it, so a count that would fit only when spread over
  // backpack and storage is refused.
  bool placed = add_to(state.backpack, kind, count);
  for (std::uint8_t page = 0; !placed && page < kUnlockedStoragePages; ++page) {
    if (InventoryGrid* grid = storage_page(state, page)) placed = add_to(*grid, kind, count);
  }
  if (placed) ++state.inventory_version;
  return placed;
}

bool receive(PlayerState& state, GridItem item) {
  // The item is passed as a copy, so it is still whole for the next grid when this one refuses.
  // Unlike the version taking a kind, this one keeps its grade and state.
  bool placed = place_joining(state.backpack, item);
  for (std::uint8_t page = 0; !placed && page < kUnlockedStoragePages; ++page) {
    if (InventoryGrid* grid = storage_page(state, page)) placed = place_joining(*grid, item);
  }
  if (placed) ++state.inventory_version;
  return placed;
}

// Tries the grids in the opposite order to receive: storage first, the backpack as a last resort.
bool store(PlayerState& state, GridItem item) {
  bool placed = false;
  for (std::uint8_t page = 0; !placed && page < kUnlockedStoragePages; ++page) {
    if (InventoryGrid* grid = storage_page(state, page)) placed = place_joining(*grid, item);
  }
  if (!placed) placed = place_joining(state.backpack, std::move(item));
  if (placed) ++state.inventory_version;
  return placed;
}

float grid_weight(const InventoryGrid& grid) {
  float total = 0.0f;
  for (const GridItem& item : grid.items) {
    // Kinds without a definition weigh nothing.
    if (const ItemDef* def = item_def(item.kind)) total += def->weight * static_cast<float>(item.count);
  }
  return total;
}

float carried_weight(const PlayerState& state) {
  float total = grid_weight(state.backpack);
  for (const auto& [slot, data] : state.equipment) {
    const ItemKind kind = std::visit([](const auto& held) { return held.item_kind; }, data);
    // Only consumable slots hold a count; any other equipped item weighs as one.
    const std::uint32_t count =
        std::holds_alternative<ConsumableSlotData>(data) ? std::get<ConsumableSlotData>(data).count : 1;
    if (const ItemDef* def = item_def(kind)) total += def->weight * static_cast<float>(count);
  }
  return total;
}

InventoryGrid* storage_page(PlayerState& state, std::uint8_t page) {
  // The vector may hold more pages than are unlocked, so both limits are checked. The pointer
  // refers into the state's own storage and ends with it.
  if (page >= kUnlockedStoragePages || page >= state.storage.size()) return nullptr;
  return &state.storage[page];
}

PlayerState new_player_state(std::uint64_t player_id, std::string display_name) {
  using Tag = ItemKindTag;
  PlayerState state;
  state.player_id = player_id;
  state.display_name = std::move(display_name);
  state.backpack.width = kBackpackWidth;
  state.backpack.height = kBackpackHeight;
  // Locked pages are created as well; storage_page is what keeps them out of reach.
  state.storage.assign(kStoragePages, InventoryGrid{{}, kStorageWidth, kStorageHeight});
  state.pod.width = kPodWidth;
  state.pod.height = kPodHeight;
  state.ground.width = kGroundWidth;
  state.ground.height = kGroundHeight;

  GridItem viper = make_item(Tag::WeaponViper, 1);
  // The condition is optional, so it is scaled only if make_item set one.
  if (auto* weapon = std::get_if<WeaponState>(&viper.state); weapon != nullptr && weapon->condition) {
    weapon->condition = *weapon->condition * 0.55f;  // worn: something to repair
  }
  (void)place_anywhere(state.backpack, viper);
  const std::pair<Tag, std::uint32_t> backpack[] = {
      {Tag::Scrap, 12},
      {Tag::Wire, 6},
      {Tag::Fastener, 6},
      {Tag::MedicalSupplies, 4},
      {Tag::FabricPadding, 2},
      {Tag::Chemicals, 3},
      {Tag::WeaponScrap, 6},
      {Tag::SalvageWireBundle, 2},
      {Tag::SalvageBrokenGears, 1},
      {Tag::ModReflexSight, 1},
      {Tag::BlueprintMediKit, 1},
      {Tag::Bandage, 2},
  };
  // Items take the first free place in turn, so the order of the list decides the layout.
  for (const auto& [kind, count] : backpack) (void)add_to(state.backpack, kind, count);
  const std::pair<Tag, std::uint32_t> stored[] = {
      {Tag::MetalPlate, 6},  {Tag::Polymer, 6},         {Tag::Propellant, 4},
      {Tag::Electronics, 3}, {Tag::MechanicalParts, 2}, {Tag::AmmoLightKinetic, 60},
  };
  for (const auto& [kind, count] : stored) (void)add_to(state.storage[0], kind, count);
  return state;
}

void fill_hideout(PlayerState& state) {
  const GridItem full_stack = make_item(ItemKindTag::Scrap, max_stack_of(ItemKindTag::Scrap));
  const auto fill = [&](InventoryGrid& grid) {
    // Ends because each stack placed uses up free cells. Existing scrap stacks are not topped up,
    // so a partly filled one can still take more scrap.
    while (place_anywhere(grid, full_stack)) {
    }
  };
  for (std::uint8_t page = 0; page < kUnlockedStoragePages; ++page) {
    if (InventoryGrid* grid = storage_page(state, page)) fill(*grid);
  }
  // Fills the ground only at its present height; lay_on_floor can still add rows below its limit.
  fill(state.ground);
  ++state.inventory_version;
}

}  // namespace ferrow::tools::world
