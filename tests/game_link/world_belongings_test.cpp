// What the player owns in the loopback world, played through its own game
// server over a real link: a stack dropped in the hideout lies on the ground
// until it is picked up again, a loaded cargo pod comes home with the player
// who extracts at a pad, the quick slots reach the player record, where a
// slot's key uses its item (a heal only where it heals), and the player's
// own chat line comes back.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/prop_kind.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/tools/world/hideout_map.hpp"
#include "ferrow/tools/world/loopback_world.hpp"
#include "ferrow/tools/world/player_state.hpp"
#include "ferrow/tools/world/tickets.hpp"

#include "link_support.hpp"
#include "loopback_world_server.hpp"

namespace ferrow::platform::link_test::world_belongings_test {
namespace {

namespace world = tools::world;
namespace msg = proto::client_msg;
namespace target = proto::menu_target;
using Tag = ItemKindTag;

const std::vector<std::uint8_t> kKey(32, 0x4e);
constexpr std::uint64_t kPlayer = 1001;
constexpr std::uint64_t kFieldPad = 900;  // the raid's first launch pad
constexpr std::uint64_t kStorageCrate = 105;
constexpr std::uint8_t kBandageSlot = 1;  // the key 4
constexpr std::uint8_t kStimSlot = 2;     // the key 5
constexpr std::uint32_t kInjectingStim = 5;
constexpr auto kAnswerWait = std::chrono::seconds(10);

std::string name_of(std::uint64_t player) {
  return "Guest-" + std::to_string(player);
}

std::uint32_t count_in(const std::vector<GridItem>& items, Tag kind) {
  std::uint32_t total = 0;
  for (const GridItem& item : items) {
    if (item.kind == ItemKind(kind)) total += item.count;
  }
  return total;
}

std::optional<GridItem> first_of(const InventoryGrid& grid, Tag kind) {
  for (const GridItem& item : grid.items) {
    if (item.kind == ItemKind(kind)) return item;
  }
  return std::nullopt;
}

// How many of `kind` the player has anywhere at home: the backpack, the
// worn slots, every storage page and the hideout's floor.
std::uint32_t at_home(const world::PlayerState& state, Tag kind) {
  std::uint32_t total = world::count_in(state.backpack, kind) + world::count_in(state.ground, kind);
  for (const InventoryGrid& page : state.storage) total += world::count_in(page, kind);
  for (const auto& [slot, data] : state.equipment) {
    const GridItem item = world::grid_item_of(data);
    if (item.kind == ItemKind(kind)) total += item.count;
  }
  return total;
}

// Fills the grid's free cells with full stacks of scrap, which nothing
// brought home joins.
void fill_with_scrap(InventoryGrid& grid) {
  const std::uint32_t stack = item_def(ItemKind(Tag::Scrap))->max_stack;
  while (world::place_anywhere(grid, world::make_item(Tag::Scrap, stack))) {
  }
}

// One connection to the world's game server: the menus and recaps it sent,
// and the player record of the last tick.
class Visit {
 public:
  explicit Visit(LinkPtr link) : link_(std::move(link)) {}
  ~Visit() { link_->disconnect(); }
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;

  void send(proto::ClientMessage message) { ASSERT_TRUE(link_->send(std::move(message)).ok()); }

  // The first message of type T from now on that `wanted` takes.
  template <class T>
  std::optional<T> next(const std::function<bool(const T&)>& wanted = [](const T&) { return true; }) {
    std::optional<T> found;
    (void)test::wait_until(
        [&] {
          while (auto message = link_->try_recv()) {
            note(*message);
            if (const auto* one = std::get_if<T>(&*message); one != nullptr && !found && wanted(*one)) found = *one;
            if (found) return true;
          }
          return false;
        },
        kAnswerWait);
    return found;
  }

  // The first menu state of type State from now on that `wanted` takes.
  template <class State>
  std::optional<State> menu(const std::function<bool(const State&)>& wanted = [](const State&) { return true; }) {
    const auto update = next<proto::server_msg::MenuStateUpdated>([&](const proto::server_msg::MenuStateUpdated& m) {
      const auto* state = std::get_if<State>(&m.state);
      return state != nullptr && wanted(*state);
    });
    if (!update) return std::nullopt;
    return std::get<State>(update->state);
  }

