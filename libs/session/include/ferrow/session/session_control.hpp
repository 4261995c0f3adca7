#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_records.hpp"
#include "ferrow/session/tile_damage.hpp"
#include "ferrow/session/tile_mark.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/shared/vec2.hpp"

namespace ferrow {
struct MapData;
}  // namespace ferrow

namespace ferrow::proto {
struct InstancePlayer;
struct MissionRewardBundle;
struct ObjectiveSnapshot;
struct WorldSnapshot;
}  // namespace ferrow::proto

namespace ferrow::session {

class SessionView;
struct WorldEntityStore;

// How the game loop, the UI action handler, the effect executor and the
// render-state preparation reach the game session (main thread only). Every
// operation works whether or not a session is held; without one it does
// nothing or answers empty.
class SessionControl {
 public:
  virtual ~SessionControl() = default;

  [[nodiscard]] virtual std::shared_ptr<const proto::WorldSnapshot> current_snapshot() const = 0;
  [[nodiscard]] virtual std::shared_ptr<const MapData> map_data() const = 0;
  virtual void update_tick_estimate() = 0;
  virtual void predict_input(std::uint8_t flags, bool aiming, float dt, Vec2 direction) = 0;
  [[nodiscard]] virtual std::optional<Vec2> local_render_position() const = 0;
  virtual void interpolate_remotes(float dt) = 0;
  // The prediction's queued Input messages, in order; the queue is left empty.
  [[nodiscard]] virtual std::vector<proto::ClientMessage> take_outgoing_messages() = 0;
  // On the control stream; a failure is dropped.
  virtual void send(proto::ClientMessage message) = 0;
  // Cycles the fire mode of the local player's weapon.
  virtual void cycle_weapon_option() = 0;
  // On a session-command stream; a failure is dropped.
  virtual void send_command(proto::ClientMessage message) = 0;
  [[nodiscard]] virtual std::uint64_t pending_count() const = 0;
  [[nodiscard]] virtual std::vector<proto::InstancePlayer> instance_players() const = 0;
  [[nodiscard]] virtual std::vector<SharedListEntry> shared_list() const = 0;
  [[nodiscard]] virtual JoinProgress join_progress() const = 0;
  // Takes up a new connection, replacing (and disconnecting) the held session.
  virtual bool connect(TransportPtr transport) = 0;
  // Drops the held session and closes its connection.
  virtual void disconnect() = 0;
  virtual void clear_map_data() = 0;
  [[nodiscard]] virtual bool is_connected() const = 0;
  // A session is held and its link has ended (the server closed it, or went
  // silent for longer than the link's idle time-out).
  [[nodiscard]] virtual bool link_lost() const = 0;
  // The held session's view for this frame; null without a session.
  [[nodiscard]] virtual SessionView* view() = 0;
  // The first snapshot of a new instance.
  virtual void apply_snapshot(std::uint64_t instance_id, proto::WorldSnapshot snapshot) = 0;
  [[nodiscard]] virtual ClientSettings client_settings() const = 0;
  // Stores the pair and sends it to the server.
  virtual void set_client_settings(std::uint8_t chat_visible, std::uint8_t settings_byte) = 0;
  // Once per frame: message intake (or the background results), the round-trip
  // timing ping when one is due, and the join convergence check.
  virtual void update() = 0;
  [[nodiscard]] virtual std::shared_ptr<const WorldEntityStore> world_entities() const = 0;
  [[nodiscard]] virtual TileDamageMap tile_map() const = 0;
  virtual void mark_tiles(std::span<const TileMark> marks) = 0;
  // Applies every waiting tile change and damage, as marking every cell would.
  virtual void mark_all_tiles() {}
  virtual void track_mission(proto::MissionId mission_id, std::string title, std::string description,
                             std::uint32_t step_index, std::vector<proto::ObjectiveSnapshot> objectives,
                             proto::MissionRewardBundle rewards) = 0;
  virtual void update_mission_step(proto::MissionId mission_id, std::uint32_t step_index,
                                   std::string status_text) = 0;
  virtual void untrack_mission(proto::MissionId mission_id) = 0;
};

}  // namespace ferrow::session
