#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ferrow/session/background_processor.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/join_controller.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::platform {
class Runtime;
}

// A client without a window that joins an instance the way the game does: a
// game session over a connected link, its background message processor on
// the runtime, one frame at a time: the session's update, the snapshot of a
// joined instance applied, scripted movement through the local prediction,
// the inputs sent. It notes what a person (or a test) wants to see of it.
namespace ferrow::tools {

// The scripted movement: up and to the right for a while (into the map's top
// wall and along it), then standing still.
struct ProbeScript {
  std::uint32_t move_frames = 150;
  Vec2 direction{0.7f, -1.0f};
  // The direction of the `frame`-th frame since the player could move.
  [[nodiscard]] Vec2 direction_at(std::uint64_t frame) const {
    return frame < move_frames ? direction : Vec2{};
  }
};

struct JoinProbeStatus {
  session::JoinState join_state;
  std::uint64_t map_width = 0;
  std::uint64_t map_height = 0;
  std::size_t world_entities = 0;                  // the streamed world entities, all lists together
  std::size_t enemies = 0;                         // in the current snapshot
  std::optional<std::uint32_t> acknowledged_tick;  // of the last snapshot applied (and acknowledged)
  std::optional<float> prediction_error;           // tiles, at the last acknowledged input
  std::optional<Vec2> predicted_position;
  std::uint64_t frames = 0;
  std::uint64_t moving_frames = 0;
};

class JoinProbe {
 public:
  // Called with each snapshot the session applied, once, on the frame thread.
  using SnapshotObserver = std::function<void(const proto::WorldSnapshot&)>;
  // Called with each client event the session raised, on the frame thread.
  using EventObserver = std::function<void(const session::ClientEvent&)>;

  // Takes up the connected link: a session over it, served by a background
  // processor on `runtime`.
  JoinProbe(platform::Runtime& runtime, session::TransportPtr transport, ProbeScript script = {});
  ~JoinProbe();
  JoinProbe(const JoinProbe&) = delete;
  JoinProbe& operator=(const JoinProbe&) = delete;

  // One frame of `dt` seconds, moving by the script.
  void frame(float dt);
  // One frame of `dt` seconds, moving toward `direction` (zero: standing
  // still) instead of the script's direction.
  void frame(float dt, Vec2 direction);

  [[nodiscard]] JoinProbeStatus status() const;
  // True once the link has ended.
  [[nodiscard]] bool link_closed() const;
  // Stops the background processor (the session stays).
  void stop();

  [[nodiscard]] session::SessionSlot& slot() { return slot_; }
  void observe_snapshots(SnapshotObserver observer) { observer_ = std::move(observer); }
  void observe_events(EventObserver observer) { event_observer_ = std::move(observer); }
  // How many client events of each kind (variant index) the session raised.
  [[nodiscard]] std::size_t events_seen(std::size_t kind) const;

 private:
  // The frame: `direction` when given, else the script's.
  void step(float dt, std::optional<Vec2> direction);
  void apply_joined_instance();
  void note_prediction();
  void note_snapshot();

  std::shared_ptr<session::ClientEventBus> bus_;
  session::SessionSlot slot_;
  std::shared_ptr<session::BackgroundProcessorStop> stop_;
  session::TransportPtr transport_;
  ProbeScript script_;
  std::uint64_t frames_ = 0;
  std::uint64_t moving_frames_ = 0;
  // Where each input since the last acknowledged one left the player.
  std::map<std::uint32_t, Vec2> predicted_by_sequence_;
  std::optional<std::uint32_t> last_tick_;
  std::optional<float> prediction_error_;
  SnapshotObserver observer_;
  EventObserver event_observer_;
  std::map<std::size_t, std::size_t> events_;
};

// "Ready map=72x40 entities=36 enemies=24 acked_tick=601 prediction_error=0.0000 player=(12.300, 1.300)":
// the join state first.
[[nodiscard]] std::string format_status(const JoinProbeStatus& status);

}  // namespace ferrow::tools
