/*
 * Exercises the join state machine from connection to a published map: metadata announces a
 * stream, chunks fill it, and StreamingComplete together with the last outstanding data publishes
 * the assembled map and world entities. The tests feed messages directly into a controller and
 * then read back its state, status estimates and shared pointers, using captured log records where
 * a rejection changes nothing else. Time comes from a manually moved clock, so the five-second
 * convergence limit is tested without waiting. Later tests cover tile changes and damage, which
 * stay pending until their cells are marked, and the last group uses injected assemblers and a
 * second thread to check what may happen while a join is being finished.
 */
#include "ferrow/session/join_controller.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/light_map.hpp"
#include "ferrow/shared/log.hpp"

#include "join_fixtures.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/map_stream.hpp"

namespace ferrow::session::join_controller_test {
namespace {

using namespace std::chrono_literals;
using Kind = JoinState::Kind;

// The map seed has two uses: it goes out in the metadata, and the expected light is computed from
// its lighting variant. Both must use the same value or the light comparisons fail.
constexpr std::uint64_t kInstance = 9;
constexpr std::uint64_t kSeed = 1234;
// Captured log records are looked up under this target, so it has to match the controller's
// logging target exactly. With another string, the tests that expect a warning would find none.
constexpr std::string_view kTarget = "ferrow_client_lib::state::instance_join";
// Sent with the map metadata and also passed to compute_light_map for the expected result. This
// shows that the controller lights the map with the announced settings.
const LightSettings kLighting{.indoor_factor = 0.5f, .dim = false, .indoor_falloff = true};

// The snapshot an InstanceJoined carries, told apart by its tick.
proto::Shared<proto::WorldSnapshot> snapshot_at(std::uint32_t tick) {
  proto::WorldSnapshot snapshot;
  snapshot.tick = tick;
  return proto::make_shared_value(std::move(snapshot));
}

// The barrel matters because it becomes a light as well as a prop. With the explicit light record,
// this one chunk yields two lights, and the tests count on that number.
proto::WorldEntitiesChunk barrel_and_door() {
  proto::WorldEntitiesChunk lists;
  proto::PropSnapshot barrel;
  barrel.entity_id = 50;
  barrel.prop_type = PropKind::FireBarrel;
  barrel.position = {10.0f, 4.0f};
  lists.props.push_back(barrel);
  proto::DoorRecord door;
  door.entity_id = 60;
  door.position = {3.5f, 2.5f};
  lists.doors.push_back(door);
  proto::LightSourceRecord light;
  light.position = {20.5f, 20.5f};
  light.radius = 6.0f;
  lists.lights.push_back(light);
  return lists;
}

// Members are initialized in declaration order, and the controller is built from the clock, so
// clock must stay declared before join. GoogleTest builds a new fixture for each test, so no join
// state carries over from one test to the next.
class JoinControllerTest : public testing::Test {
 protected:
  // Streams the 70 x 40 map in its six chunks (and one world-entity chunk)
  // without StreamingComplete.
  void stream_everything(std::uint64_t instance = kInstance) {
    // Six chunks are announced because 32 x 32 chunks cover 70 x 40 tiles in 3 columns and 2 rows.
    // The chunks in the right column and bottom row are only partly filled.
    join.on_metadata(instance, test::map_metadata(instance, 70, 40, kSeed, 6, kLighting));
    join.on_metadata(instance, test::entity_metadata(instance, 1, {{1, "Yard", 0, 0, 10, 10}}));
    for (const auto& chunk : test::map_chunks(instance, source)) join.on_chunk(instance, chunk);
    // Without this chunk the announced world-entity stream would stay incomplete, and
    // StreamingComplete would leave the join in Streaming.
    join.on_chunk(instance, test::entity_chunk(instance, barrel_and_door()));
  }

  // Runs the ordinary join to its end, so the caller starts with a published map and entities. A
  // failed ASSERT leaves only this helper, not the calling test.
  void join_ready() {
    join.connect();
    stream_everything();
    join.on_streaming_complete(kInstance);
    ASSERT_EQ(join.state().kind, Kind::Ready);
  }

