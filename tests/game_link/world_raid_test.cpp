// The loopback world's raid rules for the weapon and the field's cargo pod,
// and the hideout's vault door in the map the player walks in.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/item_stats.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/world/hideout_map.hpp"
#include "ferrow/tools/world/home_delivery.hpp"
#include "ferrow/tools/world/loopback_world.hpp"
#include "ferrow/tools/world/menus.hpp"
#include "ferrow/tools/world/raid_rules.hpp"
#include "ferrow/tools/world/stations.hpp"
#include "ferrow/tools/world/weapon_rules.hpp"

namespace ferrow::tools::world {
namespace {

namespace msg = proto::client_msg;
using Tag = ItemKindTag;

constexpr float kTick = 1.0f / 60.0f;
constexpr Vec2 kMuzzle{10.0f, 10.0f};
constexpr Vec2 kEast{20.0f, 10.0f};
constexpr std::uint64_t kPad = 900;

const WeaponStats& hornet() {
  return *weapon_stats_of(Tag::WeaponHornet);
}

// Steps the trigger for `seconds`, collecting the shots.
std::vector<Shot> hold_for(Trigger& trigger, PlayerState& carried, float seconds,
                           std::span<const proto::EnemySnapshot> enemies = {}) {
  std::vector<Shot> shots;
  for (float t = 0.0f; t < seconds; t += kTick) {
    for (Shot& shot : trigger.step(carried, kMuzzle, kTick, enemies)) shots.push_back(shot);
  }
  return shots;
}

proto::EnemySnapshot enemy_at(std::uint64_t id, Vec2 at) {
  proto::EnemySnapshot enemy;
  enemy.entity_id = id;
  enemy.position = at;
  return enemy;
}

TEST(WorldWeapon, StandardIssueComesLoadedWithItsSpareRoundsInTheBackpack) {
  PlayerState owner = new_player_state(1, "Ann");
  const PlayerState kit = carry_into_raid(owner, true);
  const std::optional<WeaponFigures> figures = weapon_figures(kit);
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->weapon, ItemKind(Tag::WeaponHornet));
  EXPECT_EQ(figures->ammo, hornet().ammo_kind);
  EXPECT_EQ(figures->magazine, static_cast<std::uint32_t>(hornet().clip_size));
  EXPECT_EQ(figures->magazine_size, static_cast<std::uint32_t>(hornet().clip_size));
  EXPECT_EQ(figures->reserve, 60u);
}

TEST(WorldWeapon, HoldingTheTriggerSpendsRoundsAtTheWeaponsRateUntilReleasedOrEmpty) {
  PlayerState owner = new_player_state(1, "Ann");
  PlayerState carried = carry_into_raid(owner, true);
  const std::uint32_t full = weapon_figures(carried)->magazine;
  Trigger trigger;
  EXPECT_TRUE(hold_for(trigger, carried, 0.5f).empty());  // not pressed

  trigger.press(kEast);
  const std::uint32_t version = carried.inventory_version;
  const std::vector<Shot> second = hold_for(trigger, carried, 1.0f);
  // The Hornet fires 15 rounds a second; one more or less for where the ticks fall.
  EXPECT_NEAR(static_cast<float>(second.size()), hornet().fire_rate, 1.0f);
  EXPECT_EQ(weapon_figures(carried)->magazine, full - second.size());
  EXPECT_GT(carried.inventory_version, version);  // the magazine is part of the worn item
  EXPECT_EQ(weapon_figures(carried)->reserve, 60u);

  trigger.release();
  EXPECT_TRUE(hold_for(trigger, carried, 0.5f).empty());
  trigger.press(kEast);
  EXPECT_EQ(hold_for(trigger, carried, 10.0f).size(), full - second.size());
  EXPECT_EQ(weapon_figures(carried)->magazine, 0u);
}

TEST(WorldWeapon, AReloadTakesItsTimeAndFillsTheMagazineFromTheBackpack) {
  PlayerState owner = new_player_state(1, "Ann");
  PlayerState carried = carry_into_raid(owner, true);
  Trigger trigger;
  EXPECT_FALSE(trigger.reload(carried));  // full already
  trigger.press(kEast);
  const std::size_t fired = hold_for(trigger, carried, 1.0f).size();
  trigger.release();

  ASSERT_TRUE(trigger.reload(carried));
  EXPECT_FALSE(trigger.reload(carried));  // one at a time
  (void)hold_for(trigger, carried, hornet().reload_time / 2.0f);
  ASSERT_TRUE(trigger.cycle());
  EXPECT_FLOAT_EQ(trigger.cycle()->duration, hornet().reload_time);
  EXPECT_EQ(weapon_figures(carried)->reserve, 60u);
  // No shot while reloading.
  trigger.press(kEast);
  EXPECT_TRUE(hold_for(trigger, carried, hornet().reload_time / 2.0f - 3.0f * kTick).empty());
  trigger.release();
  (void)hold_for(trigger, carried, 5.0f * kTick);
  EXPECT_FALSE(trigger.cycle());
  EXPECT_EQ(weapon_figures(carried)->magazine, static_cast<std::uint32_t>(hornet().clip_size));
  EXPECT_EQ(weapon_figures(carried)->reserve, 60u - fired);

  // With fewer spare rounds than the magazine lacks, all of them go in.
  (void)take_from(carried.backpack, hornet().ammo_kind, 60u - fired - 3u);
  trigger.press(kEast);
  (void)hold_for(trigger, carried, 10.0f);
  trigger.release();
  ASSERT_TRUE(trigger.reload(carried));
  (void)hold_for(trigger, carried, hornet().reload_time + kTick);
  EXPECT_EQ(weapon_figures(carried)->magazine, 3u);
  EXPECT_EQ(weapon_figures(carried)->reserve, 0u);
  EXPECT_FALSE(trigger.reload(carried));  // nothing left to load
}

// "/admin jam": the weapon fires no more until the reload key clears the jam,
// which takes its time and loads nothing.
TEST(WorldWeapon, AJamStopsTheTriggerUntilTheReloadKeyClearsIt) {
  PlayerState owner = new_player_state(1, "Ann");
  PlayerState carried = carry_into_raid(owner, true);
  Trigger trigger;
  trigger.press(kEast);
  const std::size_t before = hold_for(trigger, carried, 0.2f).size();
  ASSERT_GT(before, 0u);
  const std::uint32_t magazine = weapon_figures(carried)->magazine;

  trigger.jam();
  EXPECT_TRUE(trigger.jammed());
  EXPECT_TRUE(hold_for(trigger, carried, 1.0f).empty());  // held, jammed
  EXPECT_FALSE(trigger.clearing());
  trigger.release();

  ASSERT_TRUE(trigger.reload(carried));  // clears the jam rather than reloading
  EXPECT_FALSE(trigger.reload(carried));  // one at a time
  ASSERT_TRUE(trigger.clearing());
  EXPECT_FALSE(trigger.cycle());
  trigger.press(kEast);
  EXPECT_TRUE(hold_for(trigger, carried, kClearJamSeconds - 3.0f * kTick).empty());
  EXPECT_TRUE(trigger.jammed());
  (void)hold_for(trigger, carried, 4.0f * kTick);
  EXPECT_FALSE(trigger.jammed());
  EXPECT_FALSE(trigger.clearing());
  EXPECT_FALSE(hold_for(trigger, carried, 0.2f).empty());  // fires again
  EXPECT_LT(weapon_figures(carried)->magazine, magazine);
}

TEST(WorldWeapon, AShotHitsTheFirstEnemyNearItsLineWithinReach) {
  struct Case {
    const char* name;
    std::vector<proto::EnemySnapshot> enemies;
    std::optional<std::uint64_t> hit;
  };
  const float reach = hornet().reach;
  const std::vector<Case> cases{
      {"nobody", {}, std::nullopt},
      {"the nearer of two on the line", {enemy_at(7, {16.0f, 10.0f}), enemy_at(8, {13.0f, 10.2f})}, 8},
      {"one beside the line", {enemy_at(7, {13.0f, 10.0f + kHitRadius + 0.1f})}, std::nullopt},
      {"one behind the muzzle", {enemy_at(7, {8.0f, 10.0f})}, std::nullopt},
      {"one out of reach", {enemy_at(7, {kMuzzle.x + reach + 1.0f, 10.0f})}, std::nullopt},
  };
  for (const Case& c : cases) {
    PlayerState owner = new_player_state(1, "Ann");
    PlayerState carried = carry_into_raid(owner, true);
    Trigger trigger;
    trigger.press(kEast);
    const std::vector<Shot> shots = trigger.step(carried, kMuzzle, kTick, c.enemies);
    ASSERT_EQ(shots.size(), 1u) << c.name;
    EXPECT_EQ(shots[0].hit, c.hit) << c.name;
    EXPECT_EQ(shots[0].damage, hornet().damage) << c.name;
    if (!c.hit) {
      EXPECT_FLOAT_EQ(shots[0].to.x, kMuzzle.x + reach) << c.name;
    }
  }
}

TEST(WorldRaidPod, TheFieldPodTakesItemsAndSendsThemToTheOwnersStorage) {
  for (const bool starter : {true, false}) {
    PlayerState owner = new_player_state(1, "Ann");
    ASSERT_TRUE(add_to(owner.pod, Tag::Scrap, 3));  // the hideout's pod stays home
    PlayerState carried = carry_into_raid(owner, starter);
    EXPECT_EQ(carried.pod, (InventoryGrid{{}, kPodWidth, kPodHeight})) << starter;

    StationDesk desk(true);
    Outbox out;
    desk.handle(carried, msg::OpenMenu{proto::menu_target::CargoPad{kPad}}, out);
    const auto bandage = std::find_if(carried.backpack.items.begin(), carried.backpack.items.end(),
                                      [](const GridItem& item) { return item.kind == ItemKind(Tag::Bandage); });
    ASSERT_NE(bandage, carried.backpack.items.end()) << starter;
    const std::uint32_t bandages = bandage->count;
    desk.handle(carried,
                msg::CargoMoveA{proto::GridCell{bandage->x, bandage->y}, 0, 0, std::nullopt,
                                proto::BoundedIndex<4>(0)},
                out);
    // The pad's menu shows the bandages in the pod.
    const auto* menu = std::get_if<proto::server_msg::MenuStateUpdated>(&out.back());
    ASSERT_NE(menu, nullptr) << starter;
    const auto* pad = std::get_if<proto::menu_state::CargoPad>(&menu->state);
    ASSERT_NE(pad, nullptr) << starter;
    EXPECT_EQ(count_in(pad->value.pod, Tag::Bandage), bandages) << starter;

    const std::uint32_t stored = holdings(owner, Tag::Bandage).storage;
    desk.launch_cargo(carried, owner, kPad, out);
    EXPECT_TRUE(carried.pod.items.empty()) << starter;
    EXPECT_EQ(holdings(owner, Tag::Bandage).storage, stored + bandages) << starter;
    EXPECT_EQ(count_in(owner.pod, Tag::Scrap), 3u) << starter;
  }
}

// How many of `kind` the owner keeps at home: the backpack, storage and
// the hideout's floor.
std::uint32_t kept_at_home(const PlayerState& owner, Tag kind) {
  std::uint32_t total = count_in(owner.backpack, kind) + count_in(owner.ground, kind);
  for (const InventoryGrid& page : owner.storage) total += count_in(page, kind);
  return total;
}

// A pod launched while storage is full lands on the hideout's floor and its
// notice says so; with the player's own gear away, the returning gear takes
// nothing of it away at extraction.
TEST(WorldRaidPod, APodLaunchedIntoAFullStorageLandsOnTheFloorAndStaysThroughTheExtraction) {
  constexpr std::uint32_t kLaunched = 3;
  for (const bool starter : {true, false}) {
    SCOPED_TRACE(starter ? "Standard Issue" : "the player's own gear");
    PlayerState owner = new_player_state(1, "Ann");
    for (std::uint8_t page = 0; page < kUnlockedStoragePages; ++page) {
      while (place_anywhere(owner.storage[page], make_item(Tag::Scrap, 50))) {
      }
    }
    const std::uint32_t bandages_before = kept_at_home(owner, Tag::Bandage);
    PlayerState carried = carry_into_raid(owner, starter);
    const std::uint32_t carried_bandages = count_in(carried.backpack, Tag::Bandage);
    ASSERT_TRUE(add_to(carried.pod, Tag::Bandage, kLaunched));

    StationDesk desk(true);
    Outbox out;
    desk.launch_cargo(carried, owner, kPad, out);
    EXPECT_TRUE(carried.pod.items.empty());
    EXPECT_EQ(count_in(owner.ground, Tag::Bandage), kLaunched);
    ASSERT_FALSE(out.empty());
    const auto* told = std::get_if<proto::server_msg::NotificationMessage>(&out.front());
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->notification.title, "Cargo launched");
    ASSERT_TRUE(told->notification.body);
    EXPECT_NE(told->notification.body->find("3 items did not fit in storage"), std::string::npos)
        << *told->notification.body;
    EXPECT_NE(told->notification.body->find("hideout floor"), std::string::npos) << *told->notification.body;

    // The kit's bandages come on top; the player's own come back with the gear.
    bring_home(owner, carried, starter);
    EXPECT_EQ(kept_at_home(owner, Tag::Bandage),
              bandages_before + kLaunched + (starter ? carried_bandages : 0));
  }
}