  // The first notice read so far or from now on that `wanted` takes.
  std::optional<proto::Notification> notice(const std::function<bool(const proto::Notification&)>& wanted) {
    std::optional<proto::Notification> found;
    (void)test::wait_until(
        [&] {
          while (auto message = link_->try_recv()) note(*message);
          const auto at = std::find_if(notices_.begin(), notices_.end(), wanted);
          if (at != notices_.end()) found = *at;
          return found.has_value();
        },
        kAnswerWait);
    return found;
  }

  // What the player stands at, as the last keyframe said, once `wanted` holds
  // for it.
  std::optional<proto::InteractionFocusSnapshot> focus(
      const std::function<bool(const proto::InteractionFocusSnapshot&)>& wanted) {
    return latest(focus_, wanted);
  }

  // The player record once `wanted` holds for it.
  std::optional<proto::PlayerSnapshot> player(const std::function<bool(const proto::PlayerSnapshot&)>& wanted) {
    return latest(player_, wanted);
  }

 private:
  // `kept` (a record the messages read so far keep up to date) once `wanted`
  // holds for it.
  template <class T>
  std::optional<T> latest(const std::optional<T>& kept, const std::function<bool(const T&)>& wanted) {
    std::optional<T> found;
    (void)test::wait_until(
        [&] {
          while (auto message = link_->try_recv()) note(*message);
          if (kept && wanted(*kept)) found = kept;
          return found.has_value();
        },
        kAnswerWait);
    return found;
  }

  void note(const proto::ServerMessage& message) {
    if (const auto* told = std::get_if<proto::server_msg::NotificationMessage>(&message)) {
      notices_.push_back(told->notification);
    } else if (const auto* joined = std::get_if<proto::server_msg::InstanceJoined>(&message)) {
      player_ = joined->snapshot->local_player;
    } else if (const auto* update = std::get_if<proto::server_msg::WorldUpdate>(&message)) {
      // A client that never acknowledges a tick is sent keyframes only.
      if (const auto* keyframe = std::get_if<proto::world_update::Keyframe>(&*update->value)) {
        player_ = keyframe->value.local_player;
        focus_ = keyframe->value.tail.interaction_focus;
      }
    }
  }

  LinkPtr link_;
  std::optional<proto::PlayerSnapshot> player_;
  std::optional<proto::InteractionFocusSnapshot> focus_;
  std::vector<proto::Notification> notices_;
};

// The two ways into a raid, each played by a player of its own.
struct LoadoutCase {
  const char* name;
  bool starter_loadout;
  std::uint64_t player;
};
constexpr LoadoutCase kLoadoutCases[] = {{"Standard Issue", true, kPlayer},
                                         {"the player's own gear", false, kPlayer + 1}};

// The raid's stack of bandages loaded into the field pad's pod, and the
// recap of "Extract Self" at the pad (E, E) with the pod not launched.
struct PodExtraction {
  GridItem loaded;
  proto::server_msg::PlayerExtracted recap;
};
std::optional<PodExtraction> extract_with_bandages_in_the_pod(Visit& raid) {
  raid.send(msg::OpenMenu{target::CargoPad{kFieldPad}});
  const std::optional<proto::menu_state::CargoPad> pad = raid.menu<proto::menu_state::CargoPad>();
  if (!pad) return std::nullopt;
  const std::optional<GridItem> bandage = first_of(pad->value.inventory, Tag::Bandage);
  if (!bandage) return std::nullopt;
  raid.send(msg::CargoMoveA{{bandage->x, bandage->y}, bandage->count, 0, std::nullopt, proto::BoundedIndex<4>(0)});
  const bool loaded = raid.menu<proto::menu_state::CargoPad>([](const proto::menu_state::CargoPad& menu) {
                            return !menu.value.pod.items.empty();
                          }).has_value();
  if (!loaded) return std::nullopt;
  raid.send(msg::Interact{kFieldPad, 0});
  std::optional<proto::server_msg::PlayerExtracted> recap = raid.next<proto::server_msg::PlayerExtracted>();
  if (!recap) return std::nullopt;
  return PodExtraction{*bandage, std::move(*recap)};
}

class WorldBelongings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(world_.failure(), "");
    runtime_ = Runtime::create();
  }