  test::ManualClock clock;
  MapData source = test::patterned_map(70, 40);
  JoinController join{clock.clock()};
};

// Walks the successful path one message at a time. InstanceJoined alone leaves the state at
// Connected; the first metadata is what starts Streaming.
TEST_F(JoinControllerTest, AJoinPublishesTheAssembledMapAndItsWorldEntities) {
  join.connect();
  join.on_instance_joined(kInstance, snapshot_at(100));
  EXPECT_EQ(join.state().kind, Kind::Connected);
  join.on_metadata(kInstance, test::map_metadata(kInstance, 70, 40, kSeed, 6, kLighting));
  EXPECT_EQ(join.state().kind, Kind::Streaming);
  join.on_metadata(kInstance, test::entity_metadata(kInstance, 1, {{1, "Yard", 0, 0, 10, 10}}));
  auto chunks = test::map_chunks(kInstance, source);
  // The fixed generator seed keeps the shuffled order repeatable on a given library. Delivering
  // chunks out of order shows that tiles are placed by the chunk's own coordinates and not by
  // arrival.
  std::shuffle(chunks.begin(), chunks.end(), std::mt19937(7));
  for (const auto& chunk : chunks) join.on_chunk(kInstance, chunk);
  join.on_chunk(kInstance, test::entity_chunk(kInstance, barrel_and_door()));
  // All seven chunks are in, yet nothing is published: complete data is not enough without
  // StreamingComplete.
  EXPECT_EQ(join.state().kind, Kind::Streaming);
  EXPECT_EQ(join.map_data(), nullptr);

  join.on_streaming_complete(kInstance);
  EXPECT_EQ(join.state(), JoinState::of(Kind::Ready));
  const auto map = join.map_data();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->tiles, source.tiles);
  EXPECT_EQ(map->seed, kSeed);
  // The light is not streamed. It must equal a fresh computation from the tiles, the announced
  // settings and the variant derived from the seed.
  EXPECT_EQ(map->light, compute_light_map(source.tiles, kLighting, lighting_variant(kSeed), 70, 40));

  const auto entities = join.world_entities();
  ASSERT_NE(entities, nullptr);
  EXPECT_EQ(entities->entries.size(), 1u);
  // The light record comes first and the barrel's light second. The barrel stands at (10, 4) and
  // its light at (10.5, 4.5), half a unit further along each axis.
  ASSERT_EQ(entities->all_lights.size(), 2u);
  EXPECT_EQ(entities->all_lights[1].position, (Vec2{10.5f, 4.5f}));
  ASSERT_EQ(entities->all_light_visibility.size(), 2u);
  EXPECT_EQ(entities->light_visibility.size(), 1u);
  EXPECT_FALSE(entities->all_light_visibility[1].empty());

