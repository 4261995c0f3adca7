// The loopback world's hideout as one connection serves it: requests change
// the player's state only as far as they may, and every answer is the menu's
// new state or a result the screens read.
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/world_draw_tables.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/movement.hpp"
#include "ferrow/tools/world/hideout_map.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/raid_rules.hpp"
#include "ferrow/tools/world/stations.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::tools::world::world_stations_test {
namespace {

namespace msg = proto::client_msg;
namespace target = proto::menu_target;
using Tag = ItemKindTag;

// The craft test below checks this recipe's exact cost and yield: two medical supplies, one fabric
// padding and one fastener give three bandages. A change to the recipe has to be made in that test
// too.
constexpr std::uint32_t kBandageRecipe = 40;
// A new player carries this recipe's blueprint unscanned, so crafting it is refused until
// ScanBlueprint puts the id into scanned_recipes.
constexpr std::uint32_t kMediKitRecipe = 48;
constexpr std::uint64_t kBench = 102;
constexpr std::uint64_t kStorageCrate = 105;
constexpr std::uint64_t kPad = 107;

// Copies the messages of type T in the order they were sent. The copies let a test pass the outbox
// as a temporary, as in all_of<...>(handle(...)), and still read the results afterwards.
template <class T>
std::vector<T> all_of(const Outbox& out) {
  std::vector<T> found;
  for (const proto::ServerMessage& message : out) {
    if (const auto* one = std::get_if<T>(&message)) found.push_back(*one);
  }
  return found;
}

// Keeps overwriting its find, so when one request sends several updates the latest state of this
// type wins; menus of other types are passed over. The pointer leads into `out` and is null if
// there was no such menu. It dies with the outbox, or when the outbox is assigned anew.
template <class State>
const State* last_menu(const Outbox& out) {
  const State* found = nullptr;
  for (const proto::ServerMessage& message : out) {
    if (const auto* menu = std::get_if<proto::server_msg::MenuStateUpdated>(&message)) {
      if (const auto* state = std::get_if<State>(&menu->state)) found = state;
    }
  }
  return found;
}

// Counts across the places that holdings() adds up, so a test can check a cost without knowing
// where the materials were taken from.
std::uint32_t total(const PlayerState& state, ItemKindTag kind) {
  return holdings(state, kind).total();
}

// Counts storage alone, for tests where it matters that an item arrived there and not in the
// backpack.
std::uint32_t stored(const PlayerState& state, ItemKindTag kind) {
  return holdings(state, kind).storage;
}

// The counts of the grid's stacks, in the grid's order.
std::vector<std::uint32_t> stack_counts(const InventoryGrid& grid) {
  std::vector<std::uint32_t> counts;
  for (const GridItem& item : grid.items) counts.push_back(item.count);
  return counts;
}

// Gives the first stack of the kind, or null. The pointer leads into the grid's item list, so a
// request that changes the grid can leave it dangling: copy the cell or count out first and search
// again afterwards.
const GridItem* find(const InventoryGrid& grid, ItemKindTag kind) {
  const auto at = std::find_if(grid.items.begin(), grid.items.end(),
                               [&](const GridItem& item) { return item.kind == ItemKind(kind); });
  return at == grid.items.end() ? nullptr : &*at;
}

// Each test starts with a fresh new player and a fresh desk. The desk lives through the whole
// test, so a menu opened by one handle() call is still open for the next, while each call returns
// its own outbox with the answers to that one message.
class WorldStations : public ::testing::Test {
 protected:
  Outbox handle(const proto::ClientMessage& message) {
    Outbox out;
    desk_.handle(state_, message, out);
    return out;
  }

  PlayerState state_ = new_player_state(1001, "Ann");
  // False makes this a hideout's desk; a raid's desk is built with true and treats the pad
  // differently.
  StationDesk desk_{false};
};

TEST_F(WorldStations, ACraftSpendsItsMaterialsAndDeliversIntoStorage) {
  (void)handle(msg::OpenMenu{target::CraftingBench{kBench}});
  // Taken after the menu is opened, so the differences below come from the craft alone.
  const PlayerState before = state_;
  const Outbox out = handle(msg::CraftRecipe{kBandageRecipe});

  const auto results = all_of<proto::server_msg::CraftingResult>(out);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].success);
  EXPECT_EQ(total(state_, Tag::MedicalSupplies), total(before, Tag::MedicalSupplies) - 2);
  EXPECT_EQ(total(state_, Tag::FabricPadding), total(before, Tag::FabricPadding) - 1);
  EXPECT_EQ(total(state_, Tag::Fastener), total(before, Tag::Fastener) - 1);
  EXPECT_EQ(stored(state_, Tag::Bandage), stored(before, Tag::Bandage) + 3);
  // The bench's open tab shows the new counts.
  const auto* fabrication = last_menu<proto::menu_state::Fabrication>(out);
  ASSERT_NE(fabrication, nullptr);
  const auto bandage =
      std::find_if(fabrication->recipes.begin(), fabrication->recipes.end(),
                   [](const proto::RecipeSnapshot& r) { return r.recipe_id == kBandageRecipe; });
  ASSERT_NE(bandage, fabrication->recipes.end());
  // The number shown beside a material is what the backpack holds, without what lies in storage.
  // The check relies on medical supplies being the recipe's first material.
  EXPECT_EQ(bandage->materials[0].in_inventory, holdings(state_, Tag::MedicalSupplies).backpack);
}

