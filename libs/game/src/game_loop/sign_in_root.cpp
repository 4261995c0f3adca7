/*
 * Takes the player off the game server and puts a new root screen on the stack: a sign-in screen
 * or a loading gate. Both ways in leave the server and restart the instance state machine before
 * the root is replaced, so the new screen starts from the initial state.
 */
#include "ferrow/game/game_loop/sign_in_root.hpp"
#include <utility>

#include <optional>
#include <string>

#include "ferrow/game/game_loop/instance_steps.hpp"
#include "ferrow/game/game_loop/social_step.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::game {

void leave_game_server(session::SessionControl& session) {
  if (!session.is_connected()) return;
  // The goodbye has to be sent while the connection is still up, so it comes before disconnect.
  session.send_command(proto::client_msg::Disconnecting{});
  session.disconnect();
}

std::optional<ui::ScreenRequest> direct_gate_request(const ClientState& state) {
  if (!state.direct_server_addr) return std::nullopt;
  return ui::screen_request::LoadingGate{ui::gate_request::Direct{*state.direct_server_addr, std::string()}};
}

bool signed_in_to_router(const ClientState& state) {
  // A direct server address outranks a router sign-in, even when a token and router address are
  // present.
  return state.access_token && state.router_url && !state.direct_server_addr;
}

void enter_sign_in_root(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory) {
  leave_game_server(session);
  restart_instance_fsm(state);
  forget_hideout_follow(state);
  std::optional<ui::ScreenRequest> request = direct_gate_request(state);
  if (!request) request = ui::screen_request::Login{state.auth_url, state.router_url.value_or(std::string())};
  state.screen_stack.enter_root(factory.make(std::move(*request)));
}

void enter_forced_close_root(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                             ui::OpeningFailure failure) {
  abandon_hideout_follow(state);
  std::optional<ui::LoadingGateRequest> gate;
  if (signed_in_to_router(state)) {
    gate = ui::gate_request::AfterLogin{*state.router_url, *state.access_token,
                                        state.display_name.value_or(""), true, std::move(failure)};
  } else if (state.direct_server_addr) {
    // Direct mode has no home but its server: Enter connects to it again.
    failure.retryable = true;
    gate = ui::gate_request::Direct{*state.direct_server_addr, std::string(), std::move(failure)};
  }
  // Neither signed in nor in direct mode: the failure is not shown, and as no direct address is
  // set, enter_sign_in_root ends at the login screen. It leaves the server and restarts the state
  // machine itself, hence the early return.
  if (!gate) {
    enter_sign_in_root(state, session, factory);
    return;
  }
  leave_game_server(session);
  restart_instance_fsm(state);
  state.screen_stack.enter_root(factory.make(ui::screen_request::LoadingGate{std::move(*gate)}));
}

}  // namespace ferrow::game
