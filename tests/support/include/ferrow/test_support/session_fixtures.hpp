#pragma once

#include <utility>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/transport_handle.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/shared_value.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/session/client_event.hpp"

// A transport that plays a scripted list of server messages and records what
// the session sends, and builders for the snapshots and updates a game server
// streams.
namespace ferrow::session::test {

inline constexpr std::uint64_t kPlayerId = 77;
inline constexpr std::uint64_t kInstanceA = 5;
inline constexpr std::uint64_t kInstanceB = 6;

class ScriptedTransport final : public TransportHandle {
 public:
  explicit ScriptedTransport(std::uint64_t player_id = kPlayerId);
  ~ScriptedTransport() override;

  // Queues messages for try_recv, in order.
  void script(std::vector<proto::ServerMessage> messages);
  [[nodiscard]] std::size_t waiting() const;
  [[nodiscard]] std::vector<proto::ClientMessage> sent() const;
  [[nodiscard]] std::vector<proto::ClientMessage> commands() const;
  // The sent messages of one kind, in order.
  template <class T>
  [[nodiscard]] std::vector<T> sent_of() const {
    std::vector<T> found;
    for (const auto& message : sent()) {
      if (const auto* typed = std::get_if<T>(&message)) found.push_back(*typed);
    }
    return found;
  }
  void clear_sent();

  std::optional<proto::ServerMessage> try_recv() override;
  Result<void, TransportError> send(proto::ClientMessage message) override;
  void post(proto::ClientMessage message) override;
  Result<void, TransportError> send_command(proto::ClientMessage message) override;
  [[nodiscard]] bool is_closed() const override;
  [[nodiscard]] std::optional<TransportError> close_info() const override;
  void disconnect() override;
  [[nodiscard]] std::uint64_t player_id() const override;

 private:
  mutable std::mutex mutex_;
  std::deque<proto::ServerMessage> inbound_;
  std::vector<proto::ClientMessage> sent_;
  std::vector<proto::ClientMessage> commands_;
  bool closed_ = false;
  std::uint64_t player_id_;
};

// A snapshot of `instance` at `tick` whose local player stands at (x, 4).
proto::WorldSnapshot snapshot(std::uint64_t instance, std::uint32_t tick, float x = 4.0f);

proto::ServerMessage keyframe(proto::WorldSnapshot s);

// A delta from the snapshot at `base_tick` to `tick` that moves the local player to x.
proto::DeltaWorldSnapshot delta_record(std::uint64_t instance, std::uint32_t base_tick, std::uint32_t tick,
                                       float x);

proto::ServerMessage delta(std::uint64_t instance, std::uint32_t base_tick, std::uint32_t tick, float x);

inline std::vector<ClientEvent> drain(ClientEventBus& bus) {
  return bus.drain();
}

}  // namespace ferrow::session::test