TEST_F(WorldStations, RefusedCraftsChangeNothing) {
  // Without its blueprint scanned, and without the materials.
  for (const std::uint32_t recipe : {kMediKitRecipe, 201u}) {
    const PlayerState before = state_;
    const Outbox out = handle(msg::CraftRecipe{recipe});
    const auto results = all_of<proto::server_msg::CraftingResult>(out);
    ASSERT_EQ(results.size(), 1u) << recipe;
    EXPECT_FALSE(results[0].success) << recipe;
    // A refusal carries a text for the player, besides success being false.
    EXPECT_TRUE(results[0].message.has_value()) << recipe;
    EXPECT_EQ(state_.backpack, before.backpack) << recipe;
    EXPECT_EQ(state_.storage, before.storage) << recipe;
  }
}

TEST_F(WorldStations, ScanningABlueprintUnlocksItsRecipe) {
  const GridItem* blueprint = find(state_.backpack, Tag::BlueprintMediKit);
  ASSERT_NE(blueprint, nullptr);
  (void)handle(msg::OpenMenu{target::CraftingBench{kBench}});
  // Tab 1 of the bench is the one answered with a BlueprintScan state.
  Outbox out = handle(msg::SelectBenchTab{proto::BoundedIndex<4>(1)});
  const auto* scan = last_menu<proto::menu_state::BlueprintScan>(out);
  ASSERT_NE(scan, nullptr);
  const auto& entries = std::get<proto::blueprint_scan::Blueprints>(scan->value).value;
  // With a single entry, index 0 is the same blueprint before and after the scan.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].scanned);

  // The request names the blueprint by its backpack cell, not by its kind.
  out = handle(msg::ScanBlueprint{blueprint->x, blueprint->y});
  EXPECT_TRUE(state_.scanned_recipes.contains(kMediKitRecipe));
  // Assigning `out` destroyed the messages the old `scan` pointed into, so the menu has to be
  // looked up again.
  scan = last_menu<proto::menu_state::BlueprintScan>(out);
  ASSERT_NE(scan, nullptr);
  EXPECT_TRUE(std::get<proto::blueprint_scan::Blueprints>(scan->value).value[0].scanned);
}

TEST_F(WorldStations, RecyclingTakesOneItemAndGivesWhatItReports) {
  (void)handle(msg::OpenMenu{target::Recycler{103}});
  const GridItem* bundle = find(state_.backpack, Tag::SalvageWireBundle);
  ASSERT_NE(bundle, nullptr);
  // Copied now because the salvage changes the stack `bundle` points to. It is compared with a
  // total further down, which works as long as this stack holds all the bundles the new player
  // owns.
  const std::uint32_t bundles = bundle->count;
  const PlayerState before = state_;
  const Outbox out = handle(msg::SalvageItem{bundle->x, bundle->y});

  const auto results = all_of<proto::server_msg::RecycleResult>(out);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].success);
  EXPECT_EQ(total(state_, Tag::SalvageWireBundle), bundles - 1);
  ASSERT_FALSE(results[0].yields.empty());
  // Each reported yield is compared with the whole gain of its kind, so the check needs every kind
  // to be listed once. Two entries of 1 for the same kind would show a gain of 2 and fail both
  // times.
  for (const ItemCount& gained : results[0].yields) {
    EXPECT_EQ(holdings(state_, gained.kind).total(), holdings(before, gained.kind).total() + gained.count);
  }
  EXPECT_NE(last_menu<proto::menu_state::Recycler>(out), nullptr);
}

TEST_F(WorldStations, AMissionIsTurnedInOnlyOnceItsObjectiveIsMet) {
  (void)handle(msg::OpenMenu{target::MissionsTerminal{}});
  (void)handle(msg::AcceptMission{proto::MissionId::HeavySalvage});
  // The mission is accepted but nothing has been salvaged yet, so turning it in must complete
  // nothing.
  const Outbox early = handle(msg::TurnInMission{proto::MissionId::HeavySalvage});
  EXPECT_TRUE(all_of<proto::server_msg::MissionCompleted>(early).empty());

  const GridItem* bundle = find(state_.backpack, Tag::SalvageWireBundle);
  ASSERT_NE(bundle, nullptr);
  const Outbox salvaged = handle(msg::SalvageItem{bundle->x, bundle->y});
  // One salvaged bundle is enough to meet the objective, and the step is reported in the answer to
  // the salvage itself.
  EXPECT_EQ(all_of<proto::server_msg::MissionStepCompleted>(salvaged).size(), 1u);

  // Counted after the salvage, so that any fasteners the bundle gave are left out and the 4 below
  // are the mission's reward alone.
  const std::uint32_t fasteners = total(state_, Tag::Fastener);
  const Outbox done = handle(msg::TurnInMission{proto::MissionId::HeavySalvage});
  ASSERT_EQ(all_of<proto::server_msg::MissionCompleted>(done).size(), 1u);
  EXPECT_EQ(total(state_, Tag::Fastener), fasteners + 4);
  const auto* missions = last_menu<proto::menu_state::Missions>(done);
  ASSERT_NE(missions, nullptr);
  // A mission turned in moves from the active list to the completed one; it must not show in both.
  EXPECT_TRUE(missions->active.empty());
  ASSERT_EQ(missions->completed.size(), 1u);
  EXPECT_EQ(missions->completed[0].mission_id, proto::MissionId::HeavySalvage);
}