  const JoinStatus status = join.status();
  // Status reports the phase as a number: 1 while streaming, 2 once ready, 3 after a failure.
  EXPECT_EQ(status.phase, 2);
  EXPECT_EQ(status.complete_types,
            (std::vector<StreamDataType>{StreamDataType::MapTiles, StreamDataType::WorldEntities}));
  // Six map chunks and one world-entity chunk make 7. The byte figure is an estimate of 4096 per
  // chunk, here 28672, and not a sum of real message sizes.
  EXPECT_EQ(status.chunks_total_estimate, 7u);
  EXPECT_EQ(status.chunks_received_estimate, 7u);
  EXPECT_EQ(status.bytes_total_estimate, 7u * 4096);
}

// Checks which second metadata is accepted after a first one has fixed the expected instance and,
// for a map, the expected seed. The accepted cases choose chunk counts that change the total, for
// example 4 map chunks followed by 3 entity chunks, so acceptance is visible in the status.
TEST_F(JoinControllerTest, StreamDataOfAnotherInstanceOrSeedIsRejected) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> joined;  // the InstanceJoined before the stream
    proto::StreamMetadata first;          // accepted, sets what is expected
    proto::StreamMetadata second;
    bool second_accepted;
  };
  const Case cases[] = {
      {"metadata of another instance", 5, test::entity_metadata(5, 1), test::entity_metadata(7, 1), false},
      {"nothing expected: the first instance becomes expected", std::nullopt, test::entity_metadata(7, 1),
       test::entity_metadata(7, 2), true},
      {"a map seed other than the expected one", std::nullopt, test::map_metadata(7, 40, 40, 1, 4),
       test::map_metadata(7, 40, 40, 2, 4), false},
      {"world-entity metadata carries no seed", std::nullopt, test::map_metadata(7, 40, 40, 1, 4),
       test::entity_metadata(7, 3), true},
      {"a second map metadata with the same seed", std::nullopt, test::map_metadata(7, 40, 40, 1, 4),
       test::map_metadata(7, 40, 40, 1, 2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Expected instance and seed persist in a controller, so each case needs its own. A shared one
    // would judge later cases by what an earlier case had set.
    JoinController controller(clock.clock());
    controller.connect();
    if (c.joined) controller.on_instance_joined(*c.joined, snapshot_at(0));
    controller.on_metadata(c.first.instance_id, c.first);
    const JoinStatus before = controller.status();
    // Capture starts after the first metadata, so the count covers warnings caused by the second
    // one alone.
    log::ScopedCapture capture;
    controller.on_metadata(c.second.instance_id, c.second);
    const auto warnings = capture.sink().find(kTarget, "Rejecting metadata: instance/seed mismatch");
    EXPECT_EQ(warnings.size(), c.second_accepted ? 0u : 1u);
    EXPECT_EQ(controller.expected_instance_id(), c.first.instance_id);
    if (c.second_accepted) {
      EXPECT_NE(controller.status().chunks_total_estimate, before.chunks_total_estimate);
    } else {
      EXPECT_EQ(controller.status().chunks_total_estimate, before.chunks_total_estimate);
      // In the first case the warning must carry instance 7 as received and "Some(5)" as expected.
      // The wrapper text is part of the logged value, so the comparison includes it.
      EXPECT_EQ(warnings.at(0).field("instance_id"), std::to_string(c.second.instance_id));
      EXPECT_EQ(warnings.at(0).field("expected_instance_id"),
                "Some(" + std::to_string(c.first.instance_id) + ")");
    }
  }
}

// Instance 5 is expected after the join, so the chunk and the completion for 7 must each log one
// warning and leave no trace in state or status.
TEST_F(JoinControllerTest, ChunksAndCompletionOfAnotherInstanceAreRejected) {
  join.connect();
  join.on_instance_joined(5, snapshot_at(0));
  log::ScopedCapture capture;
  // 1024 default tiles are one full 32 x 32 chunk, so the instance id is the reason for refusal
  // and not the payload size.
  join.on_chunk(7, test::map_chunk(7, 0, 0, std::vector<Tile>(1024)));
  join.on_streaming_complete(7);
  EXPECT_EQ(capture.sink().find(kTarget, "Rejecting chunk: instance mismatch").size(), 1u);
  EXPECT_EQ(capture.sink().find(kTarget, "Rejecting StreamingComplete: instance mismatch").size(), 1u);
  EXPECT_EQ(join.state().kind, Kind::Connected);
  EXPECT_EQ(join.status().in_progress_types.size(), 0u);
  // A chunk before any metadata moves to Streaming and is counted.
  join.on_chunk(5, test::map_chunk(5, 0, 0, std::vector<Tile>(1024)));
  EXPECT_EQ(join.state().kind, Kind::Streaming);
}

// StreamingComplete may overtake the final chunk. The controller then remembers the completion,
// and the late chunk itself finishes the join inside on_chunk, with no further convergence check
// needed.
TEST_F(JoinControllerTest, CompletionWaitsForTheLastChunk) {
  join.connect();
  join.on_metadata(kInstance, test::map_metadata(kInstance, 70, 40, kSeed, 6));
  auto chunks = test::map_chunks(kInstance, source);
  // The bound i + 1 < size holds back the last chunk, which is delivered only after the
  // completion.
  for (std::size_t i = 0; i + 1 < chunks.size(); ++i) join.on_chunk(kInstance, chunks[i]);
  join.on_streaming_complete(kInstance);
  // One millisecond short of the limit, so this check must neither fail the join nor publish an
  // incomplete map.
  clock.advance(4999ms);
  join.convergence_check();
  EXPECT_EQ(join.state().kind, Kind::Streaming);
  join.on_chunk(kInstance, chunks.back());
  EXPECT_EQ(join.state().kind, Kind::Ready);
  ASSERT_NE(join.map_data(), nullptr);
  // No longer waiting: time passing changes nothing.
  clock.advance(10s);
  join.convergence_check();
  EXPECT_EQ(join.state().kind, Kind::Ready);
}

// Repeated chunks must not make up for missing ones. Six deliveries match the announced count of
// six, but they fill a single chunk position, so the join keeps waiting until the limit expires.
TEST_F(JoinControllerTest, WithoutTheLastChunkTheJoinFailsAfterFiveSeconds) {
  join.connect();
  join.on_metadata(kInstance, test::map_metadata(kInstance, 70, 40, kSeed, 6));
  // The same chunk six times: the map has holes and is never complete.
  const auto first = test::map_chunks(kInstance, source).front();
  for (int i = 0; i < 6; ++i) join.on_chunk(kInstance, first);
  join.on_streaming_complete(kInstance);
  clock.rewind(1s);  // a clock reading before StreamingComplete counts as no time
  join.convergence_check();
  EXPECT_EQ(join.state().kind, Kind::Streaming);
  // The clock stands one second before the completion, so this step brings it to 4999 ms after it.
  // The 1 ms step further down reaches exactly 5 s, which already counts as expired.
  clock.advance(1s + 4999ms);
  join.convergence_check();
  EXPECT_EQ(join.state().kind, Kind::Streaming);
  log::ScopedCapture capture;
  clock.advance(1ms);
  join.convergence_check();
  EXPECT_EQ(join.state(),
            JoinState::failed("Handlers did not converge within 5s after StreamingComplete", true));
  const auto warnings = capture.sink().find(kTarget, "");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].field("error_msg"), "Handlers did not converge within 5s after StreamingComplete");
  // The incomplete map is not handed out after the failure, and the received estimate stays below
  // the total.
  EXPECT_EQ(join.map_data(), nullptr);
  const JoinStatus status = join.status();
  EXPECT_EQ(status.phase, 3);
  EXPECT_LT(status.chunks_received_estimate, status.chunks_total_estimate);
}

