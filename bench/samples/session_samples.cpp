/*
 * Takes a session's join controller from connecting to completed streaming over a map of default
 * tiles, with an optional set of world entities, so that a caller gets a joined session without a
 * server.
 */
#include "session_samples.hpp"

namespace ferrow::bench {

void join_open_map(session::SessionShared& shared, std::uint64_t instance,
                   std::optional<proto::WorldEntitiesChunk> entities) {
  session::JoinController& join = shared.join_controller();
  join.connect();
  const std::uint64_t chunks_per_side = kMapSide / proto::kChunkSide;
  proto::MapTilesDetails details;
  details.width = kMapSide;
  details.height = kMapSide;
  proto::StreamMetadata metadata;
  metadata.instance_id = instance;
  metadata.data_type = proto::StreamDataType::MapTiles;
  // Must match the number of chunks the loops at the end send.
  metadata.total_chunks = chunks_per_side * chunks_per_side;
  metadata.details = details;
  join.on_metadata(instance, std::move(metadata));
  // The entity stream is announced only if there is a chunk to follow; otherwise the controller
  // would be told of one that does not arrive.
  if (entities) {
    proto::StreamMetadata entity_metadata;
    entity_metadata.instance_id = instance;
    entity_metadata.data_type = proto::StreamDataType::WorldEntities;
    entity_metadata.total_chunks = 1;
    entity_metadata.details = proto::WorldEntitiesDetails{0, {}};
    join.on_metadata(instance, std::move(entity_metadata));
    proto::StreamChunk chunk;
    chunk.instance_id = instance;
    chunk.data_type = proto::StreamDataType::WorldEntities;
    // The parameter was taken by value, so its lists can be moved out here.
    chunk.payload = std::move(*entities);
    join.on_chunk(instance, std::move(chunk));
  }
  for (std::uint64_t cy = 0; cy < chunks_per_side; ++cy) {
    for (std::uint64_t cx = 0; cx < chunks_per_side; ++cx) {
      proto::StreamChunk chunk;
      chunk.instance_id = instance;
      chunk.data_type = proto::StreamDataType::MapTiles;
      chunk.payload = proto::MapTilesChunk{cx, cy, std::vector<Tile>(proto::kChunkTiles)};
      join.on_chunk(instance, std::move(chunk));
    }
  }
  // Comes last, once every announced chunk has been handed over.
  join.on_streaming_complete(instance);
}

}  // namespace ferrow::bench
