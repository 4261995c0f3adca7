#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/guarded.hpp"
#include "ferrow/session/join_controller.hpp"
#include "ferrow/session/monotonic_clock.hpp"
#include "ferrow/session/region_banner.hpp"
#include "ferrow/session/session_records.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"

// The half of a game session that the connection's message intake writes:
// the snapshot store, the join controller, the instance player list, the
// pending pings, the Pongs received, the region banner, the join progress
// and the settings pair.
// The intake may run on the background message processor's thread while the
// frame thread reads, so every member has its own lock and no operation holds
// two of them at once (the join controller locks itself). Events go to the
// bus after every lock has been released.
namespace ferrow::session {

// A Pong of the server with the time the intake took it in.
struct ReceivedPong {
  std::uint64_t value = 0;
  MonotonicTime received;
  friend bool operator==(const ReceivedPong&, const ReceivedPong&) = default;
};
// Pongs waiting for the frame thread beyond this many are dropped: the
// session has one ping in flight, so more only come from a server that
// floods them.
inline constexpr std::size_t kMaxWaitingPongs = 8;
// Server Pings answered in one frame at most: the newest ones, since a server
// timing the round trip needs the latest answer, not every one. A server
// pings about once a second; more in a frame only come from one that floods
// them, and the older ones are dropped unanswered.
inline constexpr std::size_t kMaxPongsPerFrame = 4;

// A snapshot as the store resolved it: shared between the baseline, the
// history and the frame thread, and never changed while shared. The store
// makes each one as a changeable object, so that the frame thread may take
// one over (rather than copy it) once no one else holds it.
using ResolvedSnapshot = std::shared_ptr<const proto::WorldSnapshot>;

class SessionShared {
 public:
  SessionShared(std::shared_ptr<ClientEventBus> bus, MonotonicClock clock);
  SessionShared(const SessionShared&) = delete;
  SessionShared& operator=(const SessionShared&) = delete;

  // Applies one server message to the shared state and raises its events.
  // Callable from any thread.
  void process_message(proto::ServerMessage message);

  // ---- snapshot store ----

  // A keyframe becomes the baseline and the result. A delta is applied to the
  // baseline outside every lock; the result becomes the new baseline. A delta
  // yields nothing (and logs why) when there is no baseline, or when it was
  // not made against the baseline held (another instance, or a base tick that
  // is not the baseline's tick: a message in between was lost). A stale delta
  // also drops the baseline, so that every delta up to the next keyframe is
  // refused and the last good state stays in place. The result is the new
  // baseline itself, shared and never changed, so resolving copies nothing.
  [[nodiscard]] ResolvedSnapshot resolve_snapshot(const proto::WorldUpdate& update);
  // Every resolved snapshot waiting for the frame thread, oldest first; the
  // history is left empty.
  [[nodiscard]] std::vector<ResolvedSnapshot> take_snapshot_history();
  // The same into `into` (its old contents dropped), trading storage with the
  // history so that a frame-by-frame caller and the intake keep theirs.
  void take_snapshot_history(std::vector<ResolvedSnapshot>& into);
  // Instance `instance_id` begins on the frame thread: drops what the store
  // holds of any other instance (history entries, the baseline). What the
  // intake already resolved of `instance_id` itself stays, since the intake
  // runs ahead of the frame thread: the instance's first keyframe may have
  // been stored before the frame thread took up the join, and the deltas
  // after it need it as their baseline.
  void reset_snapshot_store(std::uint64_t instance_id);
  [[nodiscard]] ResolvedSnapshot baseline() const { return baseline_.get(); }

  // The last applied snapshot as the screens see it.
  [[nodiscard]] std::shared_ptr<const proto::WorldSnapshot> current_snapshot() const {
    return current_snapshot_.get();
  }
  void publish_snapshot(std::shared_ptr<const proto::WorldSnapshot> snapshot);
  // Replaces the current snapshot, if any, by a copy whose local player shows
  // fire mode `mode`.
  void show_fire_mode(std::uint8_t mode);

  // The instance whose snapshots are applied.
  [[nodiscard]] std::optional<std::uint64_t> current_instance_id() const {
    return current_instance_id_.get();
  }
  void set_current_instance_id(std::uint64_t instance_id) { current_instance_id_.set(instance_id); }

  // ---- pings, banner, settings, lists ----

  // The values of the pings received and not answered yet, in arrival order:
  // the newest `kMaxPongsPerFrame` at most. The list is left empty.
  [[nodiscard]] std::vector<std::uint64_t> take_pending_pings();
  // A Ping was dropped unanswered: says so in the log, as a repeated line.
  void note_ping_flood();
  // The server's Pongs taken in and not yet timed, in arrival order; the
  // list is left empty.
  [[nodiscard]] std::vector<ReceivedPong> take_received_pongs();

  void age_region_banner(float dt);
  void clear_region_banner();
  [[nodiscard]] std::optional<RegionBannerView> region_banner() const;

  [[nodiscard]] ClientSettings client_settings() const { return client_settings_.get(); }
  void set_client_settings(ClientSettings settings) { client_settings_.set(settings); }

  [[nodiscard]] JoinProgress join_progress() const { return join_progress_.get(); }
  [[nodiscard]] std::vector<proto::InstancePlayer> instance_players() const {
    return instance_players_.get();
  }
  [[nodiscard]] std::vector<SharedListEntry> shared_list() const { return shared_list_.get(); }

  // ---- the join controller ----

  [[nodiscard]] JoinController& join_controller() { return join_controller_; }
  [[nodiscard]] const JoinController& join_controller() const { return join_controller_; }
  // The map and the world entities once the join is Ready; null before.
  [[nodiscard]] std::shared_ptr<const MapData> ready_map_data() const;
  [[nodiscard]] std::shared_ptr<const WorldEntityStore> ready_world_entities() const;
  // The damage level of every damaged cell.
  [[nodiscard]] TileDamageMap tile_map() const { return join_controller_.tile_damage(); }
  void mark_tiles(std::span<const TileMark> marks) { (void)join_controller_.mark_tiles(marks); }
  void mark_all_tiles() { (void)join_controller_.mark_all_tiles(); }

  [[nodiscard]] const std::shared_ptr<ClientEventBus>& bus() const { return bus_; }

 private:
  struct Dispatch;

  // Appends a resolved snapshot to the history, dropping the oldest beyond the limit.
  void store_in_history(ResolvedSnapshot snapshot);
  void push(ClientEvent event);

  std::shared_ptr<ClientEventBus> bus_;
  MonotonicClock clock_;
  // The instance of the last InstanceJoined the intake took (intake only).
  Guarded<std::optional<std::uint64_t>> joined_instance_;
  Guarded<std::shared_ptr<const proto::WorldSnapshot>> current_snapshot_;
  Guarded<JoinProgress> join_progress_;
  Guarded<std::vector<proto::InstancePlayer>> instance_players_;
  Guarded<std::vector<SharedListEntry>> shared_list_;
  Guarded<std::optional<std::uint64_t>> current_instance_id_;
  Guarded<std::vector<ResolvedSnapshot>> snapshot_history_;
  Guarded<ResolvedSnapshot> baseline_;
  JoinController join_controller_;
  Guarded<std::vector<std::uint64_t>, std::mutex> pending_pings_;
  Guarded<std::vector<ReceivedPong>, std::mutex> received_pongs_;
  Guarded<RegionBannerState, std::mutex> region_banner_;
  Guarded<ClientSettings> client_settings_;
};

}  // namespace ferrow::session