// A pod whose cargo finds no room even on a floor grown to its largest is not
// launched: the cargo stays in the pod, home is as it was, and the notice says
// why. In the hideout the pod and home are one state.
TEST(WorldRaidPod, APodWithNoRoomEvenOnTheFloorKeepsItsCargo) {
  for (const bool in_hideout : {false, true}) {
    SCOPED_TRACE(in_hideout ? "the hideout's pod" : "a raid's pod");
    PlayerState owner = new_player_state(1, "Ann");
    owner.storage.assign(kUnlockedStoragePages, InventoryGrid{{}, 1, 1});
    for (InventoryGrid& page : owner.storage) ASSERT_TRUE(place_anywhere(page, make_item(Tag::Scrap, 50)));
    owner.ground = InventoryGrid{{}, 1, kFloorMostRows};
    while (place_anywhere(owner.ground, make_item(Tag::Scrap, 50))) {
    }
    PlayerState raid = carry_into_raid(owner, true);
    PlayerState& loaded = in_hideout ? owner : raid;
    loaded.pod.items.clear();
    ASSERT_TRUE(add_to(loaded.pod, Tag::Bandage, 3));
    const PlayerState before = owner;

    StationDesk desk(!in_hideout);
    Outbox out;
    desk.launch_cargo(loaded, owner, kPad, out);
    EXPECT_EQ(count_in(loaded.pod, Tag::Bandage), 3u) << "the cargo stays in the pod";
    EXPECT_EQ(owner.ground, before.ground);
    EXPECT_EQ(owner.storage, before.storage);
    ASSERT_FALSE(out.empty());
    const auto* told = std::get_if<proto::server_msg::NotificationMessage>(&out.front());
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->notification.title, "No room in storage for the cargo");
  }
}

