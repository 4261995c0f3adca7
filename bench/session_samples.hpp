#pragma once

// A game session for the benchmarks: a transport that drops what it is
// given and receives nothing, and the join of an open map, so that the
// session holds a ready join and its prediction runs.
#include <utility>

#include <cstdint>
#include <optional>
#include <vector>

#include "ferrow/session/game_session.hpp"
#include "ferrow/session/transport_handle.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/session/join_controller.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/map_stream.hpp"

namespace ferrow::bench {

inline constexpr std::uint64_t kLocalPlayer = 1;  // the keyframe's local player
inline constexpr std::uint64_t kMapSide = 64;

// Takes every message and drops it.
class SinkTransport final : public session::TransportHandle {
 public:
  std::optional<proto::ServerMessage> try_recv() override { return std::nullopt; }
  Result<void, session::TransportError> send(proto::ClientMessage) override { return {}; }
  void post(proto::ClientMessage) override {}
  Result<void, session::TransportError> send_command(proto::ClientMessage) override { return {}; }
  [[nodiscard]] bool is_closed() const override { return false; }
  [[nodiscard]] std::optional<session::TransportError> close_info() const override { return std::nullopt; }
  void disconnect() override {}
  [[nodiscard]] std::uint64_t player_id() const override { return kLocalPlayer; }
};

// Streams an open 64 x 64 map (and `entities`, when given) so that the join is
// ready and prediction runs.
inline void join_open_map(session::SessionShared& shared, std::uint64_t instance,
                          std::optional<proto::WorldEntitiesChunk> entities = std::nullopt) {
  session::JoinController& join = shared.join_controller();
  join.connect();
  const std::uint64_t chunks_per_side = kMapSide / proto::kChunkSide;
  proto::MapTilesDetails details;
  details.width = kMapSide;
  details.height = kMapSide;
  proto::StreamMetadata metadata;
  metadata.instance_id = instance;
  metadata.data_type = proto::StreamDataType::MapTiles;
  metadata.total_chunks = chunks_per_side * chunks_per_side;
  metadata.details = details;
  join.on_metadata(instance, std::move(metadata));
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
  join.on_streaming_complete(instance);
}

}  // namespace ferrow::bench
