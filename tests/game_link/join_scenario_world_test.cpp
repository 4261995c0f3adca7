// The loopback server's join scenario without the network: what it streams
// reassembles to its map, its deltas turn each snapshot into the next, and it
// moves the player exactly as the client predicts.

#include <array>
#include <bit>
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/movement_prediction.hpp"
#include "ferrow/shared/proto/apply_world_delta.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/map_stream.hpp"

namespace ferrow::tools {
namespace {

// A message opens with its variant index as a u32, and the tests tell messages apart by these four
// values, so they must match the index that the join messages carry for each kind.
constexpr std::uint32_t kInstanceJoined = 2;
constexpr std::uint32_t kStreamMetadata = 32;
constexpr std::uint32_t kStreamChunk = 33;
constexpr std::uint32_t kStreamingComplete = 34;

// A message's variant index and the bytes after it.
std::pair<std::uint32_t, std::span<const std::uint8_t>> split(const Bytes& message) {
  auto index = wire::decode<std::uint32_t>(message);
  EXPECT_TRUE(index.ok());
  // The message must hold at least the four bytes of the index, which subspan(4) requires. The
  // span borrows from the message, so the message has to outlive it. UINT32_MAX equals none of the
  // constants above, so a message whose index fails to decode enters no branch in the callers.
  return {index.ok() ? index.value() : UINT32_MAX, std::span<const std::uint8_t>(message).subspan(4)};
}

// A failed decode is recorded with EXPECT and yields a default T, because ASSERT cannot leave a
// function that returns a value. T must therefore be default constructible, and the caller carries
// on with an empty value in a test that has already failed.
template <class T>
T decode_as(std::span<const std::uint8_t> bytes) {
  auto value = wire::decode<T>(bytes);
  EXPECT_TRUE(value.ok()) << (value.ok() ? "" : value.error().text());
  return value.ok() ? std::move(value).value() : T{};
}

proto::client_msg::Input input(std::uint32_t sequence, Vec2 direction) {
  return {.sequence = sequence, .movement = direction, .flags = 0};
}

TEST(JoinScenarioWorldTest, TheStreamsCarryTheWholeMapAndEveryWorldEntity) {
  const ScenarioWorld world(JoinScenarioOptions{});
  const std::vector<Bytes> messages = world.join_messages();
  // Stops here on a short list, since front() and back() need a message to read.
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(split(messages.front()).first, kInstanceJoined);
  EXPECT_EQ(split(messages.back()).first, kStreamingComplete);

  const MapData& map = world.map();
  std::vector<Tile> rebuilt(map.tiles.size());
  // Counts the writes to each tile. Comparing tiles alone would miss a tile sent twice with the
  // same content, or one never sent whose default happens to equal the map's.
  std::vector<int> covered(map.tiles.size(), 0);
  WorldEntityCounts entities;
  // The promised chunk totals, per data type, against the chunks that came. Comparing the two maps
  // whole also catches a type that is announced but never sent, or sent without being announced.
  std::map<proto::StreamDataType, std::uint64_t> announced;
  std::map<proto::StreamDataType, std::uint64_t> chunks;
  for (const Bytes& message : messages) {
    const auto [index, rest] = split(message);
    if (index == kStreamMetadata) {
      const auto metadata = decode_as<proto::StreamMetadata>(rest);
      EXPECT_EQ(metadata.instance_id, world.options().instance_id);
      announced[metadata.data_type] = metadata.total_chunks;
      if (const auto* details = std::get_if<proto::MapTilesDetails>(&metadata.details)) {
        EXPECT_EQ(details->width, map.width);
        EXPECT_EQ(details->height, map.height);
        EXPECT_EQ(details->map_seed, map.seed);
      }
    } else if (index == kStreamChunk) {
      const auto chunk = decode_as<proto::StreamChunk>(rest);
      ++chunks[chunk.data_type];
      if (const auto* tiles = std::get_if<proto::MapTilesChunk>(&chunk.payload)) {
        // Turns the chunk into an origin and a size within the map. It has to succeed before the
        // loops below, which index the rebuilt map with its values.
        auto span = proto::check_map_chunk(*tiles, map.width, map.height);
        ASSERT_TRUE(span.ok()) << span.error().message();
        for (std::uint64_t i = 0; i < span.value().rows; ++i) {
          for (std::uint64_t j = 0; j < span.value().columns; ++j) {
            // The map is stored row by row. With a width of 100, origin (32, 64), i = 1 and j = 2,
            // the index is (64 + 1) * 100 + 32 + 2 = 6534.
            const std::uint64_t at = (span.value().origin_y + i) * map.width + span.value().origin_x + j;
            // Rows inside a chunk lie kChunkSide apart, even where the span has fewer columns than
            // that, so the stride here must not be the span's width.
            rebuilt[at] = tiles->tiles[i * proto::kChunkSide + j];
            ++covered[at];
          }
        }
      } else if (const auto* list = std::get_if<proto::WorldEntitiesChunk>(&chunk.payload)) {
        entities.extraction_points += list->extraction_points.size();
        entities.containers += list->containers.size();
        entities.doors += list->doors.size();
        entities.point_entities += list->point_entities.size();
        entities.props += list->props.size();
        entities.lights += list->lights.size();
      }
    }
  }
  EXPECT_EQ(rebuilt, map.tiles);
  EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
  EXPECT_EQ(announced, chunks);
  EXPECT_EQ(entities, world.world_entity_counts());
  EXPECT_GE(entities.total(), 24u);  // a few dozen
}

// The map's colour factors go out as the bits of three f32, for both scenarios.
TEST(JoinScenarioWorldTest, TheMapMetadataCarriesTheColourFactorsAsF32Bits) {
  struct Case {
    JoinScenarioOptions options;
    std::array<float, 3> factors;
  };
  JoinScenarioOptions warm_raid = raid_scenario_options();
  warm_raid.color_factors = {1.0f, 0.8f, 0.6f};
  const std::vector<Case> cases{{JoinScenarioOptions{}, {1.0f, 1.0f, 1.0f}},
                                {raid_scenario_options(), {1.0f, 1.0f, 1.0f}},
                                {warm_raid, {1.0f, 0.8f, 0.6f}}};
  for (const Case& c : cases) {
    const ScenarioWorld world(c.options);
    // Comparing bit patterns makes the check exact: 1.0f has to arrive as 0x3F800000, with no
    // tolerance for rounding.
    const std::array<std::uint32_t, 3> expected{std::bit_cast<std::uint32_t>(c.factors[0]),
                                                std::bit_cast<std::uint32_t>(c.factors[1]),
                                                std::bit_cast<std::uint32_t>(c.factors[2])};
    EXPECT_EQ(world.map().map_values, expected);
    // Counted so that a world which sends no map metadata fails, instead of passing because the
    // check inside the loop never ran.
    int maps = 0;
    for (const Bytes& message : world.join_messages()) {
      const auto [index, rest] = split(message);
      if (index != kStreamMetadata) continue;
      const auto metadata = decode_as<proto::StreamMetadata>(rest);
      if (const auto* details = std::get_if<proto::MapTilesDetails>(&metadata.details)) {
        EXPECT_EQ(details->map_values, expected);
        ++maps;
      }
    }
    EXPECT_EQ(maps, 1);
  }
}

// Each step takes the delta between two snapshots, encodes and decodes it, then applies the
// decoded copy to the older one. The result must equal the newer snapshot, so a field lost in the
// difference, the encoding or the applying shows up at its tick.
TEST(JoinScenarioWorldTest, EveryDeltaTurnsTheLastSnapshotIntoTheNextOnTheWire) {
  JoinScenarioOptions options;
  options.enemy_count = 8;
  ScenarioWorld world(options);
  proto::WorldSnapshot previous = world.initial_snapshot();
  std::uint32_t sequence = 1;
  bool saw_full = false;
  bool saw_removed = false;
  for (int n = 0; n < 450; ++n) {
    const std::vector<proto::client_msg::Input> inputs = {input(sequence++, {1.0f, -0.5f})};
    const proto::WorldSnapshot current = world.advance(inputs);
    const proto::DeltaWorldSnapshot delta = ScenarioWorld::delta_between(previous, current);
    for (const auto& entry : delta.enemies) {
      // The flags stay set once raised. They prove at the end that the run was long enough to
      // exercise entries for joining and leaving enemies, not only changes to present ones.
      saw_full |= std::holds_alternative<proto::delta_entry::Full<proto::EnemySnapshot>>(entry);
      saw_removed |= std::holds_alternative<proto::delta_entry::Removed>(entry);
    }
    const Bytes bytes = proto::encode_world_update(proto::world_update::Delta{delta});
    auto decoded = proto::decode_world_update(bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    const auto* wire_delta = std::get_if<proto::world_update::Delta>(&decoded.value());
    ASSERT_NE(wire_delta, nullptr);
    // Stops at the first wrong tick. Past this line the applied world equals current, so
    // continuing from current is the same as continuing from the client's result.
    ASSERT_EQ(proto::apply_world_delta(previous, wire_delta->value).value(), current) << "tick " << current.tick;
    previous = current;
  }
  EXPECT_TRUE(saw_full);     // an enemy joined
  EXPECT_TRUE(saw_removed);  // and one left
}

// A player is an entity under its account id. Whatever id the player has
// (the loopback world's accounts count up from 1001), no other character of
// the world ever takes it, nor two the same one: not the first enemies, not
// those that replace the fallen, not the other players.
TEST(JoinScenarioWorldTest, EveryCharacterOfEverySnapshotHasAnIdOfItsOwn) {
  constexpr int kTicks = 900;  // four enemies replaced
  const std::array<std::uint64_t, 8> player_ids = {1, 7, 1000, 1001, 1011, 1012, 1024, 1027};
  for (const std::uint64_t player_id : player_ids) {
    JoinScenarioOptions join;
    join.player_id = player_id;
    for (const JoinScenarioOptions& options : {join, raid_scenario_options(player_id)}) {
      ScenarioWorld world(options);
      proto::WorldSnapshot snapshot = world.initial_snapshot();
      // Checks the initial snapshot and the 900 that follow it, 901 in all; the snapshot from the
      // last advance is not examined.
      for (int n = 0; n <= kTicks; ++n) {
        // The set drops repeats while the counter does not: a player 1001 and an enemy 1001 give
        // one id for two characters, and the sizes differ.
        std::set<std::uint64_t> ids = {snapshot.local_player.entity_id};
        std::size_t characters = 1;
        for (const proto::EnemySnapshot& enemy : snapshot.enemies) {
          ids.insert(enemy.entity_id);
          ++characters;
        }
        for (const proto::PlayerSnapshot& player : snapshot.players) {
          ids.insert(player.entity_id);
          ++characters;
        }
        // Without this, the ids could be unique merely because the world gave the player another
        // id than the one asked for.
        ASSERT_EQ(snapshot.local_player.entity_id, player_id);
        ASSERT_EQ(ids.size(), characters) << "player " << player_id << ", world of kind "
                                          << static_cast<int>(options.kind) << ", tick " << snapshot.tick;
        snapshot = world.advance({});
      }
    }
  }
}

TEST(JoinScenarioWorldTest, ThePlayerMovesAsTheClientPredictsAndAcknowledgesItsInputs) {
  ScenarioWorld world(JoinScenarioOptions{});
  Vec2 position = world.player_position();
  // Position, velocity and level are updated in place by each prediction and carried into the
  // next, so they live outside the loop and start from the world's own starting position, at rest.
  Vec2 velocity{};
  std::int8_t level = 0;
  std::uint32_t sequence = 1;
  // Up into the wall and along it, then a stop: sliding and slowing down.
  for (int n = 0; n < 200; ++n) {
    // Steps 0 to 149 push against the wall; steps 150 to 199 send no direction, leaving 50 steps
    // to come to rest.
    const Vec2 direction = n < 150 ? Vec2{0.7f, -1.0f} : Vec2{};
    const proto::client_msg::Input sent = input(sequence++, direction);
    const proto::WorldSnapshot snapshot = world.advance(std::span(&sent, 1));
    session::predict_movement_step(position, velocity, level,
                                   session::MoveInput{.sequence = sent.sequence,
                                                      .direction = direction,
                                                      .speed = session::kBaseMoveSpeed,
                                                      .speed_factor = 1.0f,
                                                      .aiming = false},
                                   world.map());
    // Exact float equality, not a tolerance: server and client must compute the step identically.
    // A difference would carry into later steps, hence the ASSERT.
    ASSERT_EQ(snapshot.local_player.position, position) << "step " << n;
    EXPECT_EQ(snapshot.acked_input_sequence, sent.sequence);
  }
  EXPECT_EQ(velocity, (Vec2{}));
  // Inputs without a direction count as applied too, so all 200 are expected, not just the 150
  // that move.
  EXPECT_EQ(world.inputs_applied(), 200u);
}

}  // namespace
}  // namespace ferrow::tools