  void TearDown() override { world_.stop(); }

  // Joins the player's hideout, or a raid with Standard Issue or the player's own gear.
  std::unique_ptr<Visit> join(world::InstanceKind instance, bool starter_loadout = true,
                              std::uint64_t player = kPlayer) {
    world::Ticket ticket =
        visit_ticket(player, name_of(player), instance, "visit-" + std::to_string(++visits_));
    ticket.starter_loadout = starter_loadout;
    return join_with(std::move(ticket));
  }
  // Joins the hideout of a party leader, who stands in it.
  std::unique_ptr<Visit> join_friends_hideout(std::uint64_t host, std::string host_name) {
    world::Ticket ticket =
        visit_ticket(kPlayer, name_of(kPlayer), world::InstanceKind::Hideout, "visit-" + std::to_string(++visits_));
    ticket.host_id = host;
    ticket.host_name = std::move(host_name);
    return join_with(std::move(ticket));
  }
  std::unique_ptr<Visit> join_with(world::Ticket ticket) {
    Attempt attempt = connect(*runtime_, world_.address(), world::sign_ticket(ticket, kKey));
    if (!attempt.result.ok()) {
      ADD_FAILURE() << error_of(attempt);
      return nullptr;
    }
    auto visit = std::make_unique<Visit>(attempt.result.value());
    if (!visit->player([](const proto::PlayerSnapshot&) { return true; })) {
      ADD_FAILURE() << "the instance was not joined";
      return nullptr;
    }
    return visit;
  }

  // What the world keeps of the player at home.
  world::PlayerState owner(std::uint64_t player = kPlayer) {
    const std::shared_ptr<world::PlayerRecord> record = world_.world().player(player, name_of(player));
    const std::lock_guard lock(record->mutex);
    return record->state;
  }

  LoopbackWorldServer world_{kKey};
  std::shared_ptr<Runtime> runtime_;
  int visits_ = 0;
};

using Ground = proto::menu_state::Container;

TEST_F(WorldBelongings, AStackDroppedInTheHideoutLiesOnTheGroundUntilPickedUpAgain) {
  std::optional<GridItem> scrap;
  {
    const std::unique_ptr<Visit> home = join(world::InstanceKind::Hideout);
    ASSERT_TRUE(home);
    home->send(msg::OpenMenu{target::Inventory{}});
    const std::optional<Ground> first = home->menu<Ground>();
    ASSERT_TRUE(first) << "the inventory shows no ground";
    EXPECT_EQ(first->title, "GROUND");
    ASSERT_EQ(first->pages.size(), 1u);
    EXPECT_TRUE(first->pages[0].items.empty());
    scrap = first_of(first->inventory, Tag::Scrap);
    ASSERT_TRUE(scrap);

    // Delete over the stack, as the inventory sends it.
    home->send(msg::TransferStack{{scrap->x, scrap->y}, scrap->count});
    const std::optional<Ground> dropped = home->menu<Ground>([](const Ground& menu) {
      return !menu.pages.empty() && !menu.pages[0].items.empty();
    });
    ASSERT_TRUE(dropped) << "the dropped stack is not on the ground";
    EXPECT_EQ(count_in(dropped->inventory.items, Tag::Scrap), 0u);
    EXPECT_EQ(count_in(dropped->pages[0].items, Tag::Scrap), scrap->count);
  }

  // Home again later: the stack lies where it was dropped, and goes back
  // into the backpack when taken.
  const std::unique_ptr<Visit> again = join(world::InstanceKind::Hideout);
  ASSERT_TRUE(again);
  again->send(msg::OpenMenu{target::Inventory{}});
  const std::optional<Ground> there = again->menu<Ground>();
  ASSERT_TRUE(there);
  ASSERT_EQ(there->pages.size(), 1u);
  const std::optional<GridItem> lying = first_of(there->pages[0], Tag::Scrap);
  ASSERT_TRUE(lying);
  EXPECT_EQ(lying->count, scrap->count);
  again->send(msg::CargoMoveB{{lying->x, lying->y}, lying->count, 0, std::nullopt, proto::BoundedIndex<4>(0)});
  const std::optional<Ground> taken =
      again->menu<Ground>([](const Ground& menu) { return !menu.pages.empty() && menu.pages[0].items.empty(); });
  ASSERT_TRUE(taken) << "the stack was not picked up";
  EXPECT_EQ(count_in(taken->inventory.items, Tag::Scrap), scrap->count);
}

