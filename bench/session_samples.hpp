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
void join_open_map(session::SessionShared& shared, std::uint64_t instance,
                   std::optional<proto::WorldEntitiesChunk> entities = std::nullopt);

}  // namespace ferrow::bench