// Covers a wait that ends through metadata and not through a chunk. The clock never moves here, so
// the check can only end the wait because the streams are complete, not because time ran out.
TEST_F(JoinControllerTest, ConvergenceCheckFinishesAJoinThatCompletedWithoutAChunk) {
  join.connect();
  join.on_metadata(kInstance, test::map_metadata(kInstance, 70, 40, kSeed, 6));
  // One entity chunk is announced and never sent, which is what keeps the join waiting although
  // the map is whole.
  join.on_metadata(kInstance, test::entity_metadata(kInstance, 1));
  for (const auto& chunk : test::map_chunks(kInstance, source)) join.on_chunk(kInstance, chunk);
  join.on_streaming_complete(kInstance);
  EXPECT_EQ(join.state().kind, Kind::Streaming);
  // The world-entity stream is announced again, now without chunks.
  join.on_metadata(kInstance, test::entity_metadata(kInstance, 0));
  join.convergence_check();
  EXPECT_EQ(join.state().kind, Kind::Ready);
  EXPECT_NE(join.world_entities(), nullptr);
}

// With no metadata there is nothing to wait for, so the completion fails at once instead of
// running into the five-second limit.
TEST_F(JoinControllerTest, CompletionWithoutAMapFails) {
  join.connect();
  join.on_streaming_complete(kInstance);
  EXPECT_EQ(join.state(), JoinState::failed("No map data after finalize", false));
  // Only world entities streamed: still no map, and the store is not published.
  join.on_metadata(kInstance, test::entity_metadata(kInstance, 0));
  join.on_streaming_complete(kInstance);
  EXPECT_EQ(join.state(), JoinState::failed("No map data after finalize", false));
  EXPECT_EQ(join.world_entities(), nullptr);
}

// Compares pointers, not contents: a repeated completion must keep the very same map and entity
// objects. Assembling them again would give equal data at new addresses.
TEST_F(JoinControllerTest, ARepeatedStreamingCompleteKeepsTheMap) {
  join_ready();
  const auto map = join.map_data();
  const auto entities = join.world_entities();
  join.on_streaming_complete(kInstance);
  EXPECT_EQ(join.state().kind, Kind::Ready);
  EXPECT_EQ(join.map_data(), map);
  EXPECT_EQ(join.world_entities(), entities);
  // A new world-entity stream alone is published beside the map.
  join.on_metadata(kInstance, test::entity_metadata(kInstance, 1));
  join.on_chunk(kInstance, test::entity_chunk(kInstance, barrel_and_door()));
  join.on_streaming_complete(kInstance);
  EXPECT_EQ(join.state().kind, Kind::Ready);
  EXPECT_EQ(join.map_data(), map);
  // The local pointer still owns the old entities, so their address cannot be reused and a
  // different pointer really means a new object.
  ASSERT_NE(join.world_entities(), entities);
  EXPECT_EQ(join.world_entities()->all_light_visibility.size(), 2u);
}

