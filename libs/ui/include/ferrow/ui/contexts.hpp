#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/input.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/join_controller.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_records.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/ui/game_screen_api.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

// The world renderers the screens draw with; each is optional in a frame.
namespace ferrow::render {
class EntityRenderer;
class ParticleRenderer;
class MapRenderer;
}  // namespace ferrow::render

// The per-frame records lent to every screen: the update context, the draw
// context and the render-state data the draw context is filled from.
namespace ferrow::ui {

// The modifiers a quick item move needs and the button that triggers it
// (0 left press, 2 right press, any other value: off).
struct QuickMoveBinding {
  bool ctrl = true;
  bool shift = false;
  bool alt = false;
  std::uint8_t trigger = 0;
  friend bool operator==(const QuickMoveBinding&, const QuickMoveBinding&) = default;
};

// The keys menus confirm and cancel with, and a value screens keep there.
struct MenuKeys {
  std::vector<gfx::Key> confirm{gfx::Key::Space, gfx::Key::Return};
  std::vector<gfx::Key> cancel{gfx::Key::Escape};
  std::uint32_t value = 1;
  friend bool operator==(const MenuKeys&, const MenuKeys&) = default;
};

// Handed to Screen::update and Screen::handle_input; built afresh each frame
// by the tick and valid for that frame's screen pass only.
struct ScreenContext {
  // The frame's requests; screens append to it.
  std::vector<UiAction>& actions;
  // The frame's input for the top screen; the stack points it at the masked
  // copy while it updates the screens below. Null reads as no input.
  const gfx::TextInput* text = nullptr;
  // True only for the top screen.
  bool has_focus = true;
  session::PlatformServices* platform = nullptr;
  // The held session: screens read it and mark tiles and take input sequences through it.
  session::SessionView* session = nullptr;
  std::optional<std::string_view> access_token{};
  std::optional<std::string_view> router_url{};
  std::optional<std::string_view> auth_url{};  // absent when the client's is empty
  std::optional<std::string_view> display_name{};
  std::span<const proto::RosterEntry> roster{};
  const proto::WorldSnapshot* snapshot = nullptr;
  const session::WorldEntityStore* world_entities = nullptr;
  const session::SocialSnapshot* social = nullptr;
  const render::WorldCamera* camera = nullptr;
  MenuKeys* menu_keys = nullptr;
  float dt = 0.0f;
  bool settings_flag = true;  // the chat-visible setting
  std::uint8_t settings_value = session::kDefaultSettingsByte;
  bool is_guest = false;
  bool in_hideout = false;
  QuickMoveBinding quick_move{};

  // The input this screen may read this frame.
  [[nodiscard]] const gfx::TextInput& input() const;
};

// A party member's marker for the map views.
struct PartyMarker {
  gfx::Color colour{};
  Vec2 position{};
  float facing = 0.0f;  // radians, as the snapshot carries it
  friend bool operator==(const PartyMarker&, const PartyMarker&) = default;
};

// A ping's marker for the map views.
struct PingMarker {
  gfx::Color colour{};
  Vec2 position{};
  friend bool operator==(const PingMarker&, const PingMarker&) = default;
};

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

// Handed to Screen::draw and Screen::draw_foreground; every reference is valid
// for that frame's draw walk only.
struct DrawContext {
  gfx::Canvas& canvas;
  const RenderState& render;
  std::span<const PartyMarker> party_markers{};
  std::span<const PingMarker> ping_markers{};
  UiRenderer* ui = nullptr;
  render::EntityRenderer* entity_renderer = nullptr;
  render::ParticleRenderer* particle_renderer = nullptr;
  const render::icons::ItemIconSheet* icon_sheet = nullptr;
  render::MapRenderer* map_renderer = nullptr;
  const session::SessionView* session_view = nullptr;
  const session::WorldEntityStore* world_entities = nullptr;
  const std::unordered_set<ItemKind>* required_item_kinds = nullptr;
  const proto::WorldSnapshot* snapshot = nullptr;
  const MapData* map = nullptr;
  const render::WorldCamera* camera = nullptr;
  std::span<const session::SharedListEntry> shared_list{};
  const session::JoinProgress* link_status = nullptr;
  const session::TileDamageMap* tile_map = nullptr;
  const ExploredCells* explored_cells = nullptr;
  std::uint64_t map_revision = 0;
  std::span<const proto::RosterEntry> roster{};
  std::optional<std::string_view> display_name{};
  const session::SocialSnapshot* social_snapshot = nullptr;
  std::uint64_t pending_count = 0;
  // Map chunks the session received for the instance it joins; 0 when unknown.
  std::uint64_t map_chunks_received = 0;
  float fps = 60.0f;
  float dt = 0.0f;
  // The session's settings pair; the defaults without a session.
  std::uint8_t status_first = session::kDefaultChatVisible;
  std::uint8_t status_second = session::kDefaultSettingsByte;
  bool transition_active = false;
  bool scripted_view = false;
  bool showing_recap = false;
  bool is_guest = false;
  bool hideout_idle = false;
  bool input_captured = false;
  std::uint8_t movement_mode = 0;
};

// A draw context whose members that come from the render state point into
// `render`; the renderers, the session members and the settings pair are left
// for the caller.
[[nodiscard]] DrawContext draw_context_from(gfx::Canvas& canvas, const RenderState& render, float dt);

}  // namespace ferrow::ui