// A player joining an instance hears of every mission under way, the
// tracked one first; a settings pair that names no mission (a new link's)
// keeps the choice made before.
TEST(WorldMissions, AJoinTellsTheMissionsUnderWayTheTrackedOneFirst) {
  using proto::MissionId;
  struct Case {
    const char* name;
    std::vector<std::optional<MissionId>> pairs;  // the settings pairs' tracked values, in order
    std::vector<MissionId> told;
  };
  // Both missions are accepted in every case, the scrap sweep first, and that order is expected
  // when nothing is tracked. In the fourth case the first pair tracks HeavySalvage and the second
  // names none, so HeavySalvage is still told first. CullTheYard is not accepted here, so tracking
  // it moves nothing to the front.
  const std::vector<Case> cases = {
      {"nothing tracked", {}, {MissionId::AbandonedScrapSweep, MissionId::HeavySalvage}},
      {"the second tracked",
       {MissionId::HeavySalvage},
       {MissionId::HeavySalvage, MissionId::AbandonedScrapSweep}},
      {"the first tracked",
       {MissionId::AbandonedScrapSweep},
       {MissionId::AbandonedScrapSweep, MissionId::HeavySalvage}},
      {"a pair without one after it",
       {MissionId::HeavySalvage, std::nullopt},
       {MissionId::HeavySalvage, MissionId::AbandonedScrapSweep}},
      {"one not under way",
       {MissionId::CullTheYard},
       {MissionId::AbandonedScrapSweep, MissionId::HeavySalvage}},
  };
  for (const Case& c : cases) {
    PlayerState state = new_player_state(1001, "Ann");
    Outbox accepted;
    ASSERT_TRUE(accept_mission(state, MissionId::AbandonedScrapSweep, accepted));
    ASSERT_TRUE(accept_mission(state, MissionId::HeavySalvage, accepted));
    for (const std::optional<MissionId>& tracked : c.pairs) {
      msg::UpdateSettings pair;
      // The tracked mission travels as a plain index in the pair's extra field. For an empty entry
      // the field stays as it was built, which stands for a pair that names no mission.
      if (tracked) pair.extra = proto::BoundedIndex<13>(static_cast<std::uint32_t>(*tracked));
      note_tracked_mission(state, pair);
    }
    std::vector<MissionId> told;
    for (const auto& update : all_of<proto::server_msg::MissionUpdate>(missions_on_join(state))) {
      told.push_back(update.mission_id);
      EXPECT_EQ(update.objectives.size(), 1u) << c.name;
    }
    EXPECT_EQ(told, c.told) << c.name;
  }
}

TEST_F(WorldStations, RepairingCostsMaterialsAndRestoresTheWeapon) {
  const GridItem* viper = find(state_.backpack, Tag::WeaponViper);
  ASSERT_NE(viper, nullptr);
  // Holds the cell by value, so it stays usable once the repair has changed the item behind
  // `viper`.
  const proto::ItemLocation at = proto::item_location::Grid{viper->x, viper->y};
  // A new player's Viper starts worn, which the non-empty cost below confirms. The same fraction
  // serves for the second player at the end, since both start from new_player_state.
  const float worn = *condition_fraction(*viper);
  // The cost is worked out from the wear before the repair; asking after it would price a weapon
  // in full condition.
  const std::vector<ItemCount> cost = repair_cost(ItemKind(Tag::WeaponViper), worn);
  ASSERT_FALSE(cost.empty());
  const PlayerState before = state_;
  (void)handle(msg::RepairItem{at});
  EXPECT_FLOAT_EQ(*condition_fraction(*find(state_.backpack, Tag::WeaponViper)), 1.0f);
  for (const ItemCount& part : cost) {
    EXPECT_EQ(holdings(state_, part.kind).total(), holdings(before, part.kind).total() - part.count);
  }

  // A worn weapon without the materials stays worn.
  PlayerState poor = new_player_state(1002, "Bo");
  (void)take_from(poor.backpack, Tag::WeaponScrap, 100);
  // This player gets a desk of their own, apart from the fixture's desk, which serves state_.
  StationDesk desk(false);
  Outbox out;
  const GridItem* their_viper = find(poor.backpack, Tag::WeaponViper);
  desk.handle(poor, msg::RepairItem{proto::item_location::Grid{their_viper->x, their_viper->y}}, out);
  // The weapon must keep the exact wear it had: being short of a material gives no partial repair.
  EXPECT_FLOAT_EQ(*condition_fraction(*find(poor.backpack, Tag::WeaponViper)), worn);
}

TEST_F(WorldStations, StorageMovesNeedTheStorageOpen) {
  const GridItem* scrap = find(state_.backpack, Tag::Scrap);
  ASSERT_NE(scrap, nullptr);
  // Asks for 5 scrap to go to page 0 and leaves the target cell open. The message is sent twice
  // below; that works because the first, refused move leaves the scrap in the cell named here.
  const msg::CargoMoveA store{proto::GridCell{scrap->x, scrap->y}, 5, 0, std::nullopt,
                              proto::BoundedIndex<4>(0)};
  (void)handle(store);
  // No menu has been opened yet, so the desk must not move anything.
  EXPECT_EQ(stored(state_, Tag::Scrap), 0u);

  (void)handle(msg::OpenMenu{target::Container{kStorageCrate, kStorageCrate}});
  const Outbox out = handle(store);
  EXPECT_EQ(stored(state_, Tag::Scrap), 5u);
  // The new player starts with 12 scrap: 5 moved, 7 left.
  EXPECT_EQ(holdings(state_, Tag::Scrap).backpack, 7u);
  const auto* storage = last_menu<proto::menu_state::Container>(out);
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(storage->pages[0], state_.storage[0]);
}

TEST_F(WorldStations, TheDropPodLaunchesToTheChosenRegion) {
  (void)handle(msg::RequestStarterLoadout{});
  // Asking for the starter loadout does not launch anything by itself; that takes the drop request
  // below.
  EXPECT_FALSE(desk_.take_launch());
  msg::InitiatePartyDrop drop;
  drop.map_template = MapTemplate::AbandonedSettlement;
  drop.use_starter_loadout = 1;
  drop.drop_target = proto::drop_target::Region{proto::RegionId{kDepotRegion}};
  (void)handle(drop);
  // Taking the launch also clears it, so whoever polls the desk acts on it once. The second call
  // at the end must find nothing.
  const std::optional<LaunchRequest> launch = desk_.take_launch();
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->map, MapTemplate::AbandonedSettlement);
  EXPECT_TRUE(launch->starter_loadout);
  EXPECT_EQ(launch->region, kDepotRegion);
  EXPECT_FALSE(desk_.take_launch());
}

