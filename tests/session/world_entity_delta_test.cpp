/*
 * Checks how world entity deltas change a store of doors, containers, extraction points, corpses
 * and props, and what they log. A table applies each delta to a fresh copy of one sample store,
 * which must itself stay unchanged because copies share their lists until one is edited. Two
 * further tests cover the lights and their visibility on a map, and the join controller, which
 * publishes a changed store while earlier holders keep theirs.
 */
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/join_controller.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/log.hpp"

#include "join_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_entities.hpp"

namespace ferrow::session::world_entity_delta_test {
namespace {

namespace d = proto::world_entity_delta;
// Log target under which the tests look up the lines a delta writes.
constexpr std::string_view kTarget = "ferrow_client_lib::state::instance_join";

// Unlocked and without a key by default, so just the tests about locks need to spell them out.
proto::DoorRecord door(std::uint64_t id, bool open, bool locked = false,
                       std::optional<std::string> key = {}) {
  proto::DoorRecord record;
  record.entity_id = id;
  record.open = open;
  record.locked = locked;
  record.lock_key = std::move(key);
  return record;
}

proto::ContainerRecord container(std::uint64_t id) {
  proto::ContainerRecord record;
  record.entity_id = id;
  return record;
}

proto::ExtractionPointRecord extraction_point(std::uint64_t id, bool active) {
  proto::ExtractionPointRecord record;
  record.entity_id = id;
  record.active = active;
  return record;
}

proto::CorpseSnapshot corpse(std::uint64_t id, proto::CorpseVisualState state) {
  proto::CorpseSnapshot record;
  record.entity_id = id;
  record.visual_state = state;
  return record;
}

proto::PropSnapshot prop(std::uint64_t id, PropKind kind, Vec2 position = {}) {
  proto::PropSnapshot record;
  record.entity_id = id;
  record.prop_type = kind;
  record.position = position;
  return record;
}

// A store with two of each record that deltas look up (ids 1 and 2; the
// first door locked with a key), and a fire barrel (id 1) beside a crate (id 2).
WorldEntityStore sample_store() {
  WorldEntityStore store;
  store.doors = CowList<proto::DoorRecord>({door(1, false, true, "blue"), door(2, true)});
  store.containers = CowList<proto::ContainerRecord>({container(1), container(2)});
  store.extraction_points =
      CowList<proto::ExtractionPointRecord>({extraction_point(1, false), extraction_point(2, true)});
  store.corpses = CowList<proto::CorpseSnapshot>(
      {corpse(1, proto::CorpseVisualState::Empty), corpse(2, proto::CorpseVisualState::Searched)});
  store.props = CowList<proto::PropSnapshot>({prop(1, PropKind::FireBarrel), prop(2, PropKind::Crate)});
  // Has to follow the props assignment, since lights are derived from that list. The barrel gives
  // one light and the crate none.
  store.derive_lights();
  return store;
}

// One delta and its expected outcome. An empty check means there is nothing in the store to
// inspect beyond the common assertions.
struct Case {
  const char* name;
  proto::WorldEntityDelta delta;
  // The expected return value, which also decides the log level and whether the store must stay
  // equal to the original.
  bool applied;
  std::string log;  // the line the delta logs
  std::function<void(const WorldEntityStore&)> check;
};

TEST(StoreDeltaTest, EveryKindChangesTheStoreOrWarns) {
  const WorldEntityStore original = sample_store();
  const std::vector<Case> cases = {
      {"door opens", d::DoorStateChanged{1, true}, true, "Applied door state change delta",
       [](const WorldEntityStore& s) { EXPECT_TRUE(s.doors[0].open); }},
      {"unknown door",
       d::DoorStateChanged{9, true},
       false,
       "DoorStateChanged delta for unknown door entity",
       {}},
      {"container looted", d::ContainerLooted{2}, true, "Applied container looted delta",
       [](const WorldEntityStore& s) {
         // The neighbour must stay unlooted, which shows the delta is matched by entity id.
         EXPECT_FALSE(s.containers[0].looted);
         EXPECT_TRUE(s.containers[1].looted);
       }},
      {"unknown container",
       d::ContainerLooted{9},
       false,
       "ContainerLooted delta for unknown container entity",
       {}},
      {"extraction point off", d::ExtractionPointStateChanged{2, false}, true,
       "Applied extraction point state change delta",
       [](const WorldEntityStore& s) { EXPECT_FALSE(s.extraction_points[1].active); }},
      {"unknown extraction point",
       d::ExtractionPointStateChanged{9, true},
       false,
       "ExtractionPointStateChanged delta for unknown extraction point",
       {}},
      {"corpse spawned", d::CorpseSpawned{corpse(3, proto::CorpseVisualState::Unsearched)}, true,
       "Applied corpse spawned delta",
       [](const WorldEntityStore& s) {
         // A failed ASSERT returns from this lambda, so the index below is never reached on a
         // short list.
         ASSERT_EQ(s.corpses.size(), 3u);
         EXPECT_EQ(s.corpses[2].entity_id, 3u);
       }},
      {"an empty corpse unsearched", d::CorpseStateChanged{1, false}, true,
       "Applied corpse state change delta",
       [](const WorldEntityStore& s) {
         // Corpse 1 starts as Empty, so both this case and the searched one below make a visible
         // change.
         EXPECT_EQ(s.corpses[0].visual_state, proto::CorpseVisualState::Unsearched);
       }},
      {"a corpse searched", d::CorpseStateChanged{1, true}, true, "Applied corpse state change delta",
       [](const WorldEntityStore& s) {
         EXPECT_EQ(s.corpses[0].visual_state, proto::CorpseVisualState::Searched);
       }},
      {"unknown corpse",
       d::CorpseStateChanged{9, true},
       false,
       "CorpseStateChanged delta for unknown corpse entity",
       {}},
      {"door destroyed", d::DoorDestroyed{1}, true, "Removed destroyed door from world entities",
       [](const WorldEntityStore& s) {
         ASSERT_EQ(s.doors.size(), 1u);
         EXPECT_EQ(s.doors[0].entity_id, 2u);
       }},
      {"unknown door destroyed",
       d::DoorDestroyed{9},
       false,
       "DoorDestroyed delta for unknown door entity",
       {}},
      {"container destroyed", d::ContainerDestroyed{1, {100, 100}}, true,
       "Removed destroyed container from world entities",
       [](const WorldEntityStore& s) {
         ASSERT_EQ(s.containers.size(), 1u);
         EXPECT_EQ(s.containers[0].entity_id, 2u);
       }},
      {"unknown container destroyed",
       d::ContainerDestroyed{9, {3, 3}},
       false,
       "ContainerDestroyed delta for unknown container entity",
       {}},
      {"wall destroyed", d::WallDestroyed{4, 5}, true, "Wall destroyed delta received", {}},
      {"window destroyed", d::WindowDestroyed{4, 5}, true, "Window destroyed delta received", {}},
      {"door unlocked", d::DoorUnlocked{1}, true, "Door unlocked",
       [](const WorldEntityStore& s) {
         // The door starts locked with the key "blue"; unlocking has to clear both the flag and
         // the key.
         EXPECT_FALSE(s.doors[0].locked);
         EXPECT_EQ(s.doors[0].lock_key, std::nullopt);
       }},
      {"unknown door unlocked", d::DoorUnlocked{9}, false, "DoorUnlocked delta for unknown door entity", {}},
      {"the barrel destroyed: its light goes", d::PropDestroyed{1}, true,
       "Removed destroyed prop from world entities",
       [](const WorldEntityStore& s) {
         // Prop 1 was the sole light source, so with the crate left the light list must be empty,
         // even though no map was passed.
         ASSERT_EQ(s.props.size(), 1u);
         EXPECT_TRUE(s.all_lights.empty());
       }},
      {"unknown prop", d::PropDestroyed{9}, false, "PropDestroyed delta for unknown prop entity", {}},
      {"a container prop spawned",
       d::ContainerPropSpawned{5, {2, 3}, PropKind::Crate, 3, proto::ContainerType::Crate}, true,
       "Added spawned container prop to world entities",
       [](const WorldEntityStore& s) {
         ASSERT_EQ(s.props.size(), 3u);
         const proto::PropSnapshot& prop = s.props[2];
         EXPECT_EQ(prop.entity_id, 5u);
         EXPECT_EQ(prop.position, (Vec2{2, 3}));
         // The delta carries no variant, health, orientation or flag, so the values expected from
         // here on are the ones filled in when the prop is built.
         EXPECT_EQ(prop.variant, 0);
         EXPECT_EQ(prop.health, 50u);
         EXPECT_EQ(prop.max_health, 50u);
         EXPECT_EQ(prop.orientation.value(), 0u);
         EXPECT_FALSE(prop.flag);
         ASSERT_EQ(s.containers.size(), 3u);
         // The container record takes the same id and position as the prop, so the two stay linked
         // by entity id.
         EXPECT_EQ(s.containers[2],
                   (proto::ContainerRecord{5, {2, 3}, false, 3, proto::ContainerType::Crate}));
       }},
      {"a barrel spawned without container: lit only at the next rebuild",
       d::ContainerPropSpawned{6, {2, 3}, PropKind::FireBarrel, 0, std::nullopt}, true,
       "Added spawned container prop to world entities",
       [](const WorldEntityStore& s) {
         EXPECT_EQ(s.props.size(), 3u);
         // Without a container type just the prop is added, and the containers stay at two.
         EXPECT_EQ(s.containers.size(), 2u);
         // The store now holds two barrels but still one light, because this delta does not derive
         // the lights again.
         EXPECT_EQ(s.all_lights.size(), 1u);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The copy shares its lists with the original, so an edit that skipped the copy-on-write step
    // would show up in the assertions on the original below.
    WorldEntityStore store = original;
    // Must exist before the delta is applied, or its log line would be missed.
    log::ScopedCapture capture;
    EXPECT_EQ(apply_world_entity_delta(store, c.delta, nullptr), c.applied);
    const auto lines = capture.sink().find(kTarget, c.log);
    // Exactly one matching line is required. A failure here leaves the whole test, so later cases
    // would not run.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, c.applied ? log::Level::Debug : log::Level::Warn);
    // Calling an empty std::function throws, hence the guard.
    if (c.check) c.check(store);
    if (!c.applied) {
      EXPECT_EQ(store, original);
    }
    // The original shares no list the delta changed.
    EXPECT_EQ(original.doors.size(), 2u);
    EXPECT_TRUE(original.doors[0].locked);
    EXPECT_EQ(original.corpses[0].visual_state, proto::CorpseVisualState::Empty);
  }
}

TEST(StoreDeltaTest, ADestroyedPropRelightsOnTheMap) {
  WorldEntityStore store = sample_store();
  // A second barrel, at another position, so that one light is left after the first barrel goes.
  store.props.edit().push_back(prop(3, PropKind::FireBarrel, {4, 4}));
  const MapData open = ferrow::test::patterned_map(12, 12);
  // Brings the lights up to date with the added barrel and computes one visibility entry per
  // light, which sets the baseline of two.
  store.rebuild(open);
  ASSERT_EQ(store.all_light_visibility.size(), 2u);
  ASSERT_TRUE(apply_world_entity_delta(store, d::PropDestroyed{1}, &open));
  ASSERT_EQ(store.all_lights.size(), 1u);
  // The surviving light carries the id of prop 3 as its seed, which proves that the right one was
  // removed.
  EXPECT_EQ(store.all_lights[0].seed, 3u);
  // Visibility entries have to keep pace with the lights: one light left, one entry, and that
  // entry not empty.
  ASSERT_EQ(store.all_light_visibility.size(), 1u);
  EXPECT_FALSE(store.all_light_visibility[0].empty());
}

TEST(StoreDeltaTest, TheControllerChangesItsOwnCopyOfTheStore) {
  ferrow::test::ManualClock clock;
  JoinController join(clock.clock());
  log::ScopedCapture capture;
  // Before any stream has completed there is no store, so the delta is refused and logged.
  EXPECT_FALSE(join.apply_world_entity_delta(d::DoorStateChanged{1, true}));
  EXPECT_EQ(capture.sink().find(kTarget, "WorldEntityDelta received but no world entities available").size(),
            1u);

  const MapData source = ferrow::test::patterned_map(40, 40);
  // The store becomes available through this sequence: connect, metadata for map and entities,
  // their chunks, then streaming complete. The map size in the metadata matches the 40 by 40
  // source.
  join.connect();
  join.on_metadata(1, ferrow::test::map_metadata(1, 40, 40, 3, 4));
  join.on_metadata(1, ferrow::test::entity_metadata(1, 1));
  for (const auto& chunk : ferrow::test::map_chunks(1, source)) join.on_chunk(1, chunk);
  proto::WorldEntitiesChunk lists;
  lists.doors.push_back(door(1, false));
  lists.props.push_back(prop(2, PropKind::Crate));
  join.on_chunk(1, ferrow::test::entity_chunk(1, lists));
  join.on_streaming_complete(1);
  // Held across the next delta to stand for a reader that still uses the earlier store.
  const auto held = join.world_entities();
  ASSERT_NE(held, nullptr);

  EXPECT_TRUE(join.apply_world_entity_delta(d::DoorStateChanged{1, true}));
  const auto changed = join.world_entities();
  // The held store still shows the door closed, so the controller changed a copy and did not write
  // through the shared pointer.
  EXPECT_FALSE(held->doors[0].open);
  EXPECT_TRUE(changed->doors[0].open);
  // Just the door list had to be duplicated; untouched lists, including the computed visibility,
  // are still shared between both stores.
  EXPECT_TRUE(changed->props.shares_with(held->props));
  EXPECT_TRUE(changed->all_light_visibility.shares_with(held->all_light_visibility));

  // A delta for an unknown entity publishes nothing new.
  EXPECT_FALSE(join.apply_world_entity_delta(d::DoorStateChanged{2, true}));
  // Compares pointers, so the very same store must still be published. Id 2 does exist, but as a
  // prop, and a door delta looks among the doors alone.
  EXPECT_EQ(join.world_entities(), changed);
}

}  // namespace
}  // namespace ferrow::session::world_entity_delta_test
