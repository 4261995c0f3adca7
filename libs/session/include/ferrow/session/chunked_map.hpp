#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ferrow/session/stream_handler.hpp"
#include "ferrow/shared/light_map.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/map_stream.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/tile_coord.hpp"

// The map of an instance arrives as 32 x 32 chunks of tiles. The chunk store
// keeps them until the stream is complete; the map is then assembled once,
// with its light map.
namespace ferrow::session {

// The chunks of one map stream.
class ChunkedMap {
 public:
  // An empty store for the map the metadata announces; a map larger than the
  // client holds (proto::check_map_size) is refused.
  [[nodiscard]] static Result<ChunkedMap> from_metadata(const proto::MapTilesDetails& details,
                                                        std::uint64_t total_chunks);

  // Stores a chunk's tiles under its position, replacing what was there.
  // Until the store is complete, each new position counts once: a position
  // stored again replaces its tiles but is not counted again, so a map with
  // holes is never complete. A chunk wholly past the map's edge is counted
  // but keeps no tiles. Refused, with nothing stored or counted: a position
  // that wraps, a tile list shorter than the map takes from the chunk, and a
  // new position past the edge once as many are held as the stream announced
  // (or as a map of the largest size has chunks). Tiles past the chunk's
  // 32 x 32 are dropped.
  Status store_chunk(std::uint64_t chunk_x, std::uint64_t chunk_y, std::vector<Tile> tiles);

  [[nodiscard]] bool complete() const { return complete_; }
  [[nodiscard]] std::uint64_t received_chunks() const { return received_chunks_; }
  [[nodiscard]] std::uint64_t total_chunks() const { return total_chunks_; }
  [[nodiscard]] std::uint64_t width() const { return width_; }
  [[nodiscard]] std::uint64_t height() const { return height_; }
  [[nodiscard]] std::uint64_t seed() const { return seed_; }
  [[nodiscard]] const LightSettings& lighting() const { return lighting_; }
  [[nodiscard]] std::size_t stored_chunks() const { return chunks_.size(); }

  // The assembled map with its light map, or nothing while incomplete. Cells
  // no chunk covers hold the empty tile. The costly step of a join: it
  // allocates the whole map and lights it.
  [[nodiscard]] std::optional<MapData> to_map_data() const;

  // Moves the stored chunks into a store of their own (for assembly
  // elsewhere); this one keeps its size, counts and completeness.
  [[nodiscard]] ChunkedMap take_chunks();

 private:
  ChunkedMap() = default;

  bool complete_ = false;
  std::uint64_t received_chunks_ = 0;
  std::uint64_t total_chunks_ = 0;
  std::uint64_t chunks_past_edge_ = 0;  // positions held past the map's edge
  LightSettings lighting_;
  std::unordered_map<TileCoord, std::vector<Tile>, TileCoordHash> chunks_;
  std::uint64_t width_ = 0;
  std::uint64_t height_ = 0;
  std::uint64_t seed_ = 0;
  std::array<std::uint32_t, 3> map_values_{};
};

// The stream handler of the map: collects the chunks of the latest map
// metadata and hands the complete store to the join controller, which
// assembles the map from it.
class MapStreamHandler final : public StreamHandler {
 public:
  // World-entity metadata is ignored. Map metadata starts a new store (what
  // was stored and any untaken result are dropped); metadata of a map larger
  // than the client holds leaves the handler without a store.
  void on_metadata(const proto::StreamMetadata& metadata) override;
  // Stores a map chunk; ignored without a store or for world-entity chunks.
  void on_chunk(const proto::StreamChunk& chunk) override;
  [[nodiscard]] bool is_complete() const override;
  // Once finalized: success without work. Errors: "No map data received -
  // metadata not processed", "Cannot finalize - not all chunks received".
  [[nodiscard]] Status finalize() override;

  // The complete chunk store of the last finalize, once; assembling it
  // (ChunkedMap::to_map_data) is left to the caller.
  [[nodiscard]] std::optional<ChunkedMap> take_result();

  [[nodiscard]] const std::optional<ChunkedMap>& map() const { return map_; }

 private:
  std::optional<ChunkedMap> map_;
  std::optional<ChunkedMap> result_;
  bool finalized_ = false;
};

}  // namespace ferrow::session
