#include "ferrow/game/game_loop/tick.hpp"
#include <utility>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "ferrow/game/game_loop/combat_feedback.hpp"
#include "ferrow/game/game_loop/event_routing.hpp"
#include "ferrow/game/game_loop/fsm_effects.hpp"
#include "ferrow/game/game_loop/movement_action.hpp"
#include "ferrow/game/game_loop/sign_in_root.hpp"
#include "ferrow/game/game_loop/social_step.hpp"
#include "ferrow/game/game_loop/ui_action_handler.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/instance_fsm.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/input_actions.hpp"
#include "ferrow/ui/leave_stake.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/window_close.hpp"

#include "game_loop/menu_requests.hpp"

namespace ferrow::game {
namespace {

// Bit 0 of the prediction's flags byte: sprinting.
constexpr std::uint8_t kSprintFlag = 1;

constexpr std::string_view kLinkLostText = "The connection to the game server was lost.";
// A raid the player has not left by death or extraction ends for them with
// its link: the world plays on without them, and what they carried is lost.
constexpr std::string_view kRaidOverText =
    "The raid went on without you: your kit and everything you carried there are lost.";
constexpr std::string_view kLinkLostLabel = "connection_lost";

bool in_play(const session::InstanceFsm& fsm) {
  const auto& s = fsm.state();
  return std::holds_alternative<session::instance_state::InInstance>(s) ||
         std::holds_alternative<session::instance_state::InOutro>(s) ||
         std::holds_alternative<session::instance_state::ShowingRecap>(s);
}

bool scripted_view(const ClientState& state) {
  const auto& out = state.view.last_output();
  return out.has_value() && out->scripted_view_movement;
}

void change_instance(ClientState& state, std::uint64_t instance_id) {
  if (ui::GameScreenApi* game = state.screen_stack.game_screen()) game->clear_instance_state();
  state.view.reset_for_instance();
  state.instance_id = instance_id;
  state.map_seed.reset();
}

ui::ScreenContext make_context(ClientState& state, session::PlatformServices& platform,
                               session::SessionControl& session, const gfx::TextInput& text, float dt,
                               std::vector<ui::UiAction>& actions, const proto::WorldSnapshot* snapshot,
                               const session::WorldEntityStore* entities) {
  const session::ClientSettings& settings = state.client_settings;
  ui::ScreenContext ctx{actions};
  ctx.text = &text;
  ctx.platform = &platform;
  ctx.session = session.view();
  if (state.access_token) ctx.access_token = *state.access_token;
  if (state.router_url) ctx.router_url = *state.router_url;
  if (!state.auth_url.empty()) ctx.auth_url = state.auth_url;
  if (state.display_name) ctx.display_name = *state.display_name;
  ctx.roster = state.roster;
  ctx.snapshot = snapshot;
  ctx.world_entities = entities;
  ctx.social = state.social_snapshot ? &*state.social_snapshot : nullptr;
  ctx.camera = &state.camera;
  ctx.menu_keys = &state.menu_keys;
  ctx.dt = dt;
  ctx.settings_flag = settings.chat_visible != 0;
  ctx.settings_value = settings.settings_byte;
  ctx.is_guest = state.is_guest;
  ctx.in_hideout = snapshot != nullptr && !snapshot->in_match;
  ctx.quick_move = state.quick_move;
  return ctx;
}

void start_instance_move(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                         ui::ConnectToInstance intent) {
  restart_instance_fsm(state);
  execute_fsm_effects(state,
                      state.instance_fsm.handle_event(session::fsm_event::TransitionStarted{
                          std::nullopt, session::instance_target::Unknown{}}),
                      session, factory);
  session.disconnect();
  state.screen_stack.enter_root(factory.make(ui::screen_request::LoadingGate{
      ui::gate_request::Direct{std::move(intent.target), std::move(intent.token)}}));
}

// Whether the link was lost in a raid still under way for the player (not in
// the outro of a death or an extraction).
bool raid_under_way(const proto::WorldSnapshot* snapshot) {
  return snapshot != nullptr && snapshot->in_match && !snapshot->local_player.outro_state;
}

// What the loading gate opens on when the link is lost in play. Signed in,
// the gate asks the router for the player's hideout with the sign-in (the
// ticket the link was opened with is good for one connection, and not for
// long): after a hideout's link that is a retry, after a raid's it is the way
// home, as the raid is over for the player. In direct mode a retry connects
// to the same server again (or, without a known server, goes back to
// sign-in).
ui::LoadingGateRequest lost_link_gate(const ClientState& state, const proto::WorldSnapshot* last) {
  if (signed_in_to_router(state)) {
    const bool raid = raid_under_way(last);
    std::string message =
        raid ? fmt::format("{} {}", kLinkLostText, kRaidOverText) : std::string(kLinkLostText);
    return ui::gate_request::AfterLogin{
        *state.router_url, *state.access_token, state.display_name.value_or(""), true,
        ui::OpeningFailure{std::move(message), std::string(kLinkLostLabel), !raid}};
  }
  ui::gate_request::Direct again = state.game_server.value_or(ui::gate_request::Direct{});
  again.opening_failure = ui::OpeningFailure{std::string(kLinkLostText), std::string(kLinkLostLabel)};
  return again;
}

// The game server went away in play: the session is dropped and the loading
// gate shows what happened, with a retry. The instance is left with the
// link, so the next link's join, even into the same instance of a restarted
// server, is a join of its own and not a repeated one.
void leave_lost_link(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory) {
  FERROW_LOG_REPEATS(Warn, kGameLoopTarget, "Game server link lost in play, showing the loading gate");
  const std::shared_ptr<const proto::WorldSnapshot> last = session.current_snapshot();
  ui::LoadingGateRequest gate = lost_link_gate(state, last.get());
  session.disconnect();
  execute_fsm_effects(state, state.instance_fsm.handle_event(session::fsm_event::Disconnected{}), session,
                      factory);
  state.screen_stack.enter_root(factory.make(ui::screen_request::LoadingGate{std::move(gate)}));
}

// The window manager asked to close the window. A screen on top that answers
// the close itself (the pause menu) does; elsewhere, where leaving costs
// something, a pause menu goes up to ask what Exit Game asks, and where it
// costs nothing the game exits as Exit Game does. Where Exit Game is hidden
// the game is not left by the player's choice, nor by the window.
void answer_window_close(ClientState& state, ui::ScreenFactory& factory, ui::ScreenContext& ctx) {
  if (state.hide_exit) {
    FERROW_INFO(kGameLoopTarget, "Window close: refused, as Exit Game is");
    return;
  }
  if (ui::Screen* top = state.screen_stack.top()) {
    if (auto* answer = ui::screen_as<ui::WindowCloseAnswer>(*top)) {
      FERROW_INFO(kGameLoopTarget, "Window close: the screen on top answers it",
                  {"screen", ui::screen_kind_name(top->type_id())});
      answer->on_window_close(ctx, false);
      return;
    }
  }
  const ui::LeaveStake stake = ui::leave_stake(ctx);
  if (!stake.any()) {
    FERROW_INFO(kGameLoopTarget, "Window close: leaving costs nothing here, exiting");
    ctx.actions.push_back(ui::ui_action::ExitGame{});
    return;
  }
  std::unique_ptr<ui::Screen> menu = factory.make(ui::screen_request::PauseMenu{state.hide_exit});
  ui::WindowCloseAnswer* answer = menu != nullptr ? ui::screen_as<ui::WindowCloseAnswer>(*menu) : nullptr;
  if (answer == nullptr || !state.screen_stack.push_overlay(std::move(menu))) {
    // Nothing can ask: the window manager's request stands.
    FERROW_WARN(kGameLoopTarget, "Window close: no menu could ask first, exiting", {"raid", stake.raid},
                {"guest", stake.guest});
    ctx.actions.push_back(ui::ui_action::ExitGame{});
    return;
  }
  FERROW_INFO(kGameLoopTarget, "Window close: the pause menu asks first", {"raid", stake.raid},
              {"guest", stake.guest});
  answer->on_window_close(ctx, true);
}

}  // namespace

bool tick(ClientState& state, session::PlatformServices& platform, session::SessionControl& session,
          const gfx::InputSnapshot& input, const gfx::TextInput& text, float dt, ui::ScreenFactory& factory) {
  state.frame_clock = text.time;
  session.update();
  if (session.is_connected() && session.link_lost() && state.screen_stack.game_screen() != nullptr)
    leave_lost_link(state, session, factory);
  social_step(state, platform, session, dt);
  hideout_follow_step(state, session, platform, factory);
  if (session.is_connected()) session.update_tick_estimate();
  state.current_map = session.map_data();
  state.instance_fsm.set_map(state.current_map);
  execute_fsm_effects(state, state.instance_fsm.tick(dt), session, factory);
  if (session::SessionView* view = session.view()) view->age_region_banner(dt);

  const std::shared_ptr<const proto::WorldSnapshot> snapshot = session.current_snapshot();
  state.pending_count = session.pending_count();
  if (snapshot && state.instance_id != snapshot->instance_id) change_instance(state, snapshot->instance_id);
  if (state.current_map && state.map_seed != state.current_map->seed)
    state.map_seed = state.current_map->seed;
  if (snapshot && state.social_snapshot) party_health_notices(state, *snapshot);

  // The movement action goes first, every frame.
  const bool playing = in_play(state.instance_fsm);
  const bool scripted = scripted_view(state);
  MovementGate gate;
  gate.dt = dt;
  gate.input_captured = state.screen_stack.any_captures_input();
  gate.in_instance = std::holds_alternative<session::instance_state::InInstance>(state.instance_fsm.state());
  gate.scripted_view = scripted;
  gate.movement_mode = state.movement_mode;
  gate.local_player = snapshot ? &snapshot->local_player : nullptr;
  const Movement movement = movement_action(state.movement_latch, input, gate);
  ui::InputActionList input_actions = ui::build_input_actions(input);
  // A menu that captures input steers with the held keys; the player stands still.
  const Vec2 axis = screen_axis(state.menu_axis_latch, movement, input, gate.input_captured);
  input_actions.push_front(ui::InputAction{ui::InputActionKind::Move, 0, axis});

  const bool connected = session.is_connected();
  if (!scripted && connected && playing) {
    const bool aiming = snapshot && snapshot->local_player.aiming;
    session.predict_input(movement.sprint ? kSprintFlag : 0, aiming, dt, movement.direction);
  }
  if (connected && playing) session.interpolate_remotes(dt);

  std::vector<ui::UiAction> actions;
  {
    const std::shared_ptr<const session::WorldEntityStore> entities = session.world_entities();
    ui::ScreenContext ctx =
        make_context(state, platform, session, text, dt, actions, snapshot.get(), entities.get());
    state.screen_stack.update(ctx, dt);
    state.screen_stack.handle_input(ctx, {input_actions.begin(), input_actions.size()});
    if (input.close_requested) {
      const std::size_t queued_before = actions.size();
      answer_window_close(state, factory, ctx);
      // What the screen on top answered is that screen's, as its keys' are.
      ui::note_origin(std::span<ui::UiAction>(actions).subspan(queued_before),
                      state.screen_stack.top_origin());
    }
  }

  if (session.is_connected() && in_play(state.instance_fsm)) {
    for (proto::ClientMessage& message : session.take_outgoing_messages()) session.send(std::move(message));
  }
  if (snapshot)
    detect_combat_feedback(state.combat_feedback, snapshot->instance_id, snapshot->local_player,
                           *state.event_bus);
  menu_requests::withdraw_if_moved_on(state, actions);
  route_client_events(state, session, factory, state.event_bus->drain());

  std::optional<ui::ConnectToInstance> intent;
  for (ui::UiAction& action : actions) {
    ui::UiOutcome outcome = handle_ui_action(state, std::move(action), session, platform, factory);
    if (std::holds_alternative<ui::ui_outcome::Quit>(outcome)) return true;
    if (auto* move = std::get_if<ui::ui_outcome::Transition>(&outcome)) intent = std::move(move->intent);
  }
  if (!intent && !state.pending_transitions.empty()) {
    intent = std::move(state.pending_transitions.front());
    state.pending_transitions.pop_front();
  }
  if (intent) start_instance_move(state, session, factory, std::move(*intent));
  return false;
}

}  // namespace ferrow::game