// The player's own inventory opens wherever the player is: in a party
// leader's hideout too, with what the player carries and wears beside a
// ground where nothing lies; the player's own floor stays at home, and a drop
// there is refused with a word, the item kept. A station's menu asked for
// there is refused with its reason, so the screen that waits says why.
TEST_F(WorldBelongings, AVisitorsOwnInventoryOpensInAFriendsHideoutAndTheirFloorStaysHome) {
  {
    const std::unique_ptr<Visit> home = join(world::InstanceKind::Hideout);
    ASSERT_TRUE(home);
    home->send(msg::OpenMenu{target::Inventory{}});
    const std::optional<Ground> shown = home->menu<Ground>();
    ASSERT_TRUE(shown);
    const std::optional<GridItem> scrap = first_of(shown->inventory, Tag::Scrap);
    ASSERT_TRUE(scrap);
    home->send(msg::TransferStack{{scrap->x, scrap->y}, scrap->count});
    ASSERT_TRUE(home->menu<Ground>([](const Ground& menu) { return !menu.pages[0].items.empty(); }));
  }
  const std::uint32_t floor_scrap = world::count_in(owner().ground, Tag::Scrap);
  ASSERT_GT(floor_scrap, 0u) << "the own floor holds the dropped scrap";

  const std::unique_ptr<Visit> visit = join_friends_hideout(9001, "Vex");
  ASSERT_TRUE(visit);
  visit->send(msg::OpenMenu{target::Inventory{}});
  const std::optional<Ground> inventory = visit->menu<Ground>();
  ASSERT_TRUE(inventory) << "the visitor's inventory did not open";
  EXPECT_EQ(inventory->title, "GROUND");
  EXPECT_EQ(inventory->inventory.items, owner().backpack.items);
  ASSERT_EQ(inventory->pages.size(), 1u);
  EXPECT_TRUE(inventory->pages[0].items.empty()) << "the own floor shown in a friend's hideout";

  // A move within the backpack is made, as at home.
  const GridItem first = inventory->inventory.items.front();
  const std::optional<GridCell> free_cell = inventory->inventory.find_free_place(grid_item_shape(first));
  ASSERT_TRUE(free_cell);
  visit->send(msg::GridMove{{first.x, first.y}, {free_cell->x, free_cell->y}, proto::BoundedIndex<4>(0)});
  const std::optional<Ground> moved = visit->menu<Ground>([&](const Ground& menu) {
    return std::any_of(menu.inventory.items.begin(), menu.inventory.items.end(), [&](const GridItem& item) {
      return item.x == free_cell->x && item.y == free_cell->y && item.kind == first.kind;
    });
  });
  EXPECT_TRUE(moved) << "the backpack move was not made";

  // A drop is refused with a word and the item stays.
  const std::uint32_t before = world::count_in(owner().backpack, first.kind);
  visit->send(msg::TransferStack{{free_cell->x, free_cell->y}, first.count});
  const std::optional<Ground> kept = visit->menu<Ground>();
  ASSERT_TRUE(kept);
  EXPECT_TRUE(visit->notice(
      [](const proto::Notification& n) { return n.title == "You can't leave things in Vex's hideout"; }));
  EXPECT_TRUE(kept->pages[0].items.empty());
  EXPECT_EQ(world::count_in(owner().backpack, first.kind), before);

  // A station's menu: refused, with the reason.
  visit->send(msg::OpenMenu{target::Recycler{103}});
  const std::optional<proto::server_msg::ActionResult> refused = visit->next<proto::server_msg::ActionResult>();
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused->success);
  EXPECT_EQ(refused->message, std::optional<std::string>("Vex's station: only the hideout's owner uses it"));

  EXPECT_EQ(world::count_in(owner().ground, Tag::Scrap), floor_scrap) << "the own floor changed";
}