// The ready readers give null during Streaming and after leaving, and return the same shared
// objects as the plain readers while the state is Ready.
TEST_F(JoinControllerTest, TheReadyReadersGiveTheMapAndEntitiesOnlyWhileReady) {
  join.connect();
  join.on_metadata(kInstance, test::map_metadata(kInstance, 70, 40, kSeed, 6));
  ASSERT_EQ(join.state().kind, Kind::Streaming);
  EXPECT_EQ(join.ready_map_data(), nullptr);
  EXPECT_EQ(join.ready_world_entities(), nullptr);
  join_ready();
  ASSERT_NE(join.map_data(), nullptr);
  EXPECT_EQ(join.ready_map_data(), join.map_data());
  EXPECT_EQ(join.ready_world_entities(), join.world_entities());
  join.leave_instance();
  EXPECT_EQ(join.ready_map_data(), nullptr);
  EXPECT_EQ(join.ready_world_entities(), nullptr);
}

// Joining the same instance again replaces only the snapshot, while another instance id discards
// the map, the entities, the expected seed and the pending damage. Leaving goes further and also
// drops the expected instance and the snapshot, but stays Connected until disconnect.
TEST_F(JoinControllerTest, ANewInstanceOrLeavingForgetsTheOldOne) {
  join_ready();
  // Left unmarked on purpose, so there is pending damage that the change of instance has to clear.
  join.record_tile_damage(std::vector<proto::TileDamageEntry>{{1, 1, 3}});
  join.on_instance_joined(kInstance, snapshot_at(5));
  EXPECT_EQ(join.state().kind, Kind::Ready);
  ASSERT_TRUE(join.joined_snapshot());
  EXPECT_EQ(join.joined_snapshot()->snapshot->tick, 5u);
  join.on_instance_joined(kInstance + 1, snapshot_at(6));
  EXPECT_EQ(join.state().kind, Kind::Connected);
  ASSERT_TRUE(join.joined_snapshot());
  EXPECT_EQ(join.joined_snapshot()->instance_id, kInstance + 1);
  EXPECT_EQ(join.joined_snapshot()->snapshot->tick, 6u);
  EXPECT_EQ(join.map_data(), nullptr);
  EXPECT_EQ(join.world_entities(), nullptr);
  EXPECT_EQ(join.expected_instance_id(), kInstance + 1);
  EXPECT_EQ(join.expected_map_seed(), std::nullopt);
  EXPECT_EQ(join.pending_tile_damage(), 0u);
  // The handlers start over with the next stream.
  stream_everything(kInstance + 1);
  join.on_streaming_complete(kInstance + 1);
  EXPECT_EQ(join.state().kind, Kind::Ready);

  join.leave_instance();
  EXPECT_EQ(join.state().kind, Kind::Connected);
  EXPECT_EQ(join.map_data(), nullptr);
  EXPECT_EQ(join.expected_instance_id(), std::nullopt);
  EXPECT_EQ(join.joined_snapshot(), std::nullopt);
  join.disconnect();
  EXPECT_EQ(join.state().kind, Kind::Disconnected);
}

// A change received without a map is dropped, not queued. With a map it is kept per tile index and
// reaches the published tiles only when mark_tiles names its cell.
TEST_F(JoinControllerTest, TileChangesWaitUntilTheirCellIsMarked) {
  join.apply_tile_change(0, Tile{});
  EXPECT_EQ(join.pending_tile_changes(), 0u);  // no map yet
  join_ready();
  Tile wall;
  wall.kind = VolumeType::Wall;
  Tile cover;
  cover.kind = VolumeType::CoverLow;
  log::ScopedCapture capture;
  // Valid indices run from 0 to 2799, so 70 * 40 = 2800 is the first one outside the map.
  join.apply_tile_change(70 * 40, wall);
  const auto warnings = capture.sink().find(kTarget, "TileChanged index out of bounds");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].field("map_len"), "2800");
  EXPECT_EQ(join.pending_tile_changes(), 0u);

  // Tiles are stored row by row, index = x + width * y, which gives 5 + 70 * 3 = 215.
  const std::uint64_t index = 5 + 70 * 3;  // cell (5, 3)
  join.apply_tile_change(index, wall);
  // A second change to the same index replaces the first, so one change stays pending and the
  // cover, not the wall, is applied later.
  join.apply_tile_change(index, cover);
  EXPECT_EQ(join.pending_tile_changes(), 1u);
  EXPECT_EQ(join.map_data()->tiles[index], source.tiles[index]);
  EXPECT_EQ(join.mark_tiles({}), 0u);
  // Neither mark may use up the pending change. The cell (-5, 3) lies off the map, although the
  // index formula would turn it into 205, which is cell (65, 2).
  EXPECT_EQ(join.mark_tiles(std::vector<TileMark>{{6, 3}, {-5, 3}}), 0u);
  EXPECT_EQ(join.pending_tile_changes(), 1u);
  // The result counts what was applied and not the marks passed in, so naming the cell twice still
  // gives 1.
  EXPECT_EQ(join.mark_tiles(std::vector<TileMark>{{5, 3}, {5, 3}}), 1u);
  EXPECT_EQ(join.pending_tile_changes(), 0u);
  EXPECT_EQ(join.map_data()->tiles[index], cover);
}

