#pragma once

#include <cstdint>
#include <memory>

#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/game_session.hpp"
#include "ferrow/session/monotonic_clock.hpp"
#include "ferrow/session/session_control.hpp"

namespace ferrow::session {

// The one place the main body keeps the game session of the current
// connection (at most one). It hands each new session the event bus and
// counts connections, so that the main body notices a new one and restarts
// the background message processor (`connect_count`, `background_processing`).
class SessionSlot final : public SessionControl {
 public:
  explicit SessionSlot(std::shared_ptr<ClientEventBus> bus, MonotonicClock clock = steady_monotonic_clock());

  // ---- for the main body ----

  [[nodiscard]] std::uint64_t connect_count() const { return connect_count_; }
  [[nodiscard]] bool background_processing() const { return background_processing_; }
  // Set once a background processor serves the held session.
  void set_background_processing(bool running) { background_processing_ = running; }
  // The held session, or null.
  [[nodiscard]] GameSession* session() { return session_.get(); }
  [[nodiscard]] const GameSession* session() const { return session_.get(); }

  // ---- SessionControl ----

  [[nodiscard]] std::shared_ptr<const proto::WorldSnapshot> current_snapshot() const override;
  [[nodiscard]] std::shared_ptr<const MapData> map_data() const override;
  void update_tick_estimate() override;
  void predict_input(std::uint8_t flags, bool aiming, float dt, Vec2 direction) override;
  [[nodiscard]] std::optional<Vec2> local_render_position() const override;
  void interpolate_remotes(float dt) override;
  [[nodiscard]] std::vector<proto::ClientMessage> take_outgoing_messages() override;
  void send(proto::ClientMessage message) override;
  void cycle_weapon_option() override;
  void send_command(proto::ClientMessage message) override;
  [[nodiscard]] std::uint64_t pending_count() const override { return 0; }
  [[nodiscard]] std::vector<proto::InstancePlayer> instance_players() const override;
  [[nodiscard]] std::vector<SharedListEntry> shared_list() const override;
  [[nodiscard]] JoinProgress join_progress() const override;
  bool connect(TransportPtr transport) override;
  void disconnect() override;
  void clear_map_data() override;
  [[nodiscard]] bool is_connected() const override { return session_ != nullptr; }
  [[nodiscard]] bool link_lost() const override;
  [[nodiscard]] SessionView* view() override { return session_.get(); }
  void apply_snapshot(std::uint64_t instance_id, proto::WorldSnapshot snapshot) override;
  [[nodiscard]] ClientSettings client_settings() const override;
  void set_client_settings(std::uint8_t chat_visible, std::uint8_t settings_byte) override;
  void update() override;
  [[nodiscard]] std::shared_ptr<const WorldEntityStore> world_entities() const override;
  [[nodiscard]] TileDamageMap tile_map() const override;
  void mark_tiles(std::span<const TileMark> marks) override;
  void mark_all_tiles() override;
  void track_mission(proto::MissionId mission_id, std::string title, std::string description,
                     std::uint32_t step_index, std::vector<proto::ObjectiveSnapshot> objectives,
                     proto::MissionRewardBundle rewards) override;
  void update_mission_step(proto::MissionId mission_id, std::uint32_t step_index,
                           std::string status_text) override;
  void untrack_mission(proto::MissionId mission_id) override;

 private:
  std::unique_ptr<GameSession> session_;
  std::shared_ptr<ClientEventBus> bus_;
  MonotonicClock clock_;
  std::uint64_t connect_count_ = 0;
  bool background_processing_ = false;
};

// The settings message the server takes: the settings byte travels as an
// optional index below 13, so 13 and above mean none.
[[nodiscard]] proto::ClientMessage settings_message(ClientSettings settings);

}  // namespace ferrow::session
