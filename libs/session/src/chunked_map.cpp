/*
 * Assembles a map that arrives as a stream of tile chunks and lays it out as one row-by-row tile
 * array with its light map. MapStreamHandler takes the metadata first, which opens an empty
 * ChunkedMap, then feeds it chunks until the announced total is reached. finalize() then moves the
 * chunks into a result that take_result() hands out once, and to_map_data() on that result does
 * the layout.
 */
#include "ferrow/session/chunked_map.hpp"
#include <utility>

#include <algorithm>

#include <fmt/format.h>

#include "ferrow/shared/log.hpp"

#include "instance_join_log.hpp"

namespace ferrow::session {

Result<ChunkedMap> ChunkedMap::from_metadata(const proto::MapTilesDetails& details,
                                             std::uint64_t total_chunks) {
  // The size is checked first because to_map_data() later multiplies width by height to allocate
  // the tiles.
  FERROW_TRY(proto::check_map_size(details.width, details.height));
  ChunkedMap map;
  map.total_chunks_ = total_chunks;
  map.lighting_ = proto::light_settings(details);
  map.width_ = details.width;
  map.height_ = details.height;
  map.seed_ = details.map_seed;
  map.map_values_ = details.map_values;
  return map;
}

namespace {

// A chunk past the map's edge only counts toward the stream's total. However
// many chunks a stream announces, it never needs more of these than a map of
// the largest size has chunks.
constexpr std::uint64_t kMostChunksPastTheEdge = proto::kMaxMapTiles / proto::kChunkTiles;

}  // namespace

Status ChunkedMap::store_chunk(std::uint64_t chunk_x, std::uint64_t chunk_y, std::vector<Tile> tiles) {
  if (proto::chunk_beyond_edge(chunk_x, chunk_y, width_, height_)) {
    if (chunks_.contains(TileCoord{chunk_x, chunk_y})) return {};  // counted already, holds no tile
    if (chunks_past_edge_ >= std::min(total_chunks_, kMostChunksPastTheEdge)) {
      return fail(fmt::format("Chunk ({}, {}) past the map's edge is more than the stream's {} chunks", chunk_x,
                              chunk_y, total_chunks_));
    }
    ++chunks_past_edge_;
    tiles.clear();  // stored and counted, but it contributes no tile
  } else {
    FERROW_TRY(proto::check_map_chunk(chunk_x, chunk_y, tiles.size(), width_, height_));
    if (tiles.size() > proto::kChunkTiles) tiles.resize(proto::kChunkTiles);
  }
  // A chunk sent again replaces the stored tiles but is not counted twice, so duplicates cannot
  // complete the map while other chunks are still to come.
  const auto [slot, inserted] = chunks_.insert_or_assign(TileCoord{chunk_x, chunk_y}, std::move(tiles));
  if (inserted && !complete_) {
    ++received_chunks_;
    complete_ = received_chunks_ >= total_chunks_;
  }
  return {};
}

std::optional<MapData> ChunkedMap::to_map_data() const {
  if (!complete_) return std::nullopt;
  MapData map;
  map.tiles.assign(width_ * height_, Tile{});
  for (const auto& [position, tiles] : chunks_) {
    const auto span = proto::chunk_span(position.x, position.y, width_, height_);
    // Stored chunks were checked against this map; the test keeps the copy in bounds regardless.
    if (!span.ok() || tiles.size() < span.value().tiles_needed()) continue;
    const proto::ChunkSpan& cells = span.value();
    // Rows in a chunk lie kChunkSide tiles apart even when the map's edge cuts the chunk short.
    // For a map 100 wide and a span at origin (96, 32) with 4 columns, row 2 copies 4 tiles from
    // offset 64 to offset (32 + 2) * 100 + 96 = 3496.
    for (std::uint64_t row = 0; row < cells.rows; ++row) {
      const auto from = tiles.begin() + static_cast<std::ptrdiff_t>(row * proto::kChunkSide);
      const auto to =
          map.tiles.begin() + static_cast<std::ptrdiff_t>((cells.origin_y + row) * width_ + cells.origin_x);
      std::copy_n(from, cells.columns, to);
    }
  }
  map.light = compute_light_map(map.tiles, lighting_, lighting_variant(seed_), width_, height_);
  map.width = width_;
  map.height = height_;
  map.seed = seed_;
  map.map_values = map_values_;
  return map;
}

// This map keeps its counts and its complete flag but loses its tiles, so complete() stays true
// while the returned copy is the one to lay out.
ChunkedMap ChunkedMap::take_chunks() {
  ChunkedMap taken = *this;
  taken.chunks_ = std::exchange(chunks_, {});
  return taken;
}

void MapStreamHandler::on_metadata(const proto::StreamMetadata& metadata) {
  const auto* details = std::get_if<proto::MapTilesDetails>(&metadata.details);
  if (details == nullptr) return;
  // Earlier state is dropped before the new metadata is checked, so after a rejected one chunks
  // are ignored and finalize() fails instead of using an old map.
  map_.reset();
  result_.reset();
  finalized_ = false;
  auto map = ChunkedMap::from_metadata(*details, metadata.total_chunks);
  if (!map.ok()) {
    FERROW_LOG_REPEATS(Warn, kInstanceJoinTarget, "Rejecting map metadata", {"error", map.error().message()});
    return;
  }
  map_ = std::move(map).value();
}

void MapStreamHandler::on_chunk(const proto::StreamChunk& chunk) {
  const auto* tiles = std::get_if<proto::MapTilesChunk>(&chunk.payload);
  if (tiles == nullptr || !map_) return;
  // Only a chunk's first 32 x 32 tiles can reach the map.
  const std::size_t kept = std::min<std::size_t>(tiles->tiles.size(), proto::kChunkTiles);
  const Status stored = map_->store_chunk(
      tiles->chunk_x, tiles->chunk_y, std::vector<Tile>(tiles->tiles.begin(), tiles->tiles.begin() + kept));
  if (!stored.ok()) {
    FERROW_LOG_REPEATS(Warn, kInstanceJoinTarget, "Rejecting map chunk", {"error", stored.error().message()});
  }
}

bool MapStreamHandler::is_complete() const {
  return map_ && map_->complete();
}

Status MapStreamHandler::finalize() {
  // A repeated call succeeds without refilling result_, even when the result was already taken;
  // new map metadata has to arrive before another result can be made.
  if (finalized_) return {};
  if (!map_) return fail("No map data received - metadata not processed");
  if (!map_->complete()) return fail("Cannot finalize - not all chunks received");
  result_ = map_->take_chunks();
  finalized_ = true;
  return {};
}

std::optional<ChunkedMap> MapStreamHandler::take_result() {
  return std::exchange(result_, std::nullopt);
}

}  // namespace ferrow::session
