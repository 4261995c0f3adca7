#include "ferrow/game/game_loop/sign_in_root.hpp"

#include <string>

#include "ferrow/game/game_loop/instance_steps.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::game {

void leave_game_server(session::SessionControl& session) {
  if (!session.is_connected()) return;
  session.send_command(proto::client_msg::Disconnecting{});
  session.disconnect();
}

std::optional<ui::ScreenRequest> direct_gate_request(const ClientState& state) {
  if (!state.direct_server_addr) return std::nullopt;
  return ui::screen_request::LoadingGate{ui::gate_request::Direct{*state.direct_server_addr, std::string()}};
}

bool signed_in_to_router(const ClientState& state) {
  return state.access_token && state.router_url && !state.direct_server_addr;
}

void enter_sign_in_root(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory) {
  leave_game_server(session);
  restart_instance_fsm(state);
  std::optional<ui::ScreenRequest> request = direct_gate_request(state);
  if (!request) request = ui::screen_request::Login{state.auth_url, state.router_url.value_or(std::string())};
  state.screen_stack.enter_root(factory.make(std::move(*request)));
}

}  // namespace ferrow::game
