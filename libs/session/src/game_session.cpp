/*
 * Drives the client's side of a game session: it takes server messages, applies world snapshots,
 * answers pings and feeds movement prediction. Messages arrive in two ways, read straight from the
 * transport by poll_server_messages or gathered by shared_ and collected by
 * apply_background_results. Both end in the same snapshot and pong handling. Outgoing messages go
 * through the transport, and without one, sending fails with not_connected and polling takes
 * nothing.
 */
#include "ferrow/session/game_session.hpp"
#include <utility>

#include <algorithm>
#include <variant>

#include "ferrow/session/inbound_queue.hpp"
#include "ferrow/session/server_texts.hpp"
#include "ferrow/session/snapshot_entities.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/session/client_event.hpp"

namespace ferrow::session {

namespace {

// How many messages a poll expects at most without growing its list: the
// inbound queue's capacity.
constexpr std::size_t kPollReserve = kInboundQueueCapacity;

}  // namespace

// The clock parameter is moved from, so the later initialisers call the member clock_. Members are
// initialised in declaration order, so clock_ must stay declared before prediction_ and shared_.
GameSession::GameSession(TransportPtr transport, std::optional<std::uint64_t> local_player_id,
                         std::shared_ptr<ClientEventBus> bus, MonotonicClock clock)
    : clock_(std::move(clock)),
      local_player_id_(local_player_id),
      prediction_(clock_()),
      shared_(std::make_shared<SessionShared>(std::move(bus), clock_)),
      transport_(std::move(transport)) {}

GameSession::~GameSession() {
  if (transport_) transport_->disconnect();
}

// World updates, pings and pongs are dealt with here at once; everything else is passed to
// shared_. A pong is timed when it is handled.
void GameSession::handle_server_message(proto::ServerMessage message) {
  if (const auto* update = std::get_if<proto::server_msg::WorldUpdate>(&message)) {
    // Other messages are bounded by the shared half's intake.
    bound_server_texts(message);
    // resolve_snapshot logs why when a delta yields nothing.
    if (ResolvedSnapshot resolved = shared_->resolve_snapshot(*update->value))
      apply_resolved_snapshot(std::move(resolved));
    return;
  }
  // The Pong returns the Ping's own value so the sender can match the two. A failed send is
  // ignored.
  if (const auto* ping = std::get_if<proto::server_msg::Ping>(&message)) {
    (void)send(proto::client_msg::Pong{ping->value});
    return;
  }
  if (const auto* pong = std::get_if<proto::server_msg::Pong>(&message)) {
    take_pong(pong->value, clock_());
    return;
  }
  shared_->process_message(std::move(message));
}

void GameSession::time_round_trip() {
  if (std::optional<proto::client_msg::Ping> ping = ping_probe_.poll(clock_())) (void)send(*ping);
}

// A pong that yields no round trip from the probe is dropped without touching the prediction.
void GameSession::take_pong(std::uint64_t value, MonotonicTime received) {
  if (const std::optional<float> rtt = ping_probe_.on_pong(value, received)) {
    prediction_.record_rtt_sample(*rtt);
  }
}

// Takes up to max messages before handling any, because the Pings must be counted first. The
// result counts every message taken, including Pings that were skipped.
std::size_t GameSession::poll_server_messages(std::size_t max) {
  if (!transport_ || max == 0) return 0;
  std::vector<proto::ServerMessage> taken;
  taken.reserve(std::min(max, kPollReserve));
  while (taken.size() < max) {
    std::optional<proto::ServerMessage> message = transport_->try_recv();
    if (!message) break;
    taken.push_back(std::move(*message));
  }
  // Only the newest Pings of the batch are answered (see kMaxPongsPerFrame).
  const auto pings = static_cast<std::size_t>(std::ranges::count_if(
      taken, [](const proto::ServerMessage& message) { return std::holds_alternative<proto::server_msg::Ping>(message); }));
  // The comparison keeps the unsigned subtraction from wrapping. With a limit of 2, five Pings
  // would leave 3 unanswered: the loop skips the first three and answers the last two.
  std::size_t unanswered = pings > kMaxPongsPerFrame ? pings - kMaxPongsPerFrame : 0;
  if (unanswered > 0) shared_->note_ping_flood();
  for (proto::ServerMessage& message : taken) {
    if (unanswered > 0 && std::holds_alternative<proto::server_msg::Ping>(message)) {
      --unanswered;
      continue;
    }
    handle_server_message(std::move(message));
  }
  return taken.size();
}

// Meant to run once per frame, as the one-frame delay of snapshots at the end counts calls and not
// time.
void GameSession::apply_background_results() {
  for (const std::uint64_t value : shared_->take_pending_pings()) (void)send(proto::client_msg::Pong{value});
  // Uses the time noted on receipt, so the wait until this call does not inflate the round trip.
  for (const ReceivedPong& pong : shared_->take_received_pongs()) take_pong(pong.value, pong.received);

  shared_->take_snapshot_history(history_);
  bool instance_changed = false;
  // Walks the whole batch, not just its newest snapshot, so an instance change in the middle still
  // triggers its reset.
  for (const ResolvedSnapshot& snapshot : history_) {
    if (shared_->current_instance_id() == snapshot->instance_id) continue;
    shared_->set_current_instance_id(snapshot->instance_id);
    reset_for_instance(*snapshot);
    instance_changed = true;
  }
  // Only the newest of a batch is applied; the others are dropped.
  ResolvedSnapshot newest;
  if (!history_.empty()) newest = std::move(history_.back());
  history_.clear();

  if (instance_changed) {
    // The held snapshot predates the reset and must not be applied to the new world. The newest
    // one is applied at once, without the usual delay.
    pending_snapshot_.reset();
    if (newest) apply_resolved_snapshot(std::move(newest));
    return;
  }
  // Hold each snapshot back by one frame: apply last frame's, keep this one's.
  if (ResolvedSnapshot held = std::exchange(pending_snapshot_, std::move(newest)))
    apply_resolved_snapshot(std::move(held));
}

Result<void, TransportError> GameSession::send(proto::ClientMessage message) {
  if (!transport_) return fail(TransportError::not_connected());
  return transport_->send(std::move(message));
}

Result<void, TransportError> GameSession::send_command(proto::ClientMessage message) {
  if (!transport_) return fail(TransportError::not_connected());
  return transport_->send_command(std::move(message));
}

// Steps to the next fire mode and wraps at the end: with three modes, 2 goes to 0. Does nothing
// without a known weapon or with fewer than two modes.
void GameSession::cycle_weapon_option(const proto::PlayerSnapshot& local_player) {
  if (!local_player.weapon_type) return;
  const ItemDef* def = item_def(*local_player.weapon_type);
  if (def == nullptr || def->weapon == nullptr) return;
  const std::size_t count = weapon_stats_with_mods(*def->weapon, {}).fire_modes.size();
  if (count < 2) return;

  // The local override comes before the snapshot's index, so a second press moves on even if the
  // snapshot still shows the old mode. With neither known, mode 0 is taken as current and 1
  // follows.
  std::uint8_t next = 1;
  if (fire_mode_override_) {
    next = static_cast<std::uint8_t>((std::size_t{*fire_mode_override_} + 1) % count);
  } else if (local_player.weapon_option_index) {
    next = static_cast<std::uint8_t>((std::size_t{*local_player.weapon_option_index} + 1) % count);
  }
  fire_mode_override_ = next;
  // Notes which weapon the override was chosen for.
  equipped_item_ = local_player.weapon_type;
  shared_->show_fire_mode(next);
}

void GameSession::update_tick_estimate() {
  prediction_.update_tick_estimate(clock_());
}

void GameSession::predict_input(std::uint8_t flags, bool aiming, float dt, Vec2 direction) {
  // The shared pointer keeps the map alive during the prediction, which gets only a raw pointer,
  // null when no map is ready.
  const std::shared_ptr<const MapData> map = shared_->ready_map_data();
  prediction_.predict_input(world_, local_player_id_, map.get(), flags, aiming, dt, direction);
}

// Progress is updated even without a snapshot, then with no action. The returned reference is to a
// member that the next call changes.
const ActionProgress& GameSession::interpolate_remotes(float dt) {
  interpolate_remote_entities(
      world_, RemoteTiming{prediction_.server_tick_estimate(), prediction_.interpolation_delay_ticks()}, dt);
  std::optional<ChanneledActionReport> action;
  if (const std::shared_ptr<const proto::WorldSnapshot> current = shared_->current_snapshot()) {
    action = channeled_action_report(current->local_player);
  }
  update_action_progress(action_progress_, action, dt);
  return action_progress_;
}

// Empties the prediction's queue without sending, so the caller must send what it gets or the
// inputs are lost.
std::vector<proto::ClientMessage> GameSession::take_outgoing_messages() {
  std::vector<proto::ClientMessage> messages;
  prediction_.drain_outgoing_inputs(messages);
  return messages;
}

}  // namespace ferrow::session