// What finds no room in storage joins its kind on the floor, else takes a
// free place there, else a row more; past the floor's largest it is not laid
// and the floor stays as it was.
TEST(WorldHomeDelivery, TheFloorGrowsARowAtATimeForWhatFindsNoRoomOnIt) {
  struct Case {
    const char* name;
    std::uint8_t width;
    std::uint8_t height;
    std::uint32_t lying;  // full stacks of scrap on it, one a cell
    GridItem laid;
    bool kept;
    std::uint8_t height_after;
  };
  const GridItem one_bandage = make_item(Tag::Bandage, 1);
  const GridItem hornet = make_item(Tag::WeaponHornet, 1);
  ASSERT_EQ(grid_item_shape(hornet), ItemShape::rectangle(2, 2));
  const std::vector<Case> cases = {
      {"a free place", 1, 2, 1, one_bandage, true, 2},
      {"a full floor grows a row", 1, 2, 2, one_bandage, true, 3},
      {"a tall item grows it by its height", 2, 2, 4, hornet, true, 4},
      {"at its largest it is not laid", 1, kFloorMostRows, kFloorMostRows, one_bandage, false, kFloorMostRows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InventoryGrid floor{{}, c.width, c.height};
    for (std::uint32_t i = 0; i < c.lying; ++i) ASSERT_TRUE(place_anywhere(floor, make_item(Tag::Scrap, 50)));
    const InventoryGrid before = floor;

    EXPECT_EQ(lay_on_floor(floor, c.laid), c.kept);
    EXPECT_EQ(floor.height, c.height_after);
    EXPECT_EQ(count_in(floor, c.laid.kind), c.kept ? c.laid.count : 0u);
    if (!c.kept) {
      EXPECT_EQ(floor, before);
    }
  }
}

// A delivery goes into storage while a page takes it whole, else onto the
// floor; what finds no room even there is counted as lost, and the next
// hideout tells the count once.
TEST(WorldHomeDelivery, WhatFindsNoRoomInStorageIsCountedAndToldOnce) {
  PlayerState owner;
  owner.storage.assign(kUnlockedStoragePages, InventoryGrid{{}, 1, 1});
  owner.ground = InventoryGrid{{}, 1, kFloorMostRows - 1};
  HomeOverflow overflow;
  overflow += deliver_home(owner, make_item(Tag::Bandage, 2));
  overflow += deliver_home(owner, make_item(Tag::Scrap, 4));
  EXPECT_EQ(overflow, HomeOverflow{}) << "one page each";
  overflow += deliver_home(owner, make_item(Tag::Scrap, 50));
  EXPECT_EQ(overflow, (HomeOverflow{.floor = 50, .lost = 0})) << "no page takes the stack whole";
  EXPECT_EQ(count_in(owner.storage[1], Tag::Scrap), 4u);
  while (place_anywhere(owner.ground, make_item(Tag::Scrap, 50))) {
  }
  overflow += deliver_home(owner, make_item(Tag::Bandage, 5));
  EXPECT_EQ(owner.ground.height, kFloorMostRows) << "the floor grows its last row";
  overflow += deliver_home(owner, make_item(Tag::Polymer, 3));
  EXPECT_EQ(overflow, (HomeOverflow{.floor = 55, .lost = 3}));

  owner.unstored = overflow;
  const std::optional<proto::ServerMessage> told = unstored_notice(owner);
  ASSERT_TRUE(told);
  const auto& notice = std::get<proto::server_msg::NotificationMessage>(*told).notification;
  ASSERT_TRUE(notice.body);
  EXPECT_NE(notice.body->find("55 items did not fit in storage: they lie on the hideout floor"), std::string::npos)
      << *notice.body;
  EXPECT_NE(notice.body->find("3 items found no room even on the floor and were lost"), std::string::npos)
      << *notice.body;
  EXPECT_EQ(owner.unstored, HomeOverflow{});
  EXPECT_FALSE(unstored_notice(owner)) << "told once";
}

// A world of full hideouts gives every new player storage and a floor with
// no free place, and keeps all a new player has, so that Standard Issue
// brought home lies on the floor, every item of it told.
TEST(WorldHomeDelivery, AWorldOfFullHideoutsStartsEveryNewPlayerWithNoRoomAtHome) {
  const auto has_room = [](InventoryGrid grid) { return place_anywhere(grid, make_item(Tag::Bandage, 1)); };
  const PlayerState fresh = new_player_state(1, "Ann");
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full hideouts" : "as usual");
    WorldOptions options;
    options.full_hideout = full;
    LoopbackWorld world(std::move(options));
    PlayerState owner = world.player(1, "Ann")->state;
    EXPECT_EQ(owner.backpack, fresh.backpack);
    for (std::uint8_t page = 0; page < kUnlockedStoragePages; ++page) {
      EXPECT_EQ(has_room(owner.storage[page]), !full) << "page " << static_cast<int>(page);
      for (const GridItem& item : fresh.storage[page].items) {
        EXPECT_EQ(count_in(owner.storage[page], item.kind), count_in(fresh.storage[page], item.kind));
      }
    }
    EXPECT_EQ(owner.storage[kUnlockedStoragePages], fresh.storage[kUnlockedStoragePages]) << "a locked page";
    EXPECT_EQ(has_room(owner.ground), !full);
    EXPECT_EQ(owner.ground.height, kGroundHeight);

    const PlayerState kit = carry_into_raid(owner, true);
    bring_home(owner, kit, true);
    EXPECT_EQ(owner.unstored.floor, full ? count_of_everything(kit) : 0u);
    EXPECT_EQ(owner.unstored.lost, 0u);
    EXPECT_EQ(owner.ground.height > kGroundHeight, full) << "the floor grew for the kit";
  }
}

