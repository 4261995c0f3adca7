/*
 * Checks how a map sent in chunks of 32 x 32 tiles is put back together. Metadata creates the
 * store, chunks fill it in whatever order they come, finalize() builds the result once enough have
 * been counted, and take_result() hands it out once. Some tests go through MapStreamHandler as a
 * stream would; others use ChunkedMap directly to see the status of each chunk. They pin down
 * which chunks are counted, which are refused and with what message, how much is kept for
 * positions past the edge, and what cells without a chunk hold.
 */
#include "ferrow/session/chunked_map.hpp"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/light_map.hpp"

#include "join_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/map_stream.hpp"

namespace ferrow::session {
namespace {

constexpr std::uint64_t kInstance = 5;
const LightSettings kLighting{.indoor_factor = 0.5f, .dim = true, .indoor_falloff = true};

// Returns a handler that has seen its metadata, the state it must be in before chunks are of use;
// chunks that come earlier are dropped.
MapStreamHandler handler_for(const proto::StreamMetadata& metadata) {
  MapStreamHandler handler;
  handler.on_metadata(metadata);
  return handler;
}

// Finalizes and assembles what the handler collected.
std::optional<MapData> finish(MapStreamHandler& handler) {
  // EXPECT is used because ASSERT cannot return from a function with a result. The error text is
  // evaluated only when the check fails, so error() is not called on a success.
  const Status finalized = handler.finalize();
  EXPECT_TRUE(finalized.ok()) << finalized.error().message();
  auto result = handler.take_result();
  if (!result) return std::nullopt;
  return result->to_map_data();
}

TEST(ChunkedMapTest, SeventyByFortyMapAssemblesFromSixChunksInAnyOrder) {
  const MapData source = test::patterned_map(70, 40);
  auto chunks = test::map_chunks(kInstance, source);
  // 70 tiles need three columns of chunks and 40 tiles need two rows, hence six.
  ASSERT_EQ(chunks.size(), 6u);
  // The fixed seed makes a failing order repeatable. The shuffle comes at the end of each round,
  // so the first round runs in the fixture's own order.
  std::mt19937 shuffle(3);
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    MapStreamHandler handler = handler_for(test::map_metadata(kInstance, 70, 40, 1234, 6, kLighting));
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      // Checked before each chunk goes in, so completion must not be reported until the sixth has
      // arrived.
      EXPECT_FALSE(handler.is_complete()) << "after " << i << " chunks";
      handler.on_chunk(chunks[i]);
    }
    EXPECT_TRUE(handler.is_complete());
    const auto map = finish(handler);
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->width, 70u);
    EXPECT_EQ(map->height, 40u);
    EXPECT_EQ(map->seed, 1234u);
    EXPECT_EQ(map->map_values, (std::array<std::uint32_t, 3>{7, 8, 9}));
    EXPECT_EQ(map->tiles, source.tiles);
    // The expected light is computed from the source tiles, the lighting settings and the variant
    // derived from the seed, so a wrong tile, setting or seed would show up here as well.
    EXPECT_EQ(map->light, compute_light_map(source.tiles, kLighting, lighting_variant(1234), 70, 40));
    std::shuffle(chunks.begin(), chunks.end(), shuffle);
  }
}

TEST(ChunkedMapTest, EdgeChunksNeedOnlyTheTilesInsideTheMap) {
  const MapData source = test::patterned_map(70, 40);
  MapStreamHandler handler = handler_for(test::map_metadata(kInstance, 70, 40, 1, 6));
  for (auto chunk : test::map_chunks(kInstance, source)) {
    // Cut each chunk's list right after its last cell inside the map.
    auto& tiles = std::get<proto::MapTilesChunk>(chunk.payload);
    // Rows inside a chunk stay 32 tiles apart even where the map is narrower. Chunk (2, 1) covers
    // 6 columns and 8 rows, so its last needed cell is number 7 * 32 + 6 = 230 and the rest of the
    // 1024 can go.
    const auto span = proto::chunk_span(tiles.chunk_x, tiles.chunk_y, 70, 40);
    tiles.tiles.resize(span.value().tiles_needed());
    handler.on_chunk(chunk);
  }
  const auto map = finish(handler);
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(map->tiles, source.tiles);
}

