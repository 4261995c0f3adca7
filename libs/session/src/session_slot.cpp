/*
 * Holds at most one game session and forwards calls to it, so that callers need not ask whether
 * there is one. Without a session, reads give null, nullopt or an empty value, and actions do
 * nothing. connect() builds a session around a transport, with the bus and clock given at
 * construction, and puts it in the place of the old one; disconnect() ends it. In between,
 * update() takes in the server's messages, and the remaining calls go to the session itself, its
 * missions or its shared state.
 */
#include "ferrow/session/session_slot.hpp"
#include "ferrow/session/client_event.hpp"
#include <utility>

namespace ferrow::session {

SessionSlot::SessionSlot(std::shared_ptr<ClientEventBus> bus, MonotonicClock clock)
    : bus_(std::move(bus)), clock_(std::move(clock)) {}

proto::ClientMessage settings_message(ClientSettings settings) {
  proto::client_msg::UpdateSettings message;
  message.chat_visible = settings.chat_visible;
  // The shared state is handed the settings byte as given; the conversion to a bounded index
  // happens just here, for the message.
  message.extra = wire::BoundedIndex<13>::from(settings.settings_byte);
  return message;
}

std::shared_ptr<const proto::WorldSnapshot> SessionSlot::current_snapshot() const {
  return session_ ? session_->shared()->current_snapshot() : nullptr;
}

std::shared_ptr<const MapData> SessionSlot::map_data() const {
  return session_ ? session_->shared()->ready_map_data() : nullptr;
}

void SessionSlot::update_tick_estimate() {
  if (session_) session_->update_tick_estimate();
}

void SessionSlot::predict_input(std::uint8_t flags, bool aiming, float dt, Vec2 direction) {
  if (session_) session_->predict_input(flags, aiming, dt, direction);
}

std::optional<Vec2> SessionSlot::local_render_position() const {
  return session_ ? session_->local_render_position() : std::nullopt;
}

void SessionSlot::interpolate_remotes(float dt) {
  if (session_) (void)session_->interpolate_remotes(dt);
}

std::vector<proto::ClientMessage> SessionSlot::take_outgoing_messages() {
  return session_ ? session_->take_outgoing_messages() : std::vector<proto::ClientMessage>{};
}

void SessionSlot::send(proto::ClientMessage message) {
  // Neither a missing session nor a failed send is reported to the caller.
  if (session_) (void)session_->send(std::move(message));
}

void SessionSlot::cycle_weapon_option() {
  if (!session_) return;
  // The local handle keeps the snapshot alive while the session works on its player; before a
  // first snapshot there is nothing to cycle.
  if (const std::shared_ptr<const proto::WorldSnapshot> current = session_->shared()->current_snapshot()) {
    session_->cycle_weapon_option(current->local_player);
  }
}

void SessionSlot::send_command(proto::ClientMessage message) {
  if (session_) (void)session_->send_command(std::move(message));
}

std::vector<proto::InstancePlayer> SessionSlot::instance_players() const {
  return session_ ? session_->shared()->instance_players() : std::vector<proto::InstancePlayer>{};
}

std::vector<SharedListEntry> SessionSlot::shared_list() const {
  return session_ ? session_->shared()->shared_list() : std::vector<SharedListEntry>{};
}

JoinProgress SessionSlot::join_progress() const {
  if (session_) return session_->shared()->join_progress();
  JoinProgress empty;
  // With no session the start time is now, so time measured from it begins afresh with each call.
  empty.started_at = clock_();
  empty.phase = kJoinPhaseNoSession;
  return empty;
}

// A null transport changes nothing: the old session and the count stay as they are.
bool SessionSlot::connect(TransportPtr transport) {
  if (!transport) return false;
  // Read before the transport is moved into the session, since it must not be used through this
  // pointer afterwards.
  const std::uint64_t player_id = transport->player_id();
  auto session = std::make_unique<GameSession>(std::move(transport), player_id, bus_, clock_);
  // The new session is complete and joining before it replaces the old one, so a constructor that
  // throws leaves the old session in place.
  session->shared()->join_controller().connect();
  // The old session closes its link as it goes.
  session_ = std::move(session);
  ++connect_count_;
  return true;
}

// True just for a transport that exists and has closed; having no session or no transport does not
// count as a lost link.
bool SessionSlot::link_lost() const {
  return session_ != nullptr && session_->transport() != nullptr && session_->transport()->is_closed();
}

void SessionSlot::disconnect() {
  if (session_) {
    // The join controller is reached through the session, so it has to be told before the session
    // is destroyed.
    session_->shared()->join_controller().disconnect();
    session_.reset();
  }
  // Cleared even when there was no session. connect() does not touch this flag, so without this
  // the next session would start out waiting for background results instead of polling.
  background_processing_ = false;
}

void SessionSlot::clear_map_data() {
  if (session_) session_->clear_map_data();
}

void SessionSlot::apply_snapshot(std::uint64_t instance_id, proto::WorldSnapshot snapshot) {
  if (session_) session_->apply_snapshot(instance_id, std::move(snapshot));
}

ClientSettings SessionSlot::client_settings() const {
  return session_ ? session_->shared()->client_settings() : ClientSettings{};
}

void SessionSlot::set_client_settings(std::uint8_t chat_visible, std::uint8_t settings_byte) {
  if (!session_) return;
  const ClientSettings settings{chat_visible, settings_byte};
  // Stored before the send, so the choice holds even when there is no transport or the send fails.
  session_->shared()->set_client_settings(settings);
  if (session_->transport()) (void)session_->transport()->send(settings_message(settings));
}

void SessionSlot::update() {
  if (!session_) return;
  // Messages arrive by one of two ways: results prepared in the background, or polling here,
  // limited to a number per frame.
  if (background_processing_) {
    session_->apply_background_results();
  } else {
    (void)session_->poll_server_messages(kMaxMessagesPerFrame);
  }
  // Both run after the messages, so they see the state this update has produced.
  session_->time_round_trip();
  session_->shared()->join_controller().convergence_check();
}

std::shared_ptr<const WorldEntityStore> SessionSlot::world_entities() const {
  return session_ ? session_->shared()->ready_world_entities() : nullptr;
}

TileDamageMap SessionSlot::tile_map() const {
  return session_ ? session_->shared()->tile_map() : TileDamageMap{};
}

void SessionSlot::mark_tiles(std::span<const TileMark> marks) {
  if (session_) session_->shared()->mark_tiles(marks);
}

void SessionSlot::mark_all_tiles() {
  if (session_) session_->shared()->mark_all_tiles();
}

void SessionSlot::track_mission(proto::MissionId mission_id, std::string title, std::string description,
                                std::uint32_t step_index, std::vector<proto::ObjectiveSnapshot> objectives,
                                proto::MissionRewardBundle rewards) {
  if (!session_) return;
  session_->missions().track(mission_id, std::move(title), std::move(description), step_index,
                             std::move(objectives), std::move(rewards));
}

void SessionSlot::update_mission_step(proto::MissionId mission_id, std::uint32_t step_index,
                                      std::string status_text) {
  if (session_) session_->missions().update_step(mission_id, step_index, std::move(status_text));
}

void SessionSlot::untrack_mission(proto::MissionId mission_id) {
  if (session_) session_->missions().untrack(mission_id);
}

}  // namespace ferrow::session
