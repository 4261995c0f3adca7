#pragma once

#include <utility>

#include <chrono>
#include <cstdint>
#include <vector>

#include "ferrow/session/monotonic_clock.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/map_stream.hpp"

// Stream messages as a server sends them when a client joins an instance.
namespace ferrow::test {

inline proto::StreamMetadata map_metadata(std::uint64_t instance, std::uint64_t width, std::uint64_t height,
                                          std::uint64_t seed, std::uint64_t total_chunks,
                                          LightSettings lighting = {}) {
  proto::MapTilesDetails details;
  details.width = width;
  details.height = height;
  details.map_seed = seed;
  details.map_values = {7, 8, 9};
  details.dim = proto::BoundedIndex<2>(lighting.dim ? 1 : 0);
  details.indoor_factor = lighting.indoor_factor;
  details.indoor_falloff = lighting.indoor_falloff;
  proto::StreamMetadata metadata;
  metadata.instance_id = instance;
  metadata.data_type = proto::StreamDataType::MapTiles;
  metadata.total_chunks = total_chunks;
  metadata.details = details;
  return metadata;
}

inline proto::StreamMetadata entity_metadata(std::uint64_t instance, std::uint64_t total_chunks,
                                             std::vector<proto::AreaRecord> areas = {}) {
  proto::StreamMetadata metadata;
  metadata.instance_id = instance;
  metadata.data_type = proto::StreamDataType::WorldEntities;
  metadata.total_chunks = total_chunks;
  metadata.details = proto::WorldEntitiesDetails{0, std::move(areas)};
  return metadata;
}

inline proto::StreamChunk map_chunk(std::uint64_t instance, std::uint64_t chunk_x, std::uint64_t chunk_y,
                                    std::vector<Tile> tiles) {
  proto::StreamChunk chunk;
  chunk.instance_id = instance;
  chunk.data_type = proto::StreamDataType::MapTiles;
  chunk.payload = proto::MapTilesChunk{chunk_x, chunk_y, std::move(tiles)};
  return chunk;
}

inline proto::StreamChunk entity_chunk(std::uint64_t instance, proto::WorldEntitiesChunk lists) {
  proto::StreamChunk chunk;
  chunk.instance_id = instance;
  chunk.data_type = proto::StreamDataType::WorldEntities;
  chunk.payload = std::move(lists);
  return chunk;
}

// The 32 x 32 tiles of chunk (chunk_x, chunk_y) of `map`, row by row; cells
// past the map's edge are empty tiles.
inline std::vector<Tile> chunk_tiles(const MapData& map, std::uint64_t chunk_x, std::uint64_t chunk_y) {
  std::vector<Tile> tiles(proto::kChunkTiles);
  for (std::uint64_t row = 0; row < proto::kChunkSide; ++row) {
    for (std::uint64_t col = 0; col < proto::kChunkSide; ++col) {
      const std::uint64_t x = chunk_x * proto::kChunkSide + col;
      const std::uint64_t y = chunk_y * proto::kChunkSide + row;
      if (x < map.width && y < map.height)
        tiles[row * proto::kChunkSide + col] = map.tiles[x + y * map.width];
    }
  }
  return tiles;
}

// Every chunk of `map`, row of chunks by row of chunks.
inline std::vector<proto::StreamChunk> map_chunks(std::uint64_t instance, const MapData& map) {
  std::vector<proto::StreamChunk> chunks;
  for (std::uint64_t cy = 0; cy * proto::kChunkSide < map.height; ++cy) {
    for (std::uint64_t cx = 0; cx * proto::kChunkSide < map.width; ++cx) {
      chunks.push_back(map_chunk(instance, cx, cy, chunk_tiles(map, cx, cy)));
    }
  }
  return chunks;
}

// A map whose every cell tells where it is: its tag and floor encode x and y,
// with walls on a sparse pattern so that the light map has shadows.
inline MapData patterned_map(std::uint64_t width, std::uint64_t height) {
  MapData map;
  map.width = width;
  map.height = height;
  map.tiles.resize(width * height);
  for (std::uint64_t y = 0; y < height; ++y) {
    for (std::uint64_t x = 0; x < width; ++x) {
      Tile& tile = map.tiles[x + y * width];
      tile.tag = static_cast<std::uint8_t>(x);
      tile.floor = static_cast<FloorKind>(y % kFloorKindCount);
      tile.level = static_cast<std::int8_t>(static_cast<int>(y / kFloorKindCount) % 5 - 2);
      if ((x * 7 + y * 3) % 11 == 0) tile.kind = VolumeType::Wall;
      if (x % 9 == 4 && y % 5 == 2) tile.roof = static_cast<RoofKind>(1);
    }
  }
  return map;
}

// A monotonic clock moved by hand.
class ManualClock {
 public:
  [[nodiscard]] session::MonotonicClock clock() {
    return [this] { return now_; };
  }
  void advance(std::chrono::nanoseconds span) { now_ += span; }
  void rewind(std::chrono::nanoseconds span) { now_ -= span; }

 private:
  session::MonotonicTime now_ = session::MonotonicTime(std::chrono::hours(1));
};

}  // namespace ferrow::test