// Checks copy-on-write: a map held elsewhere is copied before it is changed, and one held only by
// the controller is edited in place. In both cases a changed tile has to bring the light around it
// up to date.
TEST_F(JoinControllerTest, MarkingCopiesTheMapOnlyForAHolderAndRelightsIt) {
  join_ready();
  const std::uint64_t index = 30 + 70 * 20;
  Tile roofed_wall;
  roofed_wall.kind = VolumeType::WallB;
  roofed_wall.roof = static_cast<RoofKind>(2);

  // Damage alone, or a change of a cell not marked, copies nothing.
  const auto held = join.map_data();
  join.record_tile_damage(std::vector<proto::TileDamageEntry>{{1, 1, 2}});
  join.apply_tile_change(index, roofed_wall);
  // Cell (1, 1) has damage and (2, 2) has nothing pending, so the result is 1. The tile change at
  // (30, 20) keeps waiting.
  EXPECT_EQ(join.mark_tiles(std::vector<TileMark>{{1, 1}, {2, 2}}), 1u);
  EXPECT_EQ(join.map_data(), held);

  // Another holder keeps its version; the controller's copy changes and is relit.
  EXPECT_EQ(join.mark_tiles(std::vector<TileMark>{{30, 20}}), 1u);
  const auto changed = join.map_data();
  ASSERT_NE(changed, held);
  EXPECT_EQ(held->tiles, source.tiles);
  EXPECT_EQ(changed->tiles[index], roofed_wall);
  EXPECT_NE(changed->light, held->light);
  // The reference is built from the source tiles plus the one change and lit from scratch,
  // independently of how the controller relights its copy.
  std::vector<Tile> expected_tiles = source.tiles;
  expected_tiles[index] = roofed_wall;
  const LightMap relit = compute_light_map(expected_tiles, kLighting, lighting_variant(kSeed), 70, 40);
  // Around the change the light is what lighting the whole new map gives.
  for (std::uint64_t y = 15; y < 26; ++y) {
    for (std::uint64_t x = 25; x < 36; ++x)
      ASSERT_EQ(changed->light[x + 70 * y], relit[x + 70 * y]) << x << "," << y;
  }

  // Without another holder the map is changed where it is.
  const MapData* before = changed.get();
  const auto* light_before = changed->light.data();
  const_cast<std::shared_ptr<const MapData>&>(changed).reset();
  join.apply_tile_change(index, source.tiles[index]);
  EXPECT_EQ(join.mark_tiles(std::vector<TileMark>{{30, 20}}), 1u);
  EXPECT_EQ(join.map_data().get(), before);
  EXPECT_EQ(join.map_data()->light.data(), light_before);
  EXPECT_EQ(join.map_data()->tiles[index], source.tiles[index]);
}

// Damage is kept per cell, and the latest value wins: (3, 4) receives 1 and then 2, and shows 2
// once marked. Damage at (5, 5) stays hidden until that cell is marked too.
TEST_F(JoinControllerTest, TileDamageIsShownOnceMarked) {
  join_ready();
  join.record_tile_damage(std::vector<proto::TileDamageEntry>{{3, 4, 1}, {3, 4, 2}, {5, 5, 7}});
  EXPECT_TRUE(join.tile_damage().empty());
  EXPECT_EQ(join.mark_tiles(std::vector<TileMark>{{3, 4}}), 1u);
  EXPECT_EQ(join.tile_damage(), (TileDamageMap{{{3, 4}, 2}}));
  // A damage value of 0 removes the cell from the shown map when marked. It still counts as
  // applied, so marking both cells gives 2.
  join.record_tile_damage(std::vector<proto::TileDamageEntry>{{3, 4, 0}});
  EXPECT_EQ(join.mark_tiles(std::vector<TileMark>{{3, 4}, {5, 5}}), 2u);
  EXPECT_EQ(join.tile_damage(), (TileDamageMap{{{5, 5}, 7}}));
  EXPECT_EQ(join.pending_tile_damage(), 0u);
}

