/*
 * Stands in for a network connection in session tests. Messages given to script() leave through
 * try_recv() first in, first out, while send() and send_command() append to two separate logs that
 * tests read back as copies. One mutex guards the queue, both logs and the closed flag. After
 * disconnect() both kinds of send fail, but queued messages can still be received. The builders
 * make full snapshots and deltas about one local player, ready to be scripted.
 */
#pragma once

#include <utility>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ferrow/client_lib/client_event_bus.hpp"
#include "ferrow/client_lib/transport_handle.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/shared_value.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"

// A transport that plays a scripted list of server messages and records what
// the session sends, and builders for the snapshots and updates a game server
// streams.
namespace ferrow::client::test {

inline constexpr std::uint64_t kPlayerId = 77;
inline constexpr std::uint64_t kInstanceA = 5;
inline constexpr std::uint64_t kInstanceB = 6;

class ScriptedTransport final : public TransportHandle {
 public:
  explicit ScriptedTransport(std::uint64_t player_id = kPlayerId) : player_id_(player_id) {}

  // Queues messages for try_recv, in order.
  void script(std::vector<proto::ServerMessage> messages) {
    const std::lock_guard lock(mutex_);
    for (auto& message : messages) inbound_.push_back(std::move(message));
  }
  [[nodiscard]] std::size_t waiting() const {
    const std::lock_guard lock(mutex_);
    return inbound_.size();
  }
  [[nodiscard]] std::vector<proto::ClientMessage> sent() const {
    const std::lock_guard lock(mutex_);
    return sent_;
  }
  [[nodiscard]] std::vector<proto::ClientMessage> commands() const {
    const std::lock_guard lock(mutex_);
    return commands_;
  }
  // The sent messages of one kind, in order.
  template <class T>
  [[nodiscard]] std::vector<T> sent_of() const {
    std::vector<T> found;
    // sent() takes the lock itself and returns a copy, so this method must not hold the mutex: it
    // is not recursive. The loop then runs over the copy unlocked.
    for (const auto& message : sent()) {
      if (const auto* typed = std::get_if<T>(&message)) found.push_back(*typed);
    }
    return found;
  }
  void clear_sent() {
    const std::lock_guard lock(mutex_);
    sent_.clear();
  }

  std::optional<proto::ServerMessage> try_recv() override {
    const std::lock_guard lock(mutex_);
    // An empty queue means nothing has arrived yet, not that the link ended; closed_ is not
    // consulted here.
    if (inbound_.empty()) return std::nullopt;
    // The message is moved out first because pop_front() destroys the element.
    std::optional<proto::ServerMessage> message(std::move(inbound_.front()));
    inbound_.pop_front();
    return message;
  }
  Result<void, TransportError> send(proto::ClientMessage message) override {
    const std::lock_guard lock(mutex_);
    if (closed_) return fail(TransportError::connection_closed());
    sent_.push_back(std::move(message));
    return {};
  }
  // Drops the result, so a post after disconnect() vanishes without a trace; before it, the
  // message lands in the same log as send().
  void post(proto::ClientMessage message) override { (void)send(std::move(message)); }
  Result<void, TransportError> send_command(proto::ClientMessage message) override {
    const std::lock_guard lock(mutex_);
    if (closed_) return fail(TransportError::connection_closed());
    // Commands have their own log: sent(), sent_of() and clear_sent() do not touch it.
    commands_.push_back(std::move(message));
    return {};
  }
  [[nodiscard]] bool is_closed() const override {
    const std::lock_guard lock(mutex_);
    return closed_;
  }
  // Stays empty even after disconnect(), so a closed transport reports no reason.
  [[nodiscard]] std::optional<TransportError> close_info() const override { return std::nullopt; }
  void disconnect() override {
    const std::lock_guard lock(mutex_);
    closed_ = true;
  }
  [[nodiscard]] std::uint64_t player_id() const override { return player_id_; }

 private:
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::deque<proto::ServerMessage> inbound_;
  std::vector<proto::ClientMessage> sent_;
  std::vector<proto::ClientMessage> commands_;
  bool closed_ = false;
  std::uint64_t player_id_;
};

// A snapshot of `instance` at `tick` whose local player stands at (x, 4).
inline proto::WorldSnapshot snapshot(std::uint64_t instance, std::uint32_t tick, float x = 4.0f) {
  proto::WorldSnapshot s;
  s.instance_id = instance;
  s.tick = tick;
  // Both ids are 77 whatever id a ScriptedTransport was built with; a test that passes another
  // player id must set these itself.
  s.local_player.entity_id = kPlayerId;
  s.local_player.player_id = kPlayerId;
  s.local_player.position = {x, 4.0f};
  s.local_player.render_scale = 1.0f;
  s.local_player.stamina = 100.0f;
  return s;
}

inline proto::ServerMessage keyframe(proto::WorldSnapshot s) {
  return proto::server_msg::WorldUpdate{
      proto::make_shared_value(proto::WorldUpdate{proto::world_update::Keyframe{std::move(s)}})};
}

// A delta from the snapshot at `base_tick` to `tick` that moves the local player to x.
inline proto::DeltaWorldSnapshot delta_record(std::uint64_t instance, std::uint32_t base_tick,
                                              std::uint32_t tick, float x) {
  proto::DeltaWorldSnapshot d;
  d.instance_id = instance;
  d.base_tick = base_tick;
  d.tick = tick;
  // Only the id and the position are set for the player; the other fields keep their defaults.
  d.local_player.entity_id = kPlayerId;
  d.local_player.position = Vec2{x, 4.0f};
  return d;
}

// Wraps delta_record() as a server message; tests that need the bare record call that function
// directly.
inline proto::ServerMessage delta(std::uint64_t instance, std::uint32_t base_tick, std::uint32_t tick,
                                  float x) {
  return proto::server_msg::WorldUpdate{proto::make_shared_value(
      proto::WorldUpdate{proto::world_update::Delta{delta_record(instance, base_tick, tick, x)}})};
}

inline std::vector<ClientEvent> drain(ClientEventBus& bus) {
  return bus.drain();
}

}  // namespace ferrow::client::test
