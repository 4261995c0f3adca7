#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/entity_world.hpp"
#include "ferrow/session/local_prediction.hpp"
#include "ferrow/session/monotonic_clock.hpp"
#include "ferrow/session/ping_probe.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/remote_interpolation.hpp"
#include "ferrow/session/session_records.hpp"
#include "ferrow/session/session_shared.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/tracked_missions.hpp"
#include "ferrow/session/transport_error.hpp"
#include "ferrow/session/transport_handle.hpp"
#include "ferrow/session/versioned_cache.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/result.hpp"

// The client's state for one connection to a game-instance server: the entity
// world, the local player's prediction, the followed missions, the inventory
// and equipment caches, and the connection's transport. It lives on the main
// thread; its `SessionShared` half is what the message intake writes.
//
// Two intake modes:
// - background: a processor thread hands every message to
//   `SessionShared::process_message`; resolved snapshots and pings wait in the
//   shared half until `apply_background_results` applies them once a frame;
// - direct: `poll_server_messages` takes at most a frame's worth of messages
//   and `handle_server_message` applies snapshots and answers pings at once.
// Either way the session times round trips with pings of its own
// (`time_round_trip`), which feed the tick estimate's latency.
namespace ferrow::session {

class GameSession final : public SessionView {
 public:
  // `local_player_id`: what the server assigned at authentication.
  GameSession(TransportPtr transport, std::optional<std::uint64_t> local_player_id,
              std::shared_ptr<ClientEventBus> bus, MonotonicClock clock = steady_monotonic_clock());
  // Closes the connection: a session never leaves its link open behind it.
  ~GameSession() override;
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // ---- intake ----

  // Direct mode, one message.
  void handle_server_message(proto::ServerMessage message);
  // Direct mode: takes up to `max` waiting messages first, then handles them
  // in order (so a message a handler provokes waits for the next frame); of
  // the Pings among them only the newest `kMaxPongsPerFrame` are answered.
  // Returns how many were taken.
  std::size_t poll_server_messages(std::size_t max);
  // Background mode, once a frame: answers the queued pings (the newest
  // `kMaxPongsPerFrame`), times the Pongs taken in, then applies the
  // snapshots the intake resolved (see the implementation for the one-frame
  // hold and the instance change).
  void apply_background_results();
  // Once a frame, after the intake: sends the next timing Ping when one is
  // due (one at a time, see PingProbe).
  void time_round_trip();

  // ---- sends ----

  Result<void, TransportError> send(proto::ClientMessage message);
  Result<void, TransportError> send_command(proto::ClientMessage message);

  // ---- snapshots ----

  // Applies one resolved snapshot of the current instance: caches, entity
  // world, missions, prediction, acknowledgement, fire mode, publication.
  // A snapshot of any other instance is dropped.
  void apply_world_snapshot(proto::WorldSnapshot snapshot);
  // The first snapshot of a new instance: the store and the prediction start
  // over and the snapshot is published; nothing is acknowledged.
  void apply_snapshot(std::uint64_t instance_id, proto::WorldSnapshot snapshot);
  // Leaves the instance's map unless it is still streaming.
  void clear_map_data();

  // ---- the local player ----

  // Cycles the fire mode of the weapon `local_player` holds; the choice
  // shows at once and stays until a snapshot confirms or overrides it.
  void cycle_weapon_option(const proto::PlayerSnapshot& local_player);
  void update_tick_estimate();
  void predict_input(std::uint8_t flags, bool aiming, float dt, Vec2 direction);
  // Interpolates the remote entities and updates the action progress.
  const ActionProgress& interpolate_remotes(float dt);
  [[nodiscard]] std::vector<proto::ClientMessage> take_outgoing_messages();

  // ---- missions ----

  [[nodiscard]] TrackedMissions& missions() { return missions_; }

  // ---- state ----