// A station of a friend's hideout, where the visitor comes in by the
// operations terminal: its prompt names its owner, and E there (a plain use)
// is answered with the reason. At home the same spot is the player's own
// terminal, which E opens.
TEST_F(WorldBelongings, AtAFriendsStationThePromptNamesItsOwnerAndEGivesTheReason) {
  {
    const std::unique_ptr<Visit> home = join(world::InstanceKind::Hideout);
    ASSERT_TRUE(home);
    const std::optional<proto::InteractionFocusSnapshot> own =
        home->focus([](const proto::InteractionFocusSnapshot&) { return true; });
    ASSERT_TRUE(own);
    EXPECT_EQ(own->prompt, "Operations terminal");
    EXPECT_EQ(own->kind, proto::InteractionKind::Missions);
  }
  const std::unique_ptr<Visit> visit = join_friends_hideout(9001, "Vex");
  ASSERT_TRUE(visit);
  const std::optional<proto::InteractionFocusSnapshot> theirs =
      visit->focus([](const proto::InteractionFocusSnapshot&) { return true; });
  ASSERT_TRUE(theirs) << "no prompt at the friend's station";
  EXPECT_EQ(theirs->prompt, "Vex's Operations terminal");
  EXPECT_EQ(theirs->kind, proto::InteractionKind::Interact0);
  visit->send(msg::Interact{theirs->entity_id, theirs->secondary_id});
  EXPECT_TRUE(visit->notice([](const proto::Notification& n) {
    return n.title == "Vex's station" &&
           n.body == std::optional<std::string>("Only the hideout's owner uses it");
  }));
}

using Pile = proto::world_entity_delta::ContainerPropSpawned;
using PileGone = proto::world_entity_delta::PropDestroyed;

// The next change of the world entities of type T the visit is sent.
template <class T>
std::optional<T> next_entity_change(Visit& visit) {
  const auto change = visit.next<proto::server_msg::WorldEntityDelta>(
      [](const proto::server_msg::WorldEntityDelta& d) { return std::holds_alternative<T>(d.value); });
  if (!change) return std::nullopt;
  return std::get<T>(change->value);
}

// What is dropped on the hideout's floor lies in the world where the player
// dropped it, a bag on the player's tile, also when the player comes home to
// it, and goes with the last stack picked up.
TEST_F(WorldBelongings, AStackDroppedInTheHideoutLiesInTheWorldWhereItWasDropped) {
  const Vec2 spawn_tile{std::floor(world::kHideoutSpawn.x), std::floor(world::kHideoutSpawn.y)};
  std::optional<Pile> pile;
  std::optional<GridItem> scrap;
  {
    const std::unique_ptr<Visit> home = join(world::InstanceKind::Hideout);
    ASSERT_TRUE(home);
    home->send(msg::OpenMenu{target::Inventory{}});
    const std::optional<Ground> ground = home->menu<Ground>();
    ASSERT_TRUE(ground);
    ASSERT_TRUE(ground->pages.at(0).items.empty());
    scrap = first_of(ground->inventory, Tag::Scrap);
    ASSERT_TRUE(scrap);
    home->send(msg::TransferStack{{scrap->x, scrap->y}, scrap->count});
    pile = next_entity_change<Pile>(*home);
    ASSERT_TRUE(pile) << "nothing lies in the hideout's world";
    EXPECT_EQ(pile->prop_type, PropKind::DuffelBag);
    EXPECT_EQ(pile->position, spawn_tile);
    EXPECT_FALSE(pile->container_type);
  }

  const std::unique_ptr<Visit> again = join(world::InstanceKind::Hideout);
  ASSERT_TRUE(again);
  const std::optional<Pile> still = next_entity_change<Pile>(*again);
  ASSERT_TRUE(still) << "home again, the dropped stack is not in the world";
  EXPECT_EQ(still->position, pile->position);
  again->send(msg::OpenMenu{target::Inventory{}});
  const std::optional<Ground> there = again->menu<Ground>();
  ASSERT_TRUE(there);
  const std::optional<GridItem> lying = first_of(there->pages.at(0), Tag::Scrap);
  ASSERT_TRUE(lying);
  again->send(
      msg::CargoMoveB{{lying->x, lying->y}, lying->count, 0, std::nullopt, proto::BoundedIndex<4>(0)});
  const std::optional<PileGone> gone = next_entity_change<PileGone>(*again);
  ASSERT_TRUE(gone) << "the bag stays after the last stack was picked up";
  EXPECT_EQ(gone->entity_id, still->entity_id);
}

