// Finishing an instance join: a 256 x 256 map streamed in its 64 chunks,
// with 200 light-giving props. Measured is StreamingComplete: assembling the
// map, lighting it, and finding the visible tiles of every light.
#include <array>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/session/join_controller.hpp"
#include "ferrow/shared/proto/map_stream.hpp"

namespace {

using namespace ferrow;

constexpr std::uint64_t kInstance = 1;
constexpr std::uint64_t kJoinMapSide = 256;
// The division must come out even, or the last tiles of a side would be in no chunk. The 64 chunks
// stand as 8 by 8, so each covers 32 x 32 tiles.
constexpr std::uint64_t kChunksPerSide = kJoinMapSide / proto::kChunkSide;
constexpr int kLightProps = 200;

// One step of a linear congruential generator: the unsigned product wraps modulo 2^64 by design,
// and the shift keeps the top 31 bits. The low bits of such a generator repeat after short
// periods, so a `% 4` taken from them would show a pattern.
std::uint32_t next(std::uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return static_cast<std::uint32_t>(state >> 33);
}

// Rooms with walls and roofs on a grid, the same on every run, as chunks.
std::vector<proto::StreamChunk> map_chunks() {
  std::vector<proto::StreamChunk> chunks;
  // One state runs through all the chunks, so the gaps in the walls differ from chunk to chunk.
  // Changing the loop order or adding a draw changes every later tile.
  std::uint64_t state = 99;
  for (std::uint64_t cy = 0; cy < kChunksPerSide; ++cy) {
    for (std::uint64_t cx = 0; cx < kChunksPerSide; ++cx) {
      std::vector<Tile> tiles(proto::kChunkTiles);
      for (std::uint64_t row = 0; row < proto::kChunkSide; ++row) {
        for (std::uint64_t col = 0; col < proto::kChunkSide; ++col) {
          Tile& tile = tiles[row * proto::kChunkSide + col];
          // The draw is made on grid lines only, since `&&` stops early elsewhere; about one wall
          // tile in six is left open. Row and column count within the chunk, and the lines meet
          // across chunks because 32 is a multiple of 16.
          const bool wall = (row % 16 == 0 || col % 16 == 0) && next(state) % 6 != 0;
          tile.kind = wall ? VolumeType::Wall : VolumeType::Open;
          // Roofs alternate like a chessboard of 16 x 16 cells: row 3, column 5 gives 0 + 0 and a
          // roof, row 3, column 20 gives 0 + 1 and open sky.
          tile.roof = (row / 16 + col / 16) % 2 == 0 ? RoofKind{1} : RoofKind::OpenSky;
        }
      }
      proto::StreamChunk chunk;
      chunk.instance_id = kInstance;
      chunk.data_type = proto::StreamDataType::MapTiles;
      chunk.payload = proto::MapTilesChunk{cx, cy, std::move(tiles)};
      chunks.push_back(std::move(chunk));
    }
  }
  return chunks;
}

proto::StreamChunk prop_chunk() {
  constexpr std::array<PropKind, 4> kKinds = {PropKind::FireBarrel, PropKind::FabricationBench,
                                              PropKind::HackTerminal, PropKind::HideoutCloneBay};
  proto::WorldEntitiesChunk lists;
  std::uint64_t state = 7;
  for (int i = 0; i < kLightProps; ++i) {
    proto::PropSnapshot prop;
    prop.entity_id = 1000 + static_cast<std::uint64_t>(i);
    prop.prop_type = kKinds[static_cast<std::size_t>(i) % kKinds.size()];
    // Braces evaluate from left to right, so x is drawn before y and the positions repeat on every
    // run. Both are whole numbers from 0 to 255, inside the map.
    prop.position = {static_cast<float>(next(state) % kJoinMapSide),
                     static_cast<float>(next(state) % kJoinMapSide)};
    prop.orientation = proto::BoundedIndex<4>(next(state) % 4);
    lists.props.push_back(prop);
  }
  proto::StreamChunk chunk;
  chunk.instance_id = kInstance;
  chunk.data_type = proto::StreamDataType::WorldEntities;
  chunk.payload = std::move(lists);
  return chunk;
}

proto::StreamMetadata map_metadata() {
  proto::MapTilesDetails details;
  details.width = kJoinMapSide;
  details.height = kJoinMapSide;
  details.map_seed = 42;
  proto::StreamMetadata metadata;
  metadata.instance_id = kInstance;
  metadata.data_type = proto::StreamDataType::MapTiles;
  // Has to equal the number of chunks map_chunks() builds, here 8 * 8 = 64.
  metadata.total_chunks = kChunksPerSide * kChunksPerSide;
  metadata.details = details;
  return metadata;
}

proto::StreamMetadata entity_metadata() {
  proto::StreamMetadata metadata;
  metadata.instance_id = kInstance;
  metadata.data_type = proto::StreamDataType::WorldEntities;
  metadata.total_chunks = 1;
  metadata.details = proto::WorldEntitiesDetails{};
  return metadata;
}

void BM_FinalizeJoin(benchmark::State& state) {
  const auto chunks = map_chunks();
  const auto props = prop_chunk();
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass needs a controller that has not finished yet, so it is built and fed again with
    // the timer paused. Both streams are announced before their chunks arrive.
    session::JoinController join(session::steady_monotonic_clock());
    join.connect();
    join.on_metadata(kInstance, map_metadata());
    join.on_metadata(kInstance, entity_metadata());
    for (const auto& chunk : chunks) join.on_chunk(kInstance, chunk);
    join.on_chunk(kInstance, props);
    state.ResumeTiming();
    join.on_streaming_complete(kInstance);
    benchmark::DoNotOptimize(join.map_data());
    state.PauseTiming();
    // Checked off the clock, so a join that stops early is reported as an error instead of as a
    // fast result.
    if (join.state().kind != session::JoinState::Kind::Ready) state.SkipWithError("the join did not finish");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FinalizeJoin)->Unit(benchmark::kMillisecond);

}  // namespace
