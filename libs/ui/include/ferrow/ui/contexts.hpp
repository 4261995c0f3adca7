#pragma once

#include <cstdint>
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
#include "ferrow/session/session_records.hpp"
#include "ferrow/session/tile_damage.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/vec2.hpp"

// What the contexts point at; the files that read those records include
// their headers (the frame's render state is in render_state.hpp).
namespace ferrow {
struct MapData;
class ExploredCells;
}  // namespace ferrow
namespace ferrow::proto {
struct RosterEntry;
struct WorldSnapshot;
}  // namespace ferrow::proto
namespace ferrow::session {
class PlatformServices;
class SessionView;
struct WorldEntityStore;
struct SocialSnapshot;
}  // namespace ferrow::session
namespace ferrow::render {
struct WorldCamera;
}  // namespace ferrow::render
namespace ferrow::render::icons {
struct ItemIconSheet;
}  // namespace ferrow::render::icons
namespace ferrow::ui {
class UiAction;
class PressHistory;
struct InputAction;
struct UiRenderer;
struct RenderState;
}  // namespace ferrow::ui

// The world renderers the screens draw with; each is optional in a frame.
namespace ferrow::render {
class EntityRenderer;
class ParticleRenderer;
class MapRenderer;
}  // namespace ferrow::render

// The per-frame records lent to every screen: the update context and the
// draw context.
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
// Space is no confirm key: it ends every word the player types.
struct MenuKeys {
  std::vector<gfx::Key> confirm{gfx::Key::Return};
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
  // Which presses belong together (press_rules.hpp); the stack sets it for
  // its walks. Null reads as every press standing alone.
  PressHistory* presses = nullptr;
  float dt = 0.0f;
  bool settings_flag = true;  // the chat-visible setting
  std::uint8_t settings_value = session::kDefaultSettingsByte;
  bool is_guest = false;
  bool in_hideout = false;
  QuickMoveBinding quick_move{};
  // Set by a screen during one of its presses (`end_presses`); the stack
  // clears it before each press it hands out.
  bool presses_ended = false;

  // The press being handled changed what the player sees on top of this
  // screen without closing it or opening a screen over it (a panel of its
  // own opened or closed, a step back): the stack hands the screen none of
  // the frame's later presses.
  void end_presses() { presses_ended = true; }
  // The input this screen may read this frame.
  [[nodiscard]] const gfx::TextInput& input() const;
  // Whether this frame's left press may act on a control that now means
  // `meaning` (its label or action): not when the press is the rest of a
  // double click that began while the control meant something else.
  [[nodiscard]] bool press_aimed_at(std::string_view meaning) const;
  // Whether this frame's press of `key` may act on a control that now means
  // `meaning`: not when the press is the rest of a burst of that key that
  // began while the control meant something else.
  [[nodiscard]] bool key_aimed_at(gfx::Key key, std::string_view meaning) const;
  // The same for the key `action` stands for; an action of no key may act.
  [[nodiscard]] bool key_aimed_at(const InputAction& action, std::string_view meaning) const;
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
  // Set by the stack's draw walk: another screen stands above the one drawing.
  bool covered = false;
  std::uint8_t movement_mode = 0;
  // The foreground pass only: where the controls every screen drew this frame
  // lie (buttons, fields, tabs, list rows) and the texts it drew outside the
  // scene, for what floats over them to keep clear of; what lies wholly under
  // a later screen's panel or dialog is hidden and left out.
  std::span<const gfx::Rect> controls{};
  std::span<const gfx::Rect> texts{};
};

// A draw context whose members that come from the render state point into
// `render`; the renderers, the session members and the settings pair are left
// for the caller.
[[nodiscard]] DrawContext draw_context_from(gfx::Canvas& canvas, const RenderState& render, float dt);

}  // namespace ferrow::ui