// In a raid as at home: what the player drops lies on the tile the player
// stands on.
TEST_F(WorldBelongings, AStackDroppedInARaidLiesInTheRaidWhereItWasDropped) {
  const std::unique_ptr<Visit> raid = join(world::InstanceKind::Raid);
  ASSERT_TRUE(raid);
  const std::optional<proto::PlayerSnapshot> player =
      raid->player([](const proto::PlayerSnapshot&) { return true; });
  ASSERT_TRUE(player);
  raid->send(msg::OpenMenu{target::Inventory{}});
  const std::optional<Ground> ground = raid->menu<Ground>();
  ASSERT_TRUE(ground);
  const std::optional<GridItem> bandage = first_of(ground->inventory, Tag::Bandage);
  ASSERT_TRUE(bandage);
  raid->send(msg::TransferStack{{bandage->x, bandage->y}, bandage->count});
  const std::optional<Pile> pile = next_entity_change<Pile>(*raid);
  ASSERT_TRUE(pile) << "nothing lies in the raid's world";
  EXPECT_EQ(pile->prop_type, PropKind::DuffelBag);
  EXPECT_EQ(pile->position, (Vec2{std::floor(player->position.x), std::floor(player->position.y)}));
}

TEST_F(WorldBelongings, ExtractingAtAPadBringsTheUnlaunchedCargoPodHomeAndTheRecapCountsIt) {
  for (const LoadoutCase& c : kLoadoutCases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t before = world::holdings(owner(c.player), Tag::Bandage).total();
    const std::unique_ptr<Visit> raid = join(world::InstanceKind::Raid, c.starter_loadout, c.player);
    ASSERT_TRUE(raid);
    const std::optional<PodExtraction> extraction = extract_with_bandages_in_the_pod(*raid);
    ASSERT_TRUE(extraction);
    const GridItem& bandage = extraction->loaded;
    const proto::server_msg::PlayerExtracted& recap = extraction->recap;
    EXPECT_EQ(count_in(recap.extracted_items, Tag::Bandage), bandage.count);
    const world::PlayerState home = owner(c.player);
    EXPECT_EQ(world::holdings(home, Tag::Bandage).storage, bandage.count);
    // Standard Issue's bandages come on top of the player's own at home.
    EXPECT_EQ(world::holdings(home, Tag::Bandage).total(),
              c.starter_loadout ? before + bandage.count : before);
  }
}