TEST_F(WorldStations, ACustomLoadoutNeedsAWeaponEquipped) {
  // Empties the slot whatever a new player starts with; erasing an absent key does nothing.
  state_.equipment.erase(EquipmentSlot::weapon_primary());
  const std::vector<proto::server_msg::CustomLoadoutFailed> refused =
      all_of<proto::server_msg::CustomLoadoutFailed>(handle(msg::RequestCustomLoadout{}));
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].value, "Equip a weapon first");
}

TEST_F(WorldStations, ThePadOpensItsMenuAndExtractsOnlyInARaid) {
  // The interaction's flag decides what using the pad means: the secondary use opens its menu,
  // while a plain use with 0 asks to extract.
  const Outbox opened = handle(msg::Interact{kPad, kUsePadSecondary});
  EXPECT_NE(last_menu<proto::menu_state::ExtractionPad>(opened), nullptr);
  (void)handle(msg::Interact{kPad, 0});
  // A plain use of the hideout's pad leaves no extraction to take, as there is no raid to leave.
  EXPECT_FALSE(desk_.take_extraction());

  // The same plain use on a raid's desk does ask for the extraction, with no menu opened first.
  StationDesk raid(true);
  PlayerState carried = new_player_state(1001, "Ann");
  Outbox out;
  raid.handle(carried, msg::Interact{900, 0}, out);
  EXPECT_TRUE(raid.take_extraction());
}

TEST_F(WorldStations, AHackOpensTheVaultAfterItsTime) {
  (void)handle(msg::OpenMenu{target::HackTerminal{106}});
  const Outbox started = handle(msg::StartHack{106});
  const auto* hacking = last_menu<proto::menu_state::HackTerminal>(started);
  ASSERT_NE(hacking, nullptr);
  EXPECT_TRUE(hacking->door_locked);
  EXPECT_TRUE(hacking->hack_in_progress);
  // No time passes while a request is handled, so the whole hack time is still left.
  EXPECT_EQ(desk_.hack_left(), kHackSeconds);
  Outbox out;
  // Only tick() moves the hack forward. It gets the seconds passed since the last call, not a
  // clock time.
  desk_.tick(state_, kHackSeconds / 2.0f, out);
  EXPECT_FALSE(desk_.vault_open());
  // Exact equality is fine here because halving a float loses no precision.
  EXPECT_EQ(desk_.hack_left(), kHackSeconds / 2.0f) << "the time the hack's progress bar shows";
  // Half the time is left and a full one passes, so the hack overshoots its end. It must finish
  // once and leave hack_left empty, not negative.
  desk_.tick(state_, kHackSeconds, out);
  EXPECT_TRUE(desk_.vault_open());
  EXPECT_FALSE(desk_.hack_left().has_value());
  // The unlocked door is announced by the tick, without the player sending a request, so an open
  // terminal menu updates by itself.
  const auto* open = last_menu<proto::menu_state::HackTerminal>(out);
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(open->door_locked);
}

TEST(WorldItems, AddingIsAllOrNothingAndStacksUpToTheStackSize) {
  // Two cells in one row, so this grid has room for two stacks of scrap at most.
  InventoryGrid grid{{}, 2, 1};
  const std::uint32_t stack = item_def(ItemKind(Tag::Scrap))->max_stack;
  ASSERT_TRUE(add_to(grid, Tag::Scrap, stack + 1));
  ASSERT_EQ(grid.items.size(), 2u);
  EXPECT_EQ(grid.items[0].count, stack);
  EXPECT_EQ(grid.items[1].count, 1u);
  // Full: two more stacks do not fit, and nothing changes.
  const InventoryGrid before = grid;
  // The second stack has room for stack - 1 more, which leaves stack + 1 with no cell. Even the
  // part that would fit must not be added, or a failed call would still change the grid.
  EXPECT_FALSE(add_to(grid, Tag::Scrap, 2 * stack));
  EXPECT_EQ(grid, before);
}

TEST(WorldItems, MovingPartOfAStackSplitsItAndAnOccupiedTargetRefuses) {
  InventoryGrid source{{}, 4, 1};
  InventoryGrid target{{}, 4, 1};
  ASSERT_TRUE(add_to(source, Tag::Wire, 6));
  ASSERT_TRUE(add_to(target, Tag::Scrap, 1));
  // The last argument is the count to move: 2 of the 6 wires go to the free cell beside the scrap
  // and 4 stay.
  ASSERT_EQ(move_item(source, {0, 0}, target, GridCell{1, 0}, 0, 2).moved, 2u);
  EXPECT_EQ(count_in(source, Tag::Wire), 4u);
  EXPECT_EQ(count_in(target, Tag::Wire), 2u);

  const InventoryGrid source_before = source;
  const InventoryGrid target_before = target;
  // A count of 0 means the whole stack. Cell 0 holds scrap, and wire does not join another kind or
  // swap with it.
  EXPECT_EQ(move_item(source, {0, 0}, target, GridCell{0, 0}, 0, 0).moved, 0u);
  EXPECT_EQ(source, source_before);
  EXPECT_EQ(target, target_before);
}

