/*
 * Plays the server side of a session from memory and builds the world updates fed into it. A test
 * queues messages with script, the code under test drains them through try_recv, and whatever it
 * sends is kept in two lists that the test reads back. One mutex guards the queue, both lists and
 * the closed flag, so test and session may sit on different threads.
 */
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_update.hpp"

// The scripted transport and the update builders are compiled once here: the
// server message variant's copies and moves are costly to instantiate in
// every test unit that plays a session.
namespace ferrow::session::test {

ScriptedTransport::ScriptedTransport(std::uint64_t player_id) : player_id_(player_id) {}

ScriptedTransport::~ScriptedTransport() = default;

void ScriptedTransport::script(std::vector<proto::ServerMessage> messages) {
  const std::lock_guard lock(mutex_);
  // Appends behind messages still queued, so several scripts play back in the order they were
  // given.
  for (auto& message : messages) inbound_.push_back(std::move(message));
}

std::size_t ScriptedTransport::waiting() const {
  const std::lock_guard lock(mutex_);
  return inbound_.size();
}

// Returns a copy made under the lock, so the caller can inspect it while more sends arrive.
std::vector<proto::ClientMessage> ScriptedTransport::sent() const {
  const std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<proto::ClientMessage> ScriptedTransport::commands() const {
  const std::lock_guard lock(mutex_);
  return commands_;
}

void ScriptedTransport::clear_sent() {
  const std::lock_guard lock(mutex_);
  sent_.clear();
}

std::optional<proto::ServerMessage> ScriptedTransport::try_recv() {
  const std::lock_guard lock(mutex_);
  // Returns at once instead of waiting. The closed flag is not consulted, so messages queued
  // before disconnect can still be received.
  if (inbound_.empty()) return std::nullopt;
  std::optional<proto::ServerMessage> message(std::move(inbound_.front()));
  inbound_.pop_front();
  return message;
}

// After disconnect the message is refused and not recorded.
Result<void, TransportError> ScriptedTransport::send(proto::ClientMessage message) {
  const std::lock_guard lock(mutex_);
  if (closed_) return fail(TransportError::connection_closed());
  sent_.push_back(std::move(message));
  return {};
}

// Shares the path of send, so the message lands in the same list, but a closed connection goes
// unreported.
void ScriptedTransport::post(proto::ClientMessage message) {
  (void)send(std::move(message));
}

// Recorded apart from send, so clear_sent leaves commands alone.
Result<void, TransportError> ScriptedTransport::send_command(proto::ClientMessage message) {
  const std::lock_guard lock(mutex_);
  if (closed_) return fail(TransportError::connection_closed());
  commands_.push_back(std::move(message));
  return {};
}

bool ScriptedTransport::is_closed() const {
  const std::lock_guard lock(mutex_);
  return closed_;
}

std::optional<TransportError> ScriptedTransport::close_info() const {
  return std::nullopt;
}

void ScriptedTransport::disconnect() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
}

std::uint64_t ScriptedTransport::player_id() const {
  return player_id_;
}

proto::WorldSnapshot snapshot(std::uint64_t instance, std::uint32_t tick, float x) {
  proto::WorldSnapshot s;
  s.instance_id = instance;
  s.tick = tick;
  s.local_player.entity_id = kPlayerId;
  s.local_player.player_id = kPlayerId;
  s.local_player.position = {x, 4.0f};
  s.local_player.render_scale = 1.0f;
  s.local_player.stamina = 100.0f;
  return s;
}

proto::ServerMessage keyframe(proto::WorldSnapshot s) {
  return proto::server_msg::WorldUpdate{
      proto::make_shared_value(proto::WorldUpdate{proto::world_update::Keyframe{std::move(s)}})};
}

// Describes the move from base_tick to tick. Fields not set here keep their defaults.
proto::DeltaWorldSnapshot delta_record(std::uint64_t instance, std::uint32_t base_tick, std::uint32_t tick,
                                       float x) {
  proto::DeltaWorldSnapshot d;
  d.instance_id = instance;
  d.base_tick = base_tick;
  d.tick = tick;
  d.local_player.entity_id = kPlayerId;
  d.local_player.position = Vec2{x, 4.0f};
  return d;
}

proto::ServerMessage delta(std::uint64_t instance, std::uint32_t base_tick, std::uint32_t tick, float x) {
  return proto::server_msg::WorldUpdate{proto::make_shared_value(
      proto::WorldUpdate{proto::world_update::Delta{delta_record(instance, base_tick, tick, x)}})};
}

}  // namespace ferrow::session::test
