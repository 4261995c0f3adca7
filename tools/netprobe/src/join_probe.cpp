/*
 * Runs a game session without a window and measures how far local movement prediction strays from
 * the server's positions. Each frame updates the session, passes a joined instance's snapshot to
 * it, compares a new snapshot with the positions remembered per input sequence, then predicts one
 * more input and sends what the session queued. A background processor works on the same transport
 * and shared state until the shared stop object is signalled. The counters, the last tick and the
 * error persist between frames, and the status is built from them and from the live session.
 */
#include "ferrow/tools/join_probe.hpp"

#include <cmath>

#include <fmt/format.h>

#include "ferrow/platform/background_processor_task.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::tools {
namespace {

// The local player's input flags while walking.
constexpr std::uint8_t kWalkFlags = 0;

float distance(Vec2 a, Vec2 b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

std::size_t entity_count(const session::WorldEntityStore& store) {
  return store.extraction_points.size() + store.containers.size() + store.doors.size() +
         store.point_entities.size() + store.props.size() + store.lights.size();
}

}  // namespace

JoinProbe::JoinProbe(platform::Runtime& runtime, session::TransportPtr transport, ProbeScript script)
    : bus_(std::make_shared<session::ClientEventBus>()),
      slot_(bus_),
      stop_(std::make_shared<session::BackgroundProcessorStop>()),
      transport_(transport),
      script_(script) {
  // The member already holds its own copy of the pointer, so moving the parameter here leaves
  // link_closed() a link to ask.
  slot_.connect(std::move(transport));
  session::GameSession* session = slot_.session();
  platform::spawn_background_processor(runtime, session::BackgroundMessageProcessor::for_session(
                                                    stop_, session->transport(), session->shared()));
  slot_.set_background_processing(true);
}

JoinProbe::~JoinProbe() {
  stop();
}

// May run twice: the destructor calls it again after an explicit stop.
void JoinProbe::stop() {
  stop_->request();
  slot_.set_background_processing(false);
}

bool JoinProbe::link_closed() const {
  return transport_->is_closed();
}

void JoinProbe::frame(float dt) {
  step(dt, std::nullopt);
}

void JoinProbe::frame(float dt, Vec2 direction) {
  step(dt, direction);
}

void JoinProbe::step(float dt, std::optional<Vec2> direction) {
  ++frames_;
  slot_.update();
  apply_joined_instance();
  note_snapshot();
  // Before a map, a view and a predicted position exist there is nothing to move, so the script's
  // clock stands still during the join.
  if (slot_.map_data() != nullptr && slot_.view() != nullptr && slot_.view()->local_predicted_position()) {
    // The count is read before it goes up. With the default script, counts 0 to 149 walk and 150
    // onward stand still. A caller's direction replaces the script's, but the frame still counts.
    slot_.predict_input(kWalkFlags, false, dt, direction.value_or(script_.direction_at(moving_frames_)));
    ++moving_frames_;
    note_prediction();
  }
  // Runs on frames without movement too, so messages queued while joining also leave.
  for (proto::ClientMessage& message : slot_.take_outgoing_messages()) slot_.send(std::move(message));
}

// What the instance state machine does with a joined instance: its snapshot
// becomes the session's world.
void JoinProbe::apply_joined_instance() {
  for (session::ClientEvent& event : bus_->drain()) {
    ++events_[event.index()];
    // The observer must see the event before the snapshot is moved out of it below.
    if (event_observer_) event_observer_(event);
    if (auto* joined = std::get_if<session::client_event::InstanceJoined>(&event)) {
      slot_.apply_snapshot(joined->instance_id, std::move(joined->snapshot));
    }
  }
}

void JoinProbe::note_prediction() {
  session::SessionView* view = slot_.view();
  const std::optional<Vec2> position = view->local_predicted_position();
  const std::uint32_t next = view->input_sequence();
  // The sequence counter is one ahead of the input just predicted: a counter of 8 files the
  // position under 7. A counter of 1 means no input yet.
  if (position && next > 1) predicted_by_sequence_[next - 1] = *position;
}

void JoinProbe::note_snapshot() {
  const std::shared_ptr<const proto::WorldSnapshot> snapshot = slot_.current_snapshot();
  // One snapshot stays current over several frames; the tick check keeps it from being observed
  // and measured again.
  if (!snapshot || (last_tick_ && *last_tick_ == snapshot->tick)) return;
  last_tick_ = snapshot->tick;
  if (observer_) observer_(*snapshot);
  const std::uint32_t acked = snapshot->acked_input_sequence;
  const auto found = predicted_by_sequence_.find(acked);
  // An acknowledged input that is not in the map leaves the earlier error standing.
  if (found != predicted_by_sequence_.end()) {
    prediction_error_ = distance(found->second, snapshot->local_player.position);
  }
  // Drops the acknowledged input and all before it. With 5, 6, 7 and 8 stored and 6 acknowledged,
  // 7 and 8 remain.
  predicted_by_sequence_.erase(predicted_by_sequence_.begin(), predicted_by_sequence_.upper_bound(acked));
}

std::size_t JoinProbe::events_seen(std::size_t kind) const {
  const auto found = events_.find(kind);
  return found == events_.end() ? 0 : found->second;
}

JoinProbeStatus JoinProbe::status() const {
  JoinProbeStatus status;
  status.frames = frames_;
  status.moving_frames = moving_frames_;
  status.acknowledged_tick = last_tick_;
  status.prediction_error = prediction_error_;
  const session::GameSession* session = slot_.session();
  // Without a session the frame counts, last tick and error are still reported; the other fields
  // keep their defaults.
  if (session == nullptr) return status;
  status.join_state = session->shared()->join_controller().state();
  if (const std::shared_ptr<const MapData> map = slot_.map_data()) {
    status.map_width = map->width;
    status.map_height = map->height;
  }
  if (const std::shared_ptr<const session::WorldEntityStore> store = slot_.world_entities()) {
    status.world_entities = entity_count(*store);
  }
  if (const std::shared_ptr<const proto::WorldSnapshot> snapshot = slot_.current_snapshot()) {
    status.enemies = snapshot->enemies.size();
  }
  status.predicted_position = session->local_predicted_position();
  return status;
}

std::string format_status(const JoinProbeStatus& status) {
  std::string line =
      fmt::format("{} map={}x{} entities={} enemies={}", session::join_state_name(status.join_state.kind),
                  status.map_width, status.map_height, status.world_entities, status.enemies);
  line += status.acknowledged_tick ? fmt::format(" acked_tick={}", *status.acknowledged_tick)
                                   : " acked_tick=none";
  line += status.prediction_error ? fmt::format(" prediction_error={:.4f}", *status.prediction_error)
                                  : " prediction_error=none";
  if (status.predicted_position) {
    line +=
        fmt::format(" player=({:.3f}, {:.3f})", status.predicted_position->x, status.predicted_position->y);
  }
  return line;
}

}  // namespace ferrow::tools