  [[nodiscard]] const std::shared_ptr<SessionShared>& shared() const { return shared_; }
  [[nodiscard]] const TransportPtr& transport() const { return transport_; }
  [[nodiscard]] const EntityWorld& world() const { return world_; }
  [[nodiscard]] const LocalPrediction& prediction() const { return prediction_; }
  [[nodiscard]] const SessionStats& stats() const { return stats_; }
  [[nodiscard]] const ResolvedSnapshot& pending_snapshot() const { return pending_snapshot_; }
  [[nodiscard]] const std::optional<ItemKind>& equipped_item() const { return equipped_item_; }
  [[nodiscard]] std::optional<std::uint8_t> fire_mode_override() const { return fire_mode_override_; }

  // ---- SessionView ----

  [[nodiscard]] std::optional<Vec2> entity_position(std::uint64_t server_id) const override;
  [[nodiscard]] std::optional<float> entity_render_scale(std::uint64_t server_id) const override;
  [[nodiscard]] std::optional<Vec2> local_predicted_position() const override;
  [[nodiscard]] std::optional<Vec2> local_render_position() const override;
  [[nodiscard]] std::pair<std::vector<TrackedMission>, std::vector<MissionSummary>> mission_lists()
      const override;
  [[nodiscard]] std::unordered_set<ItemKind> mission_item_kinds() const override;
  [[nodiscard]] std::optional<RegionBannerView> region_banner() const override;
  void age_region_banner(float dt) override;
  void clear_region_banner() override;
  [[nodiscard]] std::vector<std::uint64_t> snapshot_id_list() const override;
  [[nodiscard]] std::optional<float> average_rtt_ms() const override;
  [[nodiscard]] std::shared_ptr<const MapData> map_data() const override;
  [[nodiscard]] std::optional<std::uint64_t> local_player_id() const override { return local_player_id_; }
  [[nodiscard]] std::uint32_t client_tick() const override;
  [[nodiscard]] std::uint32_t input_sequence() const override;
  std::uint32_t next_input_sequence() override;
  [[nodiscard]] std::uint32_t server_tick() const override;
  [[nodiscard]] std::vector<EntityDebugLabel> entity_debug_labels() const override;
  void mark_tiles(std::span<const TileMark> marks) override;
  void mark_all_tiles() override;
  [[nodiscard]] const ActionProgress& action_progress() const override { return action_progress_; }

 private:
  // A new instance begins with `snapshot`: prediction and entity world start over.
  void reset_for_instance(const proto::WorldSnapshot& snapshot);
  // `apply_world_snapshot` of a snapshot the store resolved, once it is known
  // to be of the current instance: taken over when the session holds the
  // last handle to it, else copied.
  void apply_resolved_snapshot(ResolvedSnapshot resolved);
  // `apply_world_snapshot` on the session's own copy, which is then published.
  void apply_owned_snapshot(std::shared_ptr<proto::WorldSnapshot> owned);
  // Fills the local inventory and equipment from the caches (or refreshes them).
  void resolve_cached_state(proto::PlayerSnapshot& local);
  // Confirms, keeps or drops the fire-mode override against `snapshot`,
  // showing the override when the snapshot carries no mode.
  void settle_fire_mode(proto::WorldSnapshot& snapshot);
  void acknowledge(std::uint32_t tick);
  // A Pong of the server received at `received`: the round trip of the
  // ping in flight, when it answers that one, becomes a latency sample.
  void take_pong(std::uint64_t value, MonotonicTime received);
  void count_reconciliation(const Reconciliation& reconciliation);

  MonotonicClock clock_;
  std::optional<std::uint64_t> local_player_id_;
  ResolvedSnapshot pending_snapshot_;
  std::vector<ResolvedSnapshot> history_;  // taken from the shared half each frame; kept for its storage
  EntityWorld world_;
  LocalPrediction prediction_;
  PingProbe ping_probe_;
  ActionProgress action_progress_;
  TrackedMissions missions_;
  std::vector<MissionSummary> mission_summaries_;
  std::optional<ItemKind> equipped_item_;
  std::optional<std::uint8_t> fire_mode_override_;
  SessionStats stats_;
  VersionedCache<proto::SharedInventory> inventory_cache_;
  VersionedCache<proto::SharedEquipment> equipment_cache_;
  std::shared_ptr<SessionShared> shared_;
  TransportPtr transport_;
};

}  // namespace ferrow::session