TEST(ChunkedMapTest, OnlyNewPositionsInsideTheMapCountTowardCompletion) {
  const MapData source = test::patterned_map(70, 40);
  const std::vector<Tile> full = test::chunk_tiles(source, 0, 0);
  // One tile less than the 230 that corner chunk (2, 1) needs.
  const std::vector<Tile> short_corner(32 * 7 + 5);
  struct Stored {
    std::uint64_t cx;
    std::uint64_t cy;
    std::vector<Tile> tiles;
  };
  struct Case {
    const char* name;
    std::uint64_t total;
    std::vector<Stored> chunks;
    std::uint64_t counted;
    bool complete;
  };
  // On this map, columns 0 to 2 and rows 0 to 1 lie inside. Chunk (3, 0) would start at x = 96 and
  // chunk (0, 2) at y = 64, both outside. Column 2^59 times 32 is 2^64, which wraps to 0 in 64
  // bits and would pass for the first column if it were not refused.
  const Case cases[] = {
      {"a repeated position replaces its tiles but is not counted again",
       2,
       {{0, 0, full}, {0, 0, full}},
       1,
       false},
      {"two positions of two", 2, {{0, 0, full}, {1, 1, full}}, 2, true},
      {"a chunk right of the map is counted", 2, {{0, 0, full}, {3, 0, full}}, 2, true},
      {"a chunk below the map is counted", 2, {{0, 0, full}, {0, 2, full}}, 2, true},
      {"a chunk beyond the edge is counted once", 3, {{0, 0, full}, {3, 0, full}, {3, 0, full}}, 2, false},
      {"a position whose cell index wraps is refused",
       2,
       {{0, 0, full}, {std::uint64_t{1} << 59, 0, full}},
       1,
       false},
      {"a chunk shorter than its cells in the map is refused",
       2,
       {{0, 0, full}, {2, 1, short_corner}},
       1,
       false},
      {"no chunk announced: complete with the first chunk", 0, {{1, 0, full}}, 1, true},
      {"no chunk announced and none sent", 0, {}, 0, false},
      {"chunks past the announced count are stored, not counted", 1, {{0, 0, full}, {1, 0, full}}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto map =
        ChunkedMap::from_metadata(
            std::get<proto::MapTilesDetails>(test::map_metadata(kInstance, 70, 40, 1, c.total).details),
            c.total)
            .value();
    // Some cases contain refused chunks on purpose, so the status is dropped and the counters
    // below decide.
    for (const auto& chunk : c.chunks) (void)map.store_chunk(chunk.cx, chunk.cy, chunk.tiles);
    EXPECT_EQ(map.received_chunks(), c.counted);
    EXPECT_EQ(map.complete(), c.complete);
    // A map can be built exactly when the store is complete.
    EXPECT_EQ(map.to_map_data().has_value(), c.complete);
  }
}

TEST(ChunkedMapTest, RefusedChunksSayWhy) {
  auto map = ChunkedMap::from_metadata(
                 std::get<proto::MapTilesDetails>(test::map_metadata(kInstance, 70, 40, 1, 6).details), 6)
                 .value();
  // The list has the full 1024 tiles, so the position is the only reason for the refusal.
  const Status wrapping = map.store_chunk(std::uint64_t{1} << 59, 0, std::vector<Tile>(1024));
  ASSERT_FALSE(wrapping.ok());
  EXPECT_EQ(wrapping.error().message(), "Chunk (576460752303423488, 0) lies beyond the range of map cells");
  const Status short_chunk = map.store_chunk(0, 0, std::vector<Tile>(1023));
  ASSERT_FALSE(short_chunk.ok());
  EXPECT_EQ(short_chunk.error().message(), "Chunk (0, 0) holds 1023 tiles where the map needs 1024");
  // A refused chunk leaves no trace in the store.
  EXPECT_EQ(map.stored_chunks(), 0u);
}

// Chunks past the edge hold no tiles but cost memory each: a store keeps no
// more of them than the stream announced, nor than the largest map has chunks.
TEST(ChunkedMapTest, ChunksPastTheEdgeAreKeptUpToTheAnnouncedTotal) {
  const auto store = [](std::uint64_t total) {
    return ChunkedMap::from_metadata(
               std::get<proto::MapTilesDetails>(test::map_metadata(kInstance, 70, 40, 1, total).details), total)
        .value();
  };
  auto map = store(5);
  // Columns 3 to 7 all lie right of the map, so empty lists are long enough. These five use up the
  // announced total and make the store complete without a single tile of the map.
  for (std::uint64_t cx = 3; cx < 8; ++cx) EXPECT_TRUE(map.store_chunk(cx, 0, {}).ok()) << cx;
  EXPECT_TRUE(map.complete());
  EXPECT_TRUE(map.store_chunk(3, 0, {}).ok()) << "a position held already is no new chunk";
  const Status refused = map.store_chunk(8, 0, {});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "Chunk (8, 0) past the map's edge is more than the stream's 5 chunks");
  EXPECT_EQ(map.stored_chunks(), 5u);
  // The limit applies to positions past the edge, so a chunk inside the map is still stored after
  // it has been reached.
  EXPECT_TRUE(map.store_chunk(0, 0, std::vector<Tile>(proto::kChunkTiles)).ok()) << "the map's own chunks still";

  // An announced total beyond any map: the largest map's count of chunks holds.
  constexpr std::uint64_t kLargestMapChunks = proto::kMaxMapTiles / proto::kChunkTiles;
  auto endless = store(std::uint64_t{1} << 40);
  std::uint64_t refusals = 0;
  for (std::uint64_t i = 0; i < kLargestMapChunks + 100; ++i) {
    // Columns 3 to 102 are past the right edge in each row, and no pair repeats, so each call
    // brings a new outside position. The last 100 exceed the limit.
    if (!endless.store_chunk(3 + i % 100, i / 100, {}).ok()) ++refusals;
  }
  EXPECT_EQ(endless.stored_chunks(), kLargestMapChunks);
  EXPECT_EQ(refusals, 100u);
  // The count stops at the largest map's number of chunks, far below the announced 2^40, so such a
  // stream never completes.
  EXPECT_FALSE(endless.complete());
}

