/*
 * Tests how a world entity store gets its derived data and how the store is put together from a
 * stream. Props, doors and lights are written by hand, then derive_lights or rebuild turns them
 * into a joined light list and the tiles the lights reach. On the stream side the handler takes
 * metadata first, then chunks, and finalize must succeed before take_result hands over the store.
 * The joined list keeps streamed lights ahead of the ones derived from props, and the tests index
 * into it on that basis. The last test covers lists that copies of a store share until one is
 * edited.
 */
#include "ferrow/session/world_entity_store.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/ascii_map.hpp"

#include "join_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::session::world_entity_store_test {
namespace {

// The orientation becomes a BoundedIndex<4>, and the cases below stay within 0 to 3.
proto::PropSnapshot prop(std::uint64_t id, PropKind kind, Vec2 position, std::uint32_t orientation = 0) {
  proto::PropSnapshot snapshot;
  snapshot.entity_id = id;
  snapshot.prop_type = kind;
  snapshot.position = position;
  snapshot.orientation = proto::BoundedIndex<4>(orientation);
  return snapshot;
}

proto::DoorRecord door(std::uint64_t id, Vec2 position, bool open) {
  proto::DoorRecord record;
  record.entity_id = id;
  record.position = position;
  record.open = open;
  return record;
}

proto::LightSourceRecord light_at(Vec2 position, float radius) {
  proto::LightSourceRecord light;
  light.position = position;
  light.radius = radius;
  return light;
}

// Fills just the first of the four layers. A parse failure is recorded without stopping the test,
// and an empty map comes back so that value() is not taken from a failed result.
MapData ascii(std::vector<std::string_view> rows) {
  auto map = parse_ascii_map(AsciiMapLayers{std::move(rows), {}, {}, {}});
  EXPECT_TRUE(map.ok());
  return map.ok() ? std::move(map).value() : MapData{};
}

// Searches the whole list, so the tests do not depend on the order in which tiles are stored.
bool sees(const VisibleTiles& tiles, std::uint64_t x, std::uint64_t y) {
  return std::find(tiles.begin(), tiles.end(), TileCoord{x, y}) != tiles.end();
}

// Each expected position is the prop's position plus half its footprint, which may turn with the
// orientation. The bench at (3, 8) with orientation 0 is two tiles along x, giving (3 + 1, 8 +
// 0.5) = (4, 8.5); with orientation 2 it is two tiles along y, giving (3.5, 9). The terminals turn
// the other way round: orientation 0 adds (0.5, 1) and orientation 3 adds (1, 0.5).
TEST(WorldEntityStoreTest, LightGivingPropsPlaceTheirLightsByOrientation) {
  struct Case {
    const char* name;
    proto::PropSnapshot prop;
    // Empty when the prop must give no light; the mode and radius below are then never compared.
    std::optional<Vec2> position;
    FlickerMode mode = FlickerMode::Steady;
    float radius = 0.0f;
  };
  const Case cases[] = {
      {"fire barrel", prop(1, PropKind::FireBarrel, {10.0f, 4.0f}), Vec2{10.5f, 4.5f}, FlickerMode::Flicker,
       7.5f},
      {"fire barrel turned: a centred light", prop(1, PropKind::FireBarrel, {10.0f, 4.0f}, 3),
       Vec2{10.5f, 4.5f}, FlickerMode::Flicker, 7.5f},
      {"bench along x", prop(2, PropKind::FabricationBench, {3.0f, 8.0f}, 0), Vec2{4.0f, 8.5f},
       FlickerMode::Pulse, 4.0f},
      {"bench turned", prop(2, PropKind::FabricationBench, {3.0f, 8.0f}, 2), Vec2{3.5f, 9.0f},
       FlickerMode::Pulse, 4.0f},
      {"recycler, orientation 1", prop(3, PropKind::RecyclerBench, {0.0f, 0.0f}, 1), Vec2{1.0f, 0.5f},
       FlickerMode::Pulse, 4.0f},
      {"operations terminal turned", prop(4, PropKind::HideoutOperationsTerminal, {2.0f, 2.0f}, 3),
       Vec2{3.0f, 2.5f}, FlickerMode::Pulse, 3.0f},
      {"drop pod terminal", prop(5, PropKind::HideoutDropPodTerminal, {2.0f, 2.0f}), Vec2{2.5f, 3.0f},
       FlickerMode::Pulse, 3.0f},
      {"clone bay", prop(6, PropKind::HideoutCloneBay, {2.0f, 2.0f}, 2), Vec2{3.0f, 3.0f}, FlickerMode::Pulse,
       3.0f},
      {"hack terminal", prop(7, PropKind::HackTerminal, {2.0f, 2.0f}), Vec2{2.5f, 2.5f}, FlickerMode::Pulse,
       3.0f},
      {"storage crate", prop(8, PropKind::HideoutStorageCrate, {2.0f, 2.0f}, 2), Vec2{2.5f, 2.5f},
       FlickerMode::Pulse, 3.0f},
      {"a crate gives no light", prop(9, PropKind::Crate, {2.0f, 2.0f}), std::nullopt},
      {"a street light gives no light of its own", prop(9, PropKind::StreetLight, {2.0f, 2.0f}),
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto light = prop_light(c.prop);
    // Once both sides agree on whether there is a light, a present light means c.position is set
    // too, so it can be dereferenced below.
    ASSERT_EQ(light.has_value(), c.position.has_value());
    if (!light) continue;
    EXPECT_EQ(light->position, *c.position);
    EXPECT_EQ(light->flicker.mode, c.mode);
    EXPECT_EQ(light->radius, c.radius);
    // The seed is the prop's entity id, which also lets the next test tell which prop a derived
    // light came from.
    EXPECT_EQ(light->seed, c.prop.entity_id);
  }
  // The remaining properties depend on the kind of prop, so one prop of each look is enough. The
  // floats are compared exactly, so a changed constant has to be changed here as well.
  const auto fire = prop_light(prop(1, PropKind::FireBarrel, {0, 0})).value();
  EXPECT_EQ(fire.flicker, (LightFlicker{FlickerMode::Flicker, 0.4f, 0.7f, 12.0f}));
  EXPECT_EQ(fire.color, (std::array<std::uint8_t, 3>{255, 147, 41}));
  EXPECT_EQ(fire.intensity, 0.55f);
  EXPECT_EQ(fire.shape, 1.5f);
  const auto bench = prop_light(prop(1, PropKind::RecyclerBench, {0, 0})).value();
  EXPECT_EQ(bench.flicker, (LightFlicker{FlickerMode::Pulse, 0.7f, 1.0f, 4.0f}));
  EXPECT_EQ(bench.color, (std::array<std::uint8_t, 3>{235, 55, 25}));
  const auto terminal = prop_light(prop(1, PropKind::HackTerminal, {0, 0})).value();
  EXPECT_EQ(terminal.flicker, (LightFlicker{FlickerMode::Pulse, 0.7f, 1.0f, 2.5f}));
  EXPECT_EQ(terminal.color, (std::array<std::uint8_t, 3>{77, 128, 255}));
  EXPECT_EQ(terminal.intensity, 0.4f);
  EXPECT_EQ(terminal.shape, 2.0f);
}

TEST(WorldEntityStoreTest, DerivedLightsFollowTheStreamedOnes) {
  WorldEntityStore store;
  store.lights = CowList<proto::LightSourceRecord>({light_at({1, 1}, 2.0f)});
  // One visibility entry for the one streamed light, as the two lists are matched by index.
  store.light_visibility = CowList<VisibleTiles>({VisibleTiles{{1, 1}}});
  store.props = CowList<proto::PropSnapshot>({prop(20, PropKind::Crate, {0, 0}),
                                              prop(21, PropKind::FireBarrel, {10, 4}),
                                              prop(22, PropKind::HackTerminal, {1, 1})});
  // The crate with id 20 gives no light, so the joined list is one streamed light plus those of
  // props 21 and 22, in prop order.
  store.derive_lights();
  ASSERT_EQ(store.all_lights.size(), 3u);
  EXPECT_EQ(store.all_lights[0], store.lights[0]);
  EXPECT_EQ(store.all_lights[1].seed, 21u);
  EXPECT_EQ(store.all_lights[2].seed, 22u);
  // derive_lights does not work out which tiles the new lights reach: there are now three lights
  // but still one visibility entry. The rebuild test below shows the two lists at equal length.
  EXPECT_EQ(store.all_light_visibility.get(), store.light_visibility.get());
}

TEST(WorldEntityStoreTest, DoorStatesByTileTakeTheLastDoorOfATile) {
  WorldEntityStore store;
  store.doors = CowList<proto::DoorRecord>({door(1, {3.2f, 4.9f}, true), door(2, {3.9f, 4.0f}, false),
                                            door(3, {-2.0f, 1.5f}, true), door(4, {7.0f, 7.0f}, true)});
  // Doors 1 and 2 both round down to tile (3, 4), and the later, closed one wins. Door 3 has a
  // negative x, which ends up in column 0 instead of wrapping round to a huge unsigned index.
  const TileOverrides states = store.door_states_by_tile();
  const TileOverrides expected = {{{3, 4}, false}, {{0, 1}, true}, {{7, 7}, true}};
  EXPECT_EQ(states, expected);
}

TEST(WorldEntityStoreTest, RebuildLightsThroughOpenDoorsOnly) {
  // The door is at column 3 of row 2, the one gap in the wall between the upper room (row 1) and
  // the lower room (row 3).
  const MapData map = ascii({
      "#######",
      "#.....#",
      "###+###",
      "#.....#",
      "#######",
  });
  WorldEntityStore store;
  // The streamed light stands in the lower room. The barrel at (3, 1) puts its derived light at
  // (3.5, 1.5) in the upper room, so each light tests the door from its own side.
  store.lights = CowList<proto::LightSourceRecord>({light_at({3.5f, 3.5f}, 10.0f)});
  store.props = CowList<proto::PropSnapshot>({prop(9, PropKind::FireBarrel, {3.0f, 1.0f})});
  struct Case {
    const char* name;
    bool door_open;
  };
  for (const Case c : {Case{"closed door", false}, Case{"open door", true}}) {
    SCOPED_TRACE(c.name);
    // The same store is rebuilt for both cases, so the sizes asserted below also show that a
    // rebuild replaces earlier results and does not add to them.
    store.doors = CowList<proto::DoorRecord>({door(1, {3.5f, 2.5f}, c.door_open)});
    store.rebuild(map);
    ASSERT_EQ(store.light_visibility.size(), 1u);
    ASSERT_EQ(store.all_lights.size(), 2u);
    ASSERT_EQ(store.all_light_visibility.size(), 2u);
    // Entry 0 belongs to the streamed light and entry 1 to the barrel, the same order as in
    // all_lights.
    EXPECT_EQ(store.all_light_visibility[0], store.light_visibility[0]);
    EXPECT_TRUE(sees(store.light_visibility[0], 1, 3));
    // Tile (3, 1) lies straight above the light's tile (3, 3), with the door tile (3, 2) between
    // them.
    EXPECT_EQ(sees(store.light_visibility[0], 3, 1), c.door_open);
    // The barrel's light, in the upper room, reaches the lower room only through the door.
    EXPECT_TRUE(sees(store.all_light_visibility[1], 2, 1));
    EXPECT_EQ(sees(store.all_light_visibility[1], 3, 3), c.door_open);
  }
}

TEST(WorldEntityStoreTest, ALightsReachIsCapped) {
  const MapData map = ferrow::test::patterned_map(100, 1);
  MapData open = map;
  // Resets each tile to its default, so that nothing on the map cuts the light short before the
  // cap does.
  for (Tile& tile : open.tiles) tile = Tile{};
  WorldEntityStore store;
  store.lights = CowList<proto::LightSourceRecord>({light_at({0.5f, 0.5f}, 1e30f)});
  store.rebuild(open);
  ASSERT_EQ(store.light_visibility.size(), 1u);
  std::uint64_t farthest = 0;
  for (const TileCoord cell : store.light_visibility[0]) farthest = std::max(farthest, cell.x);
  // The light is in column 0 and its radius is 1e30, yet it gets no farther than column 32.
  // Without a cap, such a radius would make the work depend on what was streamed.
  EXPECT_EQ(farthest, 32u);
}

// Uses the ids from id to id + 4, so callers that need distinct ids must space their arguments;
// the stream test passes 100, 200 and 300. The prop is a fire barrel, so each chunk also brings
// one derived light.
proto::WorldEntitiesChunk one_of_each(std::uint64_t id) {
  proto::WorldEntitiesChunk lists;
  lists.extraction_points.push_back({id, {1, 1}, true, false, std::nullopt, std::nullopt});
  lists.containers.push_back({id + 1, {2, 2}, false, 1, proto::ContainerType::Crate});
  lists.doors.push_back(door(id + 2, {3, 3}, false));
  lists.point_entities.push_back({id + 3, {4, 4}, proto::BoundedIndex<17>(2)});
  lists.props.push_back(prop(id + 4, PropKind::FireBarrel, {5, 5}));
  lists.lights.push_back(light_at({6, 6}, 3.0f));
  return lists;
}

TEST(WorldEntityStoreTest, StreamHandlerCollectsChunksAnnouncedByItsMetadata) {
  struct Case {
    const char* name;
    std::uint64_t total;
    int chunks;
    bool complete;
    std::string error;
  };
  const Case cases[] = {
      {"three of three", 3, 3, true, ""},
      {"two of three", 3, 2, false, "Cannot finalize - only received 2/3 chunks"},
      {"none announced", 0, 0, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorldEntitiesStreamHandler handler;
    handler.on_metadata(ferrow::test::entity_metadata(1, c.total, {{44, "Dock", 1, 2, 3, 4}}));
    for (int i = 0; i < c.chunks; ++i)
      handler.on_chunk(ferrow::test::entity_chunk(1, one_of_each(100 * (i + 1))));
    EXPECT_EQ(handler.is_complete(), c.complete);
    const Status finalized = handler.finalize();
    // Success is mapped to an empty string, so one comparison checks both the outcome and the
    // message.
    EXPECT_EQ(finalized.ok() ? std::string() : finalized.error().message(), c.error);
    // After a failed finalize there is no result to look at.
    if (!c.complete) continue;
    const auto store = handler.take_result();
    ASSERT_TRUE(store.has_value());
    EXPECT_EQ(store->entries.get(), (std::vector<proto::AreaRecord>{{44, "Dock", 1, 2, 3, 4}}));
    EXPECT_EQ(store->doors.size(), static_cast<std::size_t>(c.chunks));
    EXPECT_EQ(store->lights.size(), static_cast<std::size_t>(c.chunks));
    // Lights are derived at finalize: one per streamed light and one per barrel.
    EXPECT_EQ(store->all_lights.size(), static_cast<std::size_t>(2 * c.chunks));
    // Taking the result leaves the handler's own store empty.
    EXPECT_TRUE(handler.building().doors.empty());
  }
}

TEST(WorldEntityStoreTest, ChunksBeforeMetadataAreLostToIt) {
  WorldEntitiesStreamHandler handler;
  // Finalizing without metadata fails, and the second call reports the same error.
  EXPECT_FALSE(handler.finalize().ok());
  EXPECT_EQ(handler.finalize().error().message(), "No world entities metadata received");
  handler.on_chunk(ferrow::test::entity_chunk(1, one_of_each(1)));
  // A chunk that comes early is still collected, but the metadata then starts a fresh store and
  // sets the chunk count back to zero.
  EXPECT_EQ(handler.building().props.size(), 1u);
  handler.on_metadata(ferrow::test::entity_metadata(1, 1));
  EXPECT_TRUE(handler.building().props.empty());
  EXPECT_EQ(handler.received_chunks(), 0u);
  // Map metadata and chunks are not for this handler.
  handler.on_metadata(ferrow::test::map_metadata(1, 10, 10, 1, 1));
  handler.on_chunk(ferrow::test::map_chunk(1, 0, 0, std::vector<Tile>(1024)));
  EXPECT_EQ(handler.received_chunks(), 0u);
  EXPECT_FALSE(handler.is_complete());
}

TEST(WorldEntityStoreTest, ListsStopGrowingAtTheirCaps) {
  WorldEntitiesStreamHandler handler;
  handler.on_metadata(ferrow::test::entity_metadata(1, 2));
  proto::WorldEntitiesChunk big;
  // Each list is left one short of its cap. The next chunk fills the last place, and the point
  // entity and light of the one after it are dropped.
  big.point_entities.resize(kMaxWorldEntityRecords - 1);
  big.lights.resize(kMaxLights - 1);
  handler.on_chunk(ferrow::test::entity_chunk(1, big));
  handler.on_chunk(ferrow::test::entity_chunk(1, one_of_each(1)));
  handler.on_chunk(ferrow::test::entity_chunk(1, one_of_each(2)));
  EXPECT_EQ(handler.building().point_entities.size(), kMaxWorldEntityRecords);
  EXPECT_EQ(handler.building().lights.size(), kMaxLights);
  // Caps apply per list: the props keep growing while the other two are full. This also shows that
  // the third chunk was taken in, although the metadata announced two.
  EXPECT_EQ(handler.building().props.size(), 2u);
  ASSERT_TRUE(handler.finalize().ok());
  // No room is left for the lights of the barrels.
  EXPECT_EQ(handler.take_result()->all_lights.size(), kMaxLights);
}

TEST(WorldEntityStoreTest, CopiesShareListsUntilOneChanges) {
  WorldEntityStore store;
  store.doors = CowList<proto::DoorRecord>({door(1, {0, 0}, false)});
  store.props = CowList<proto::PropSnapshot>({prop(2, PropKind::Crate, {0, 0})});
  const WorldEntityStore held = store;
  // The doors are held by both stores at this point, so edit() gives this store its own list first
  // and the held copy keeps its closed door.
  store.doors.edit()[0].open = true;
  EXPECT_FALSE(held.doors[0].open);
  EXPECT_TRUE(store.doors[0].open);
  EXPECT_FALSE(store.doors.shares_with(held.doors));
  // Sharing is per list: editing the doors leaves the props shared.
  EXPECT_TRUE(store.props.shares_with(held.props));
  // A list no one else holds is changed where it is.
  const auto* before = &store.doors.get();
  // The first edit already parted this list from the held copy, so no new list is needed and its
  // address stays the same.
  store.doors.edit()[0].open = false;
  EXPECT_EQ(&store.doors.get(), before);
}

}  // namespace
}  // namespace ferrow::session::world_entity_store_test