// Bandages stack to 5. A drop onto a stack of its kind joins it as far as it
// has room, the rest staying where it was; a quick move tops up the stacks
// with room first, then takes a free place.
TEST(WorldItems, AStackMovedOntoOneOfItsKindJoinsItUpToTheStackSizeAndTheRestStays) {
  // The numbers in the table below are worked out for stacks of 5; if the stack size changes, this
  // fails first and tells why.
  ASSERT_EQ(item_def(ItemKind(Tag::Bandage))->max_stack, 5u);
  struct Stack {
    std::uint8_t x;
    std::uint32_t count;
    std::optional<ItemGrade> grade = std::nullopt;
  };
  struct Case {
    const char* name;
    std::uint8_t target_width;
    std::vector<Stack> source;
    std::vector<Stack> target;
    std::optional<std::uint8_t> at;  // none: a quick move
    std::uint32_t count;             // 0: the whole stack
    std::vector<Stack> source_after;
    std::vector<Stack> target_after;
    // What moved and what did not, out of the amount asked for. Moving 2 out of a stack of 4 gives
    // {2, 0}, although 2 bandages remain in the source.
    MoveResult result;
  };
  // A drop touches just the cell it names: 3 dropped onto 4 moves 1 and leaves 2, even with free
  // cells beside it. A quick move goes on: 3 onto the 4 in column 1 tops that up to 5 and puts the
  // other 2 in column 0. New stacks are listed after the old ones, even when their column is
  // lower.
  const std::vector<Case> cases = {
      {"dropped onto a stack with room", 3, {{0, 2}}, {{1, 3}}, 1, 0, {}, {{1, 5}}, {2, 0}},
      {"dropped onto a stack with less room", 3, {{0, 3}}, {{1, 4}}, 1, 0, {{0, 2}}, {{1, 5}}, {1, 2}},
      {"part of a stack dropped onto one", 3, {{0, 4}}, {{1, 1}}, 1, 2, {{0, 2}}, {{1, 3}}, {2, 0}},
      {"dropped onto a full stack", 3, {{0, 2}}, {{1, 5}}, 1, 0, {{0, 2}}, {{1, 5}}, {0, 2}},
      {"dropped onto a stack of another grade",
       3,
       {{0, 2}},
       {{1, 1, ItemGrade::Pristine}},
       1,
       0,
       {{0, 2}},
       {{1, 1, ItemGrade::Pristine}},
       {0, 2}},
      {"dropped beside a stack", 3, {{0, 2}}, {{1, 3}}, 2, 0, {}, {{1, 3}, {2, 2}}, {2, 0}},
      {"quick: the stacks with room first",
       3,
       {{0, 3}},
       {{0, 4}, {2, 3}},
       std::nullopt,
       0,
       {},
       {{0, 5}, {2, 5}},
       {3, 0}},
      {"quick: the rest at a free place",
       3,
       {{0, 3}},
       {{1, 4}},
       std::nullopt,
       0,
       {},
       {{1, 5}, {0, 2}},
       {3, 0}},
      {"quick: past a full stack and one of another grade",
       3,
       {{0, 2}},
       {{0, 5}, {1, 1, ItemGrade::Pristine}},
       std::nullopt,
       0,
       {},
       {{0, 5}, {1, 1, ItemGrade::Pristine}, {2, 2}},
       {2, 0}},
      {"quick: no free place keeps the rest",
       1,
       {{0, 3}},
       {{0, 4}},
       std::nullopt,
       0,
       {{0, 2}},
       {{0, 5}},
       {1, 2}},
      {"quick: no room at all", 1, {{0, 3}}, {{0, 5}}, std::nullopt, 0, {{0, 3}}, {{0, 5}}, {0, 3}},
  };
  // Puts each stack in its exact column, so that a case can leave gaps; place_anywhere would
  // choose the cells itself. The check inside is an EXPECT because a failing ASSERT returns
  // without a value, which a lambda returning a grid cannot do.
  const auto grid_of = [](std::uint8_t width, const std::vector<Stack>& stacks) {
    InventoryGrid grid{{}, width, 1};
    for (const Stack& stack : stacks) {
      GridItem item = make_item(Tag::Bandage, stack.count);
      item.x = stack.x;
      item.grade = stack.grade;
      EXPECT_TRUE(grid.place(item, grid_item_shape(item)).ok());
    }
    return grid;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InventoryGrid source = grid_of(3, c.source);
    InventoryGrid target = grid_of(c.target_width, c.target);
    std::optional<GridCell> at;
    if (c.at) at = GridCell{*c.at, 0};
    // The source is always three cells wide and the move starts from its first listed stack; only
    // the target's width varies, to take away the free cells.
    const MoveResult result = move_item(source, {c.source.front().x, 0}, target, at, 0, c.count);
    EXPECT_EQ(result.moved, c.result.moved);
    EXPECT_EQ(result.left, c.result.left);
    EXPECT_EQ(source, grid_of(3, c.source_after));
    EXPECT_EQ(target, grid_of(c.target_width, c.target_after));
  }

  // Within the backpack, a stack dragged onto another of its kind joins it.
  InventoryGrid backpack = grid_of(3, {{0, 2}, {2, 1}});
  // Source and target are the same grid here, so move_item has to cope with changing the grid it
  // is reading. The 1 in column 2 joins the 2 in column 0, and its old cell becomes free.
  EXPECT_EQ(move_item(backpack, {2, 0}, backpack, GridCell{0, 0}, 0, 0).moved, 1u);
  EXPECT_EQ(backpack, grid_of(3, {{0, 3}}));
}