// The received estimate counts distinct chunks, so repeats do not raise it, and it must stay
// within the announced total after each single chunk. With three announced, (0, 0) and (1, 0) give
// 2 of 3.
TEST_F(JoinControllerTest, ProgressEstimatesNeverOvershoot) {
  struct Case {
    const char* name;
    std::uint64_t total;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> chunks;
    std::uint64_t received;
    std::uint64_t expected_total;
  };
  const Case cases[] = {
      {"one of two", 2, {{0, 0}}, 1, 2},
      {"one of three", 3, {{0, 0}}, 1, 3},
      {"two of three", 3, {{0, 0}, {1, 0}}, 2, 3},
      {"the same chunk twice of two", 2, {{0, 0}, {0, 0}}, 1, 2},
      {"the same chunk three times of two", 2, {{0, 0}, {0, 0}, {0, 0}}, 1, 2},
      {"all of three", 3, {{0, 0}, {1, 0}, {0, 1}}, 3, 3},
      {"nothing announced", 0, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JoinController controller(clock.clock());
    controller.connect();
    // The announced total is taken from the case and not from the map size; 70 x 40 tiles would
    // need six chunks.
    controller.on_metadata(kInstance, test::map_metadata(kInstance, 70, 40, kSeed, c.total));
    for (const auto& [cx, cy] : c.chunks) {
      controller.on_chunk(kInstance, test::map_chunk(kInstance, cx, cy, test::chunk_tiles(source, cx, cy)));
      const JoinStatus status = controller.status();
      EXPECT_LE(status.chunks_received_estimate, status.chunks_total_estimate);
      EXPECT_GT(status.chunks_received_estimate, 0u);
      EXPECT_LE(status.fraction(), 1.0f);
    }
    const JoinStatus status = controller.status();
    EXPECT_EQ(status.chunks_received_estimate, c.received);
    EXPECT_EQ(status.chunks_total_estimate, c.expected_total);
    EXPECT_EQ(status.bytes_received_estimate, c.received * 4096);
    // Phase stays 1 even when all three announced chunks have arrived, because no
    // StreamingComplete was sent.
    EXPECT_EQ(status.phase, 1);
  }
}

TEST_F(JoinControllerTest, FinishingAJoinLeavesReadersFree) {
  // While the map is assembled, another thread reads and marks tiles: it
  // must not wait for the assembly. (Were the lock held, the reader would
  // finish only after the assembly: it is kept outside the assembler, so that
  // a failure cannot hang the test.)
  std::future<JoinState> reader;
  bool reader_done = false;
  // The assembler needs the controller it is passed to, which does not exist yet. It captures this
  // pointer by reference, and the pointer is set before a stream can trigger the assembly.
  JoinController* controller = nullptr;
  JoinController slow(clock.clock(), [&](const ChunkedMap& chunks) {
    reader = std::async(std::launch::async, [&] {
      const JoinState state = controller->state();
      (void)controller->status();
      (void)controller->map_data();
      (void)controller->mark_tiles(std::vector<TileMark>{{0, 0}});
      return state;
    });
    // The bounded wait turns a blocked reader into a false result after 30 seconds, where an
    // unbounded one would deadlock if the lock were held.
    reader_done = reader.wait_for(30s) == std::future_status::ready;
    return chunks.to_map_data();
  });
  controller = &slow;
  slow.connect();
  slow.on_metadata(kInstance, test::map_metadata(kInstance, 70, 40, kSeed, 6));
  for (const auto& chunk : test::map_chunks(kInstance, source)) slow.on_chunk(kInstance, chunk);
  slow.on_streaming_complete(kInstance);
  EXPECT_TRUE(reader_done);
  // The reader ran before the assembler returned, so it must have seen Streaming: Ready is set
  // only after the map has been built.
  EXPECT_EQ(reader.get().kind, Kind::Streaming);
  EXPECT_EQ(slow.state().kind, Kind::Ready);
}

// Since the lock is free during assembly, the instance can be left in the middle of it. The
// finished map then belongs to a join that is gone, and publishing it would bring back the
// instance just left.
TEST_F(JoinControllerTest, AJoinLeftWhileItsMapIsAssembledIsNotPublished) {
  std::future<void> left;
  bool left_during_assembly = false;
  JoinController* controller = nullptr;
  JoinController leaving(clock.clock(), [&](const ChunkedMap& chunks) {
    left = std::async(std::launch::async, [&] { controller->leave_instance(); });
    left_during_assembly = left.wait_for(30s) == std::future_status::ready;
    return chunks.to_map_data();
  });
  controller = &leaving;
  leaving.connect();
  leaving.on_metadata(kInstance, test::map_metadata(kInstance, 70, 40, kSeed, 6));
  for (const auto& chunk : test::map_chunks(kInstance, source)) leaving.on_chunk(kInstance, chunk);
  leaving.on_streaming_complete(kInstance);
  // Waits for the leaving thread to end before the state is read, and passes on an exception if it
  // threw one.
  left.get();
  EXPECT_TRUE(left_during_assembly);
  EXPECT_EQ(leaving.state().kind, Kind::Connected);
  EXPECT_EQ(leaving.map_data(), nullptr);
}

// The assembler reports failure with an empty optional. All chunks are present, so the join gets
// as far as the conversion and fails there, with a different message from the one for a missing
// map.
TEST_F(JoinControllerTest, AMapThatCannotBeAssembledFailsTheJoin) {
  JoinController broken(clock.clock(), [](const ChunkedMap&) { return std::optional<MapData>(); });
  broken.connect();
  broken.on_metadata(kInstance, test::map_metadata(kInstance, 70, 40, kSeed, 6));
  for (const auto& chunk : test::map_chunks(kInstance, source)) broken.on_chunk(kInstance, chunk);
  broken.on_streaming_complete(kInstance);
  EXPECT_EQ(broken.state(), JoinState::failed("Failed to convert chunked map to MapData", false));
}

// A chunk past the map's edge counts toward the announced total but places
// no tile; a chunk whose position wraps is still refused and not counted.
TEST_F(JoinControllerTest, AChunkBeyondTheEdgeCountsButPlacesNoTile) {
  const MapData small = test::patterned_map(32, 32);
  const auto tiles = test::chunk_tiles(small, 0, 0);
  const struct {
    const char* name;
    // Chunk 1 starts at x = 32, just past the 32-tile map. For the other value, 2^59 * 32 = 2^64
    // wraps to 0 in 64 bits, so an unchecked product would land on chunk (0, 0).
    std::uint64_t second_x;
    bool ready;
  } cases[] = {{"beyond the edge", 1, true}, {"wrapping", std::uint64_t{1} << 59, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JoinController controller{clock.clock()};
    controller.connect();
    controller.on_metadata(kInstance, test::map_metadata(kInstance, 32, 32, kSeed, 2));
    controller.on_chunk(kInstance, test::map_chunk(kInstance, 0, 0, tiles));
    controller.on_chunk(kInstance, test::map_chunk(kInstance, c.second_x, 0, tiles));
    controller.on_streaming_complete(kInstance);
    // Two chunks are announced. The one beyond the edge makes the count complete, while the
    // refused one leaves it at one of two, and the join keeps waiting.
    EXPECT_EQ(controller.state().kind == Kind::Ready, c.ready);
    if (c.ready) {
      ASSERT_NE(controller.map_data(), nullptr);
      // The extra chunk carries the same tiles as the first, and the published map must be exactly
      // the small map.
      EXPECT_EQ(controller.map_data()->tiles, small.tiles);
    }
  }
}

// Leaving unless streaming races a stream start: a stream, once started, is
// never cleared under it, whichever thread gets the lock first.
TEST(JoinControllerRaceTest, LeavingUnlessStreamingNeverClearsAStartedStream) {
  // Many rounds are needed because the outcome depends on thread timing, and a single pass would
  // rarely hit the critical moment.
  constexpr int kRounds = 3000;
  test::ManualClock clock;
  JoinController join{clock.clock()};
  join.connect();
  std::atomic<bool> done{false};
  std::thread leaver([&] {
    while (!done.load()) (void)join.leave_instance_unless_streaming();
  });
  int streams_cleared = 0;
  for (int round = 0; round < kRounds; ++round) {
    // The one announced chunk is never sent, so the stream stays open until this thread leaves it.
    join.on_metadata(kInstance, test::map_metadata(kInstance, 32, 32, kSeed, 1));
    // The other thread may run between these two calls. If its check and its clearing were
    // separate steps, it could clear the new stream, and the state would no longer be Streaming.
    if (join.state().kind != Kind::Streaming) ++streams_cleared;
    // Leaves unconditionally, so the next round starts a new stream from a cleared controller.
    join.leave_instance();
  }
  // The flag has to be set before join, since the other thread loops until it sees it.
  done.store(true);
  leaver.join();
  EXPECT_EQ(streams_cleared, 0);
}

}  // namespace
}  // namespace ferrow::session::join_controller_test
