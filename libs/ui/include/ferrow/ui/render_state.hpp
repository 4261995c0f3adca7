#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/session_records.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/session/tile_damage.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/ui/contexts.hpp"

namespace ferrow::ui {

// Everything one frame's drawing needs from the client state, the session and
// the game screen, made once per frame before the draw walk.
struct RenderState {
  std::vector<proto::InstancePlayer> instance_players{};
  std::vector<session::SharedListEntry> shared_list{};
  session::JoinProgress link_status{};
  session::TileDamageMap tile_map{};
  std::optional<Vec2> local_render_position{};
  std::shared_ptr<const proto::WorldSnapshot> snapshot{};
  std::shared_ptr<const MapData> map{};
  std::vector<proto::RosterEntry> roster{};
  std::optional<std::string> display_name{};
  std::optional<session::SocialSnapshot> social_snapshot{};
  // The client's camera as the world view left it this frame.
  render::WorldCamera camera{};
  Vec2 camera_kick{};
  std::uint64_t pending_count = 0;
  float fps = 60.0f;
  // The game screen's explored cells for this frame; null without a game screen.
  const ExploredCells* explored_cells = nullptr;
  // Bumped whenever the map's cells change, so map images know to repaint.
  std::uint64_t map_revision = 0;
  std::vector<PartyMarker> party_markers{};
  std::vector<PingMarker> ping_markers{};
  bool transition_active = false;
  bool scripted_view = false;
  bool showing_recap = false;
  bool is_guest = false;
  bool hideout_idle = false;
  bool input_captured = false;
  std::uint8_t movement_mode = 0;
};

}  // namespace ferrow::ui