// Storage, the backpack and the hideout's floor full, as after a run of
// full-backpack raids: what an extraction brings home (Standard Issue's kit
// and the unlaunched pod, or the pod beside the player's own gear) finds no
// room in storage and lies on the floor, which grows to hold it. Nothing the
// recap lists is lost, and the next hideout says how many items went where.
TEST_F(WorldBelongings, AnExtractionIntoAFullHideoutKeepsEveryItemAndTheNextHideoutSaysWhereTheyLie) {
  for (const LoadoutCase& c : kLoadoutCases) {
    SCOPED_TRACE(c.name);
    {
      const std::shared_ptr<world::PlayerRecord> record = world_.world().player(c.player, name_of(c.player));
      const std::lock_guard lock(record->mutex);
      world::PlayerState& state = record->state;
      for (std::uint8_t page = 0; page < world::kUnlockedStoragePages; ++page) fill_with_scrap(state.storage[page]);
      fill_with_scrap(state.backpack);
      fill_with_scrap(state.ground);
    }
    const world::PlayerState before = owner(c.player);
    InventoryGrid floor = before.ground;
    ASSERT_FALSE(world::place_anywhere(floor, world::make_item(Tag::Bandage, 1))) << "the floor has room";
    ASSERT_EQ(before.ground.height, world::kGroundHeight);

    const std::unique_ptr<Visit> raid = join(world::InstanceKind::Raid, c.starter_loadout, c.player);
    ASSERT_TRUE(raid);
    const std::optional<PodExtraction> extraction = extract_with_bandages_in_the_pod(*raid);
    ASSERT_TRUE(extraction);
    const GridItem& bandage = extraction->loaded;
    const proto::server_msg::PlayerExtracted& recap = extraction->recap;
    ASSERT_FALSE(recap.extracted_items.empty());

    // Every item the recap lists is at home: Standard Issue's on top of what
    // the player had; the player's own gear, and the pod it loaded, as before.
    const world::PlayerState home = owner(c.player);
    std::uint32_t brought = 0;
    for (const GridItem& item : recap.extracted_items) {
      SCOPED_TRACE(item_def(item.kind)->name);
      const Tag kind = item.kind.tag();
      EXPECT_EQ(at_home(home, kind), at_home(before, kind) + (c.starter_loadout ? count_in(recap.extracted_items, kind) : 0));
      brought += item.count;
    }
    // With storage full, what came in past it lies on the grown floor.
    const std::uint32_t unstored = c.starter_loadout ? brought : bandage.count;
    EXPECT_GT(home.ground.height, world::kGroundHeight);
    EXPECT_EQ(world::count_in(home.ground, Tag::Bandage), c.starter_loadout ? count_in(recap.extracted_items, Tag::Bandage) : bandage.count);

    const std::unique_ptr<Visit> hideout = join(world::InstanceKind::Hideout, true, c.player);
    ASSERT_TRUE(hideout);
    const std::string told = std::to_string(unstored) + " items did not fit in storage";
    const std::optional<proto::Notification> full = hideout->notice([&](const proto::Notification& notice) {
      return notice.body && notice.body->find(told) != std::string::npos;
    });
    ASSERT_TRUE(full) << "no notice says \"" << told << "\"";
    EXPECT_NE(full->body->find("hideout floor"), std::string::npos) << *full->body;
  }
}

bool holds(const proto::PlayerSnapshot& player, std::uint8_t slot, Tag kind, std::uint32_t count) {
  return player.quick_slots[slot] == proto::QuickSlotSummary{ItemKind(kind), count, std::nullopt, 0};
}