TEST(WorldItems, EquippingSwapsWhatTheSlotHeld) {
  PlayerState state = new_player_state(1, "Ann");
  ASSERT_TRUE(add_to(state.backpack, Tag::WeaponHornet, 1));
  // Finds the Viper by kind, as its cell depends on what else a new player carries.
  const GridItem* viper = find(state.backpack, Tag::WeaponViper);
  ASSERT_TRUE(equip_from(state, state.backpack, {viper->x, viper->y}, EquipmentSlot::weapon_primary()));
  EXPECT_EQ(equipped_weapon(state), ItemKind(Tag::WeaponViper));
  // Searched for after the first equip, since that call changed the backpack and may have moved
  // its items in memory.
  const GridItem* hornet = find(state.backpack, Tag::WeaponHornet);
  ASSERT_TRUE(equip_from(state, state.backpack, {hornet->x, hornet->y}, EquipmentSlot::weapon_primary()));
  EXPECT_EQ(equipped_weapon(state), ItemKind(Tag::WeaponHornet));
  // The Viper that gave up the slot has to be back in the backpack; a swap must not destroy it.
  EXPECT_NE(find(state.backpack, Tag::WeaponViper), nullptr);
  // Scrap is no weapon.
  const GridItem* scrap = find(state.backpack, Tag::Scrap);
  // The slot decides what it takes, and a refused item leaves the weapon in it alone.
  EXPECT_FALSE(equip_from(state, state.backpack, {scrap->x, scrap->y}, EquipmentSlot::weapon_primary()));
}

// A quick slot holding bandages takes more of them, up to the stack size of
// 5, instead of swapping them; what does not fit stays where it lay.
TEST(WorldItems, EquippingAStackIntoASlotOfItsKindTopsTheSlotUp) {
  PlayerState state = new_player_state(1, "Ann");
  const EquipmentSlot slot = EquipmentSlot::quick(1);
  ConsumableSlotData held;
  held.item_kind = Tag::Bandage;
  held.count = 3;
  state.equipment.insert_or_assign(slot, held);
  ASSERT_TRUE(add_to(state.backpack, Tag::Bandage, 1));  // onto the new player's 2
  const GridItem* bandages = find(state.backpack, Tag::Bandage);
  ASSERT_EQ(bandages->count, 3u);

  ASSERT_TRUE(equip_from(state, state.backpack, {bandages->x, bandages->y}, slot));
  // The slot held 3 and had room for 2 of the 3 in the backpack, so it ends at 5 and 1 stays
  // behind. The call still returns true, because something moved.
  EXPECT_EQ(std::get<ConsumableSlotData>(state.equipment.at(slot)).count, 5u);
  EXPECT_EQ(count_in(state.backpack, Tag::Bandage), 1u) << "the rest stays where it lay";
  // The slot is full: nothing moves.
  const GridItem* rest = find(state.backpack, Tag::Bandage);
  const PlayerState before = state;
  // False means that nothing moved at all. A full slot must not swap its 5 bandages for the single
  // one either.
  EXPECT_FALSE(equip_from(state, state.backpack, {rest->x, rest->y}, slot));
  EXPECT_EQ(state.backpack, before.backpack);
  EXPECT_EQ(std::get<ConsumableSlotData>(state.equipment.at(slot)).count, 5u);
}