TEST(ChunkedMapTest, CellsWithoutAChunkHoldTheEmptyTile) {
  // The stream announces one chunk of a 70 x 40 map: the rest stays empty.
  const MapData source = test::patterned_map(70, 40);
  // With a total of 1, the single chunk completes the stream, and finalize() accepts a map that is
  // mostly uncovered.
  MapStreamHandler handler = handler_for(test::map_metadata(kInstance, 70, 40, 1, 1));
  handler.on_chunk(test::map_chunk(kInstance, 1, 1, test::chunk_tiles(source, 1, 1)));
  const auto map = finish(handler);
  ASSERT_TRUE(map.has_value());
  for (std::uint64_t y = 0; y < 40; ++y) {
    for (std::uint64_t x = 0; x < 70; ++x) {
      // Chunk (1, 1) spans x 32 to 63 and y 32 to 63; the map's height cuts it off after row 39.
      const bool covered = x >= 32 && x < 64 && y >= 32;
      ASSERT_EQ(map->tiles[x + 70 * y], covered ? source.tiles[x + 70 * y] : Tile{}) << x << "," << y;
    }
  }
}

TEST(ChunkedMapTest, NewMetadataStartsOver) {
  const MapData source = test::patterned_map(70, 40);
  const auto chunks = test::map_chunks(kInstance, source);
  MapStreamHandler handler = handler_for(test::map_metadata(kInstance, 70, 40, 1, 6));
  for (int i = 0; i < 3; ++i) handler.on_chunk(chunks[i]);
  // The second metadata is the same as the first and must still discard the three chunks held.
  // Without that the count below would be 5.
  handler.on_metadata(test::map_metadata(kInstance, 70, 40, 1, 6));
  for (int i = 3; i < 5; ++i) handler.on_chunk(chunks[i]);
  ASSERT_TRUE(handler.map().has_value());
  EXPECT_EQ(handler.map()->received_chunks(), 2u);
  EXPECT_EQ(handler.map()->stored_chunks(), 2u);
  // World-entity metadata and chunks leave the map stream alone.
  handler.on_metadata(test::entity_metadata(kInstance, 0));
  handler.on_chunk(test::entity_chunk(kInstance, {}));
  EXPECT_EQ(handler.map()->received_chunks(), 2u);
}

TEST(ChunkedMapTest, FinalizeReportsWhatIsMissing) {
  MapStreamHandler fresh;
  fresh.on_chunk(test::map_chunk(kInstance, 0, 0, std::vector<Tile>(1024)));  // no metadata: dropped
  ASSERT_FALSE(fresh.finalize().ok());
  // A failed finalize() changes nothing that matters here: calling it again gives the same error.
  EXPECT_EQ(fresh.finalize().error().message(), "No map data received - metadata not processed");

  MapStreamHandler partial = handler_for(test::map_metadata(kInstance, 70, 40, 1, 6));
  partial.on_chunk(test::map_chunk(kInstance, 0, 0, std::vector<Tile>(1024)));
  ASSERT_FALSE(partial.finalize().ok());
  EXPECT_EQ(partial.finalize().error().message(), "Cannot finalize - not all chunks received");

  // A map beyond the size the client holds leaves the handler without a store.
  MapStreamHandler huge = handler_for(test::map_metadata(kInstance, 5000, 5000, 1, 1));
  // Without a store, finalize() reports the same error as a handler that never saw metadata.
  EXPECT_FALSE(huge.map().has_value());
  ASSERT_FALSE(huge.finalize().ok());
  EXPECT_EQ(huge.finalize().error().message(), "No map data received - metadata not processed");
}

TEST(ChunkedMapTest, ASecondFinalizeSucceedsWithoutWork) {
  // A 20 x 10 map fits into one chunk, so a single chunk completes it.
  MapStreamHandler handler = handler_for(test::map_metadata(kInstance, 20, 10, 1, 1));
  handler.on_chunk(test::map_chunk(kInstance, 0, 0, std::vector<Tile>(1024)));
  ASSERT_TRUE(handler.finalize().ok());
  EXPECT_TRUE(handler.take_result().has_value());
  // Success here does not mean that a new result is ready: the first take_result() emptied the
  // handler, and this call does not build the map again.
  EXPECT_TRUE(handler.finalize().ok());
  EXPECT_FALSE(handler.take_result().has_value());
  // The finished stream still reports complete.
  EXPECT_TRUE(handler.is_complete());
}

}  // namespace
}  // namespace ferrow::session