// Nothing in the loopback world hurts the player: a bandage heals nothing
// and stays, and a stim, which is no heal, is injected.
TEST_F(WorldBelongings, AQuickSlotReachesThePlayerRecordAtHomeAndInTheRaidWhereItsKeyUsesIt) {
  {
    const std::shared_ptr<world::PlayerRecord> record = world_.world().player(kPlayer, name_of(kPlayer));
    const std::lock_guard lock(record->mutex);
    ASSERT_TRUE(world::add_to(record->state.backpack, Tag::StimPack, 2));
  }
  {
    const std::unique_ptr<Visit> home = join(world::InstanceKind::Hideout);
    ASSERT_TRUE(home);
    // A double click on the bandages and the stims in the storage crate's menu.
    home->send(msg::OpenMenu{target::Container{kStorageCrate, kStorageCrate}});
    const std::optional<proto::menu_state::Container> storage = home->menu<proto::menu_state::Container>();
    ASSERT_TRUE(storage);
    const std::optional<GridItem> bandage = first_of(storage->inventory, Tag::Bandage);
    ASSERT_TRUE(bandage);
    ASSERT_EQ(bandage->count, 2u);
    const std::optional<GridItem> stim = first_of(storage->inventory, Tag::StimPack);
    ASSERT_TRUE(stim);
    home->send(msg::EquipFromGrid{{bandage->x, bandage->y}, EquipmentSlot::quick(kBandageSlot)});
    home->send(msg::EquipFromGrid{{stim->x, stim->y}, EquipmentSlot::quick(kStimSlot)});
    EXPECT_TRUE(home->player([](const proto::PlayerSnapshot& p) {
      return holds(p, kBandageSlot, Tag::Bandage, 2) && holds(p, kStimSlot, Tag::StimPack, 2);
    })) << "the hideout's player record shows no bandages and stims in the slots";
  }

  const std::unique_ptr<Visit> raid = join(world::InstanceKind::Raid, false);
  ASSERT_TRUE(raid);
  ASSERT_TRUE(raid->player([](const proto::PlayerSnapshot& p) {
    return holds(p, kBandageSlot, Tag::Bandage, 2) && holds(p, kStimSlot, Tag::StimPack, 2);
  })) << "the raid's player record shows no bandages and stims in the slots";
  // The bandage's key at full health: refused, and the bandage kept.
  raid->send(msg::UseQuickSlot{kBandageSlot, std::nullopt});
  const std::optional<proto::server_msg::NotificationMessage> refused =
      raid->next<proto::server_msg::NotificationMessage>();
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->notification.title, "Already at full health");
  EXPECT_EQ(refused->notification.body, "The Bandage stays in its slot.");

  // The stim's key: one is injected, for the action's time; the bandage is
  // still all there.
  raid->send(msg::UseQuickSlot{kStimSlot, std::nullopt});
  const std::optional<proto::PlayerSnapshot> injecting =
      raid->player([](const proto::PlayerSnapshot& p) { return p.channeled_action.has_value(); });
  ASSERT_TRUE(injecting);
  EXPECT_EQ(injecting->channeled_action->action.value(), kInjectingStim);
  EXPECT_TRUE(holds(*injecting, kStimSlot, Tag::StimPack, 1));
  EXPECT_TRUE(holds(*injecting, kBandageSlot, Tag::Bandage, 2));
  // The key again while it lasts does nothing; after it, it takes the last.
  raid->send(msg::UseQuickSlot{kStimSlot, std::nullopt});
  const std::optional<proto::PlayerSnapshot> done = raid->player([](const proto::PlayerSnapshot& p) {
    return !p.channeled_action.has_value();
  });
  ASSERT_TRUE(done);
  EXPECT_TRUE(holds(*done, kStimSlot, Tag::StimPack, 1));
  raid->send(msg::UseQuickSlot{kStimSlot, std::nullopt});
  EXPECT_TRUE(raid->player([](const proto::PlayerSnapshot& p) { return !p.quick_slots[kStimSlot]; }));
}

// The player's own chat line comes back in the chat, at home as in a raid.
TEST_F(WorldBelongings, APlayersOwnChatLineComesBackAtHomeAndInTheRaid) {
  const world::InstanceKind instances[] = {world::InstanceKind::Hideout, world::InstanceKind::Raid};
  for (const world::InstanceKind instance : instances) {
    SCOPED_TRACE(instance == world::InstanceKind::Raid ? "the raid" : "the hideout");
    const std::unique_ptr<Visit> visit = join(instance);
    ASSERT_TRUE(visit);
    visit->send(msg::ProximityChat{0, "anyone near the depot?"});
    const std::optional<proto::server_msg::ChatMessage> line = visit->next<proto::server_msg::ChatMessage>();
    ASSERT_TRUE(line) << "no line came back";
    EXPECT_EQ(line->sender_id, kPlayer);
    EXPECT_EQ(line->sender_name, name_of(kPlayer));
    EXPECT_EQ(line->text, "anyone near the depot?");
  }
}

}  // namespace
}  // namespace ferrow::platform::link_test::world_belongings_test