TEST(WorldVault, TheOpenedDoorLetsThePlayerWalkIn) {
  JoinScenarioOptions options;
  options.kind = ScenarioKind::Hideout;
  options.map_width = kHideoutWidth;
  options.map_height = kHideoutHeight;
  options.enemy_count = 0;
  options.spawn = Vec2{static_cast<float>(kVaultDoorX) - 2.0f, static_cast<float>(kVaultDoorY) + 0.5f};
  const auto walk_east = [](ScenarioWorld& world) {
    for (std::uint32_t i = 1; i <= 180; ++i) {
      const msg::Input east{.sequence = i, .movement = {1.0f, 0.0f}, .flags = 0};
      (void)world.advance(std::span(&east, 1));
    }
    return world.player_position().x;
  };
  ScenarioWorld closed(options);
  EXPECT_LT(walk_east(closed), static_cast<float>(kVaultDoorX));

  ScenarioWorld opened(options);
  Tile door = opened.map().tiles[kVaultDoorY * kHideoutWidth + kVaultDoorX];
  door.door.open = 1;
  ASSERT_TRUE(opened.set_tile(kVaultDoorX, kVaultDoorY, door));
  EXPECT_FALSE(opened.set_tile(kHideoutWidth, 0, door));
  EXPECT_GT(walk_east(opened), static_cast<float>(kVaultDoorX) + 1.0f);
}

}  // namespace
}  // namespace ferrow::tools::world
