/*
 * Gathers the client state and the session's data into the one ui::RenderState a frame is drawn
 * from. The map is chosen by the instance state, markers are built from pings and party members,
 * and the flags are derived last because they need the snapshot already fetched. The explored
 * cells are passed as a pointer to what the game screen returned, so the result must not be used
 * after that screen is gone.
 */
#include "ferrow/game/game_loop/render_state.hpp"

#include <algorithm>
#include <memory>
#include <variant>

#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/session/social_session.hpp"

namespace ferrow::game {
namespace {

// A ping fades out over its last this many seconds.
constexpr float kPingFadeSeconds = 5.0f;

// Pings and party members both get their colour here, so equal indices give equal colours; only
// the alpha differs.
gfx::Color slot_colour(std::size_t index, float alpha) {
  gfx::Color colour = ui::party_colour(ui::party_colour_slot(index));
  colour.a = alpha;
  return colour;
}

std::shared_ptr<const MapData> map_to_draw(const session::InstanceFsm& fsm,
                                           const session::SessionControl& session) {
  const session::InstanceState& state = fsm.state();
  const bool holds_last_map = std::holds_alternative<session::instance_state::InOutro>(state) ||
                              std::holds_alternative<session::instance_state::ShowingRecap>(state);
  // During the outro and recap the map frozen in the state machine comes first, since the
  // session's own map data can be cleared or replaced by then. If none was frozen, the session's
  // map is used.
  if (holds_last_map && fsm.frozen_map()) return fsm.frozen_map();
  return session.map_data();
}

void add_ping_markers(const ui::GameScreenApi& game, std::vector<ui::PingMarker>& markers) {
  for (const ui::Ping& ping : game.pings()) {
    // A ping with 2.5 s left is drawn at alpha 0.5; one with 8 s left would give 1.6 and is capped
    // at 1.
    const float alpha = std::min(ping.remaining / kPingFadeSeconds, 1.0f);
    markers.push_back(ui::PingMarker{slot_colour(ping.colour_slot, alpha), ping.position});
  }
}

void add_party_markers(const proto::WorldSnapshot& snapshot, const proto::PartyState& party,
                       std::vector<ui::PartyMarker>& markers) {
  const auto add = [&](const proto::PlayerSnapshot& player) {
    // The member's place in the party picks the colour, not the order in the snapshot. Players
    // outside the party have no index and get no marker.
    if (const std::optional<std::size_t> index = ui::party_member_index(party, player.player_id)) {
      markers.push_back(ui::PartyMarker{slot_colour(*index, 1.0f), player.position, player.rotation});
    }
  };
  for (const proto::PlayerSnapshot& player : snapshot.players) add(player);
  // The local player is held apart from snapshot.players and needs its own call to be marked.
  add(snapshot.local_player);
}

}  // namespace

RenderFlags derive_render_flags(const session::InstanceState& state, const proto::WorldSnapshot* snapshot,
                                bool scripted_view, bool input_captured) {
  RenderFlags flags;
  flags.showing_recap = std::holds_alternative<session::instance_state::ShowingRecap>(state);
  // Covers the same four states in which MapRendererSlot keeps the last map's renderer, so a state
  // added to one probably belongs in the other.
  flags.transition_active = std::holds_alternative<session::instance_state::Transitioning>(state) ||
                            std::holds_alternative<session::instance_state::InOutro>(state) ||
                            flags.showing_recap ||
                            std::holds_alternative<session::instance_state::AwaitingInstance>(state);
  flags.scripted_view = scripted_view;
  // False without a snapshot, as nothing then tells whether the player is in a match, and false
  // while the local player has an outro state.
  flags.hideout_idle = snapshot != nullptr && !snapshot->in_match && !snapshot->local_player.outro_state;
  flags.input_captured = input_captured;
  return flags;
}

ui::RenderState prepare_render_state(const ClientState& state, const session::SessionControl& session) {
  ui::RenderState render;
  render.map = map_to_draw(state.instance_fsm, session);
  render.snapshot = session.current_snapshot();
  render.camera = state.camera;
  render.camera_kick = Vec2{state.camera.kick_x, state.camera.kick_y};
  render.link_status = session.join_progress();
  render.instance_players = session.instance_players();
  render.shared_list = session.shared_list();
  render.tile_map = session.tile_map();
  render.local_render_position = session.local_render_position();

  const ui::GameScreenApi* game = state.screen_stack.game_screen();
  // Without a game screen on the stack, explored_cells keeps its default and no ping markers are
  // added.
  if (game != nullptr) {
    render.explored_cells = &game->explored_cells();
    add_ping_markers(*game, render.ping_markers);
  }
  render.pending_count = state.pending_count;
  render.fps = state.fps;
  render.is_guest = state.is_guest;
  render.display_name = state.display_name;
  render.social_snapshot = state.social_snapshot;
  render.roster = state.roster;
  render.movement_mode = state.movement_mode;

  const auto& last_view = state.view.last_output();
  // Before the view has given any output, the scripted view counts as off.
  const RenderFlags flags = derive_render_flags(state.instance_fsm.state(), render.snapshot.get(),
                                                last_view.has_value() && last_view->scripted_view_movement,
                                                state.screen_stack.any_captures_input());
  render.transition_active = flags.transition_active;
  render.showing_recap = flags.showing_recap;
  render.scripted_view = flags.scripted_view;
  render.hideout_idle = flags.hideout_idle;
  render.input_captured = flags.input_captured;

  // Markers need both sides: positions come from the snapshot, membership from the social state.
  if (render.snapshot && state.social_snapshot && state.social_snapshot->party) {
    add_party_markers(*render.snapshot, *state.social_snapshot->party, render.party_markers);
  }
  return render;
}

}  // namespace ferrow::game