// Equipping from a page beside the backpack (a container, storage) never
// sends the slot's own stack into that page: it goes into the backpack, and
// where the backpack has no room for it nothing moves.
TEST(WorldItems, EquippingFromAPagePutsWhatTheSlotHeldIntoTheBackpackOrMovesNothing) {
  const EquipmentSlot slot = EquipmentSlot::quick(1);
  GridItem bandages;
  bandages.kind = Tag::Bandage;
  bandages.count = 2;
  struct Case {
    const char* name;
    std::uint8_t backpack_width;  // one row: scrap in its first cell, wire in the second when full
    bool equips;
  };
  // The scrap takes one cell. With a width of 3 the slot's bandages find a free cell; with a width
  // of 2 the wire takes the last one.
  const std::vector<Case> cases = {
      {"room in the backpack", 3, true},
      {"a full backpack", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerState state;
    state.backpack = InventoryGrid{{}, c.backpack_width, 1};
    ASSERT_TRUE(add_to(state.backpack, Tag::Scrap, 1));
    if (!c.equips) {
      ASSERT_TRUE(add_to(state.backpack, Tag::Wire, 1));
    }
    state.equipment.insert_or_assign(slot, slot_data_of(bandages));
    // A page of twenty cells has plenty of room for the bandages, so the refusal in the second
    // case shows that the page is not used as a way out.
    InventoryGrid page{{}, 5, 4};
    ASSERT_TRUE(add_to(page, Tag::MediKit, 1));
    const PlayerState before = state;
    const InventoryGrid page_before = page;
    // Answers whether equipping would push something out of the slot, not whether the equip can
    // succeed: it is true in both cases, also where the next call refuses.
    EXPECT_TRUE(equip_displaces(state, page, {0, 0}, slot));
    EXPECT_EQ(equip_from(state, page, {0, 0}, slot), c.equips);
    if (c.equips) {
      EXPECT_TRUE(page.items.empty()) << "the bandages went into the page";
      EXPECT_EQ(count_in(state.backpack, Tag::Bandage), 2u);
      EXPECT_EQ(grid_item_of(state.equipment.at(slot)).kind, ItemKind(Tag::MediKit));
    } else {
      EXPECT_EQ(page, page_before);
      EXPECT_EQ(state.backpack, before.backpack);
      EXPECT_EQ(grid_item_of(state.equipment.at(slot)).kind, ItemKind(Tag::Bandage));
    }
  }
}

// What the world delivers (an extraction's haul, a launched cargo pod, a
// craft) joins the stacks of its kind in storage as far as they have room,
// the rest at a free place; a stack of another grade keeps apart, and what
// finds no room in storage goes to the backpack whole.
TEST(WorldItems, WhatTheWorldStoresJoinsTheStacksOfItsKind) {
  ASSERT_EQ(item_def(ItemKind(Tag::Bandage))->max_stack, 5u);
  struct Case {
    const char* name;
    std::uint8_t page_width;  // one row
    std::vector<std::uint32_t> page;  // Bandage stacks, from the first cell
    // Given to store() as it is; a grade set on it must survive and keep it apart from ungraded
    // stacks.
    GridItem stored;
    std::vector<std::uint32_t> page_after;
    std::uint32_t backpack_after;
  };
  GridItem four;
  four.kind = Tag::Bandage;
  four.count = 4;
  GridItem pristine = four;
  pristine.grade = ItemGrade::Pristine;
  // Storing 4 onto a stack of 3 fills it with 2 and lays 2 beside it. Onto 3 and 4 it fills both,
  // 2 and 1, and lays the last one. On the one-cell page 2 would fit, but the other 2 would not,
  // so all 4 go to the backpack and the page keeps its 3.
  const std::vector<Case> cases = {
      {"onto a stack with room, the rest beside it", 3, {3}, four, {5, 2}, 0},
      {"onto two stacks with room", 3, {3, 4}, four, {5, 5, 1}, 0},
      {"a full page: into the backpack", 1, {3}, four, {3}, 4},
      {"another grade keeps apart", 3, {3}, pristine, {3, 4}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerState state;
    state.backpack = InventoryGrid{{}, 4, 1};
    state.storage.assign(1, InventoryGrid{{}, c.page_width, 1});
    for (const std::uint32_t count : c.page) ASSERT_TRUE(place_anywhere(state.storage[0], make_item(Tag::Bandage, count)));
    // Makes sure the starting stacks lie apart; had 3 and 4 been joined while setting up, the case
    // would test something else.
    ASSERT_EQ(state.storage[0].items.size(), c.page.size());

    ASSERT_TRUE(store(state, c.stored));
    EXPECT_EQ(stack_counts(state.storage[0]), c.page_after);
    EXPECT_EQ(count_in(state.backpack, Tag::Bandage), c.backpack_after);
    // Storing may split an item between stacks or places, but the number of bandages in storage
    // and backpack together must add up.
    EXPECT_EQ(count_in(state.storage[0], Tag::Bandage) + count_in(state.backpack, Tag::Bandage),
              std::accumulate(c.page.begin(), c.page.end(), std::uint32_t{0}) + c.stored.count)
        << "nothing lost, nothing made";
  }
}

// What the world hands out by kind (a craft's yield, a raid's kit) tops up
// the fresh stacks of its kind, then lies in stack-sized parts; all or
// nothing.
TEST(WorldItems, AddingByKindTopsUpFreshStacksThenLaysStackSizedParts) {
  ASSERT_EQ(item_def(ItemKind(Tag::Bandage))->max_stack, 5u);
  GridItem pristine = make_item(Tag::Bandage, 3);
  pristine.grade = ItemGrade::Pristine;
  struct Case {
    const char* name;
    std::uint8_t width;  // one row
    std::vector<GridItem> before;
    std::uint32_t added;
    bool placed;
    std::vector<std::uint32_t> after;
  };
  // Adding 9 to a stack of 3 tops it up with 2 and lays 5 and 2. Adding 8 tops it up with 2 and
  // leaves 6, which needs two cells where one is free; the call fails and the top-up must not
  // remain either, so the stack still counts 3.
  const std::vector<Case> cases = {
      {"onto a stack with room, then parts of five", 4, {make_item(Tag::Bandage, 3)}, 9, true, {5, 5, 2}},
      {"another grade keeps apart", 2, {pristine}, 2, true, {3, 2}},
      {"no room for the last part: nothing changes", 2, {make_item(Tag::Bandage, 3)}, 8, false, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InventoryGrid grid{{}, c.width, 1};
    for (const GridItem& item : c.before) ASSERT_TRUE(place_anywhere(grid, item));
    ASSERT_EQ(grid.items.size(), c.before.size());

    EXPECT_EQ(add_to(grid, Tag::Bandage, c.added), c.placed);
    EXPECT_EQ(stack_counts(grid), c.after);
  }
}

// A quick slot's stack taken off into the backpack joins the stacks of its
// kind there; without room for the rest it stays in its slot, whole.
TEST(WorldItems, UnequippingJoinsTheStacksOfItsKindOrLeavesTheSlotAsItWas) {
  const EquipmentSlot slot = EquipmentSlot::quick(1);
  GridItem bandages;
  bandages.kind = Tag::Bandage;
  bandages.count = 3;
  struct Case {
    const char* name;
    std::uint8_t backpack_width;  // one row, a stack of four bandages in its first cell
    bool taken_off;
    std::vector<std::uint32_t> backpack_after;
  };
  // Taking off 3 onto a stack of 4 needs room for 7: 1 joins the stack and 2 need a cell. In a
  // backpack one cell wide they have none, so even the 1 that would fit stays in the slot.
  const std::vector<Case> cases = {
      {"room beside the stack", 3, true, {5, 2}},
      {"no room for the rest", 1, false, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerState state;
    state.backpack = InventoryGrid{{}, c.backpack_width, 1};
    ASSERT_TRUE(place_anywhere(state.backpack, make_item(Tag::Bandage, 4)));
    state.equipment.insert_or_assign(slot, slot_data_of(bandages));

    EXPECT_EQ(unequip_to(state, slot, state.backpack), c.taken_off);
    EXPECT_EQ(stack_counts(state.backpack), c.backpack_after);
    EXPECT_EQ(state.equipment.contains(slot), !c.taken_off);
  }
}

TEST(WorldRaidRules, OwnGearLeavesForTheRaidAndComesBackOnlyOnExtraction) {
  PlayerState owner = new_player_state(1, "Ann");
  const GridItem* viper = find(owner.backpack, Tag::WeaponViper);
  ASSERT_TRUE(equip_from(owner, owner.backpack, {viper->x, viper->y}, EquipmentSlot::weapon_primary()));
  // Copied after the equip, which itself changed the backpack, so it is what the owner really
  // leaves with.
  const InventoryGrid backpack = owner.backpack;

  // With false the owner's own gear is moved into the raid, not copied, so the same item cannot be
  // at home and in the raid at once.
  PlayerState carried = carry_into_raid(owner, false);
  EXPECT_TRUE(owner.backpack.items.empty());
  EXPECT_TRUE(owner.equipment.empty());
  bring_home(owner, carried, false);
  EXPECT_EQ(owner.backpack, backpack);
  EXPECT_EQ(equipped_weapon(owner), ItemKind(Tag::WeaponViper));

  // Dying is not bringing home: the gear stays gone.
  PlayerState lost = carry_into_raid(owner, false);
  // The gear is all in `lost`. As bring_home is not called for it, nothing puts it back with the
  // owner.
  EXPECT_FALSE(everything_of(lost).empty());
  EXPECT_TRUE(owner.backpack.items.empty());
}

TEST(WorldRaidRules, StandardIssueLeavesTheHideoutAloneAndStoresTheKitOnExtraction) {
  PlayerState owner = new_player_state(1, "Ann");
  const PlayerState before = owner;
  const PlayerState kit = carry_into_raid(owner, true);
  // With true the raid gets a kit made for it, and the owner's belongings are not touched.
  EXPECT_EQ(owner.backpack, before.backpack);
  EXPECT_TRUE(equipped_weapon(kit).has_value());
  bring_home(owner, kit, true);
  EXPECT_EQ(owner.backpack, before.backpack);
  for (const GridItem& item : everything_of(kit)) {
    // At least, not equal: the kit may hold several stacks of one kind, and each is compared alone
    // with the whole gain of that kind.
    EXPECT_GE(holdings(owner, item.kind).storage, holdings(before, item.kind).storage + item.count);
  }
}

TEST(WorldRaidRules, HoldingPositionAtAnActiveExtractionPointExtracts) {
  proto::ExtractionPointRecord active;
  active.entity_id = 1;
  active.position = {10.0f, 10.0f};
  active.active = true;
  // Copied from the active point so that the two differ just in id, place and state.
  proto::ExtractionPointRecord inactive = active;
  inactive.entity_id = 2;
  inactive.position = {30.0f, 10.0f};
  inactive.active = false;
  ExitWatch exits({active, inactive});

  // The second argument is the current time in seconds, not the time since the last call.
  // ExitWatch measures the stay from the call where the player first stands at the point.
  EXPECT_FALSE(exits.watch({30.0f, 10.0f}, 0.0f));  // the inactive one
  const auto focus = exits.watch({10.5f, 10.0f}, 1.0f);
  ASSERT_TRUE(focus);
  EXPECT_EQ(focus->entity_id, 1u);
  (void)exits.watch({10.5f, 10.0f}, 1.0f + kExitSeconds / 2.0f);
  // Stepping away starts the count again.
  EXPECT_FALSE(exits.watch({15.0f, 10.0f}, 1.0f + kExitSeconds));
  (void)exits.watch({10.0f, 11.0f}, 5.0f);
  // The count began again at 5.0 with the call above, so the earlier stay must not add to it.
  EXPECT_FALSE(exits.due());
  (void)exits.watch({10.0f, 11.0f}, 5.0f + kExitSeconds);
  // Reaching the full time exactly is enough.
  EXPECT_TRUE(exits.due());
}

TEST(WorldHideout, EachStationIsFocusedFromItsUsePointAndNoneFarAway) {
  for (const StationSpot& spot : hideout_stations()) {
    const auto focus = focus_at(hideout_stations(), spot.use_point);
    ASSERT_TRUE(focus) << spot.prompt;
    EXPECT_EQ(focus->entity_id, spot.entity_id);
    EXPECT_EQ(focus->kind, spot.kind);
  }
  // A place far from the stations has to give no focus, or a prompt would show in the middle of
  // nowhere.
  EXPECT_FALSE(focus_at(hideout_stations(), Vec2{20.0f, 20.0f}));
}

// Where a player walking up from the hall stands: against the front of the
// station as the client draws it (its footprint), at the middle and at either
// end; a launch pad is stood on.
TEST(WorldHideout, APlayerAgainstAStationsFrontGetsItsPrompt) {
  const proto::WorldEntitiesChunk entities = build_hideout_entities();
  std::size_t stations = 0;
  for (const proto::PropSnapshot& prop : entities.props) {
    const StationSpot* spot = hideout_station(prop.entity_id);
    // Props that are mere furnishing have no station and are skipped.
    if (spot == nullptr) continue;
    ++stations;
    const game::PropFootprint size = game::prop_footprint(prop.prop_type, prop.orientation.value());
    const float left = prop.position.x;
    const float right = left + static_cast<float>(size.w);
    // The front is the edge with the larger y. Adding the player's radius gives the centre of a
    // player touching it: a prop at y 4 that is 2 high is touched from y 6 plus the radius.
    const float front = prop.position.y + static_cast<float>(size.h) + kPlayerRadius;
    // The ends are drawn in by 0.1 so that the player still stands before the station and not on
    // its very corner.
    std::vector<Vec2> places = {{(left + right) / 2.0f, front}, {left + 0.1f, front}, {right - 0.1f, front}};
    if (spot->station == Station::ExtractionPad) {
      places = {{(left + right) / 2.0f, prop.position.y + static_cast<float>(size.h) / 2.0f}};
    }
    for (const Vec2 at : places) {
      const auto focus = focus_at(hideout_stations(), at);
      ASSERT_TRUE(focus) << spot->prompt << " at (" << at.x << ", " << at.y << ")";
      EXPECT_EQ(focus->entity_id, prop.entity_id) << spot->prompt << " at (" << at.x << ", " << at.y << ")";
    }
  }
  // Without this count, a station that has no prop, or whose prop has another id, would be skipped
  // above and the test would pass without checking it.
  EXPECT_EQ(stations, hideout_stations().size());
}

}  // namespace
}  // namespace ferrow::tools::world::world_stations_test
