/*
 * Builds the state the game loop starts from, with a root screen already on the stack. Both
 * factories set up the camera through the same constructor and differ in the root: a login form
 * for the two URLs, or a loading gate for a direct server address.
 */
#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/ui/ui_action.hpp"
#include <utility>

namespace ferrow::game {

ClientState::ClientState(float tile_width, float tile_height, bool hide_exit_flag)
    : hide_exit(hide_exit_flag) {
  camera.scale_x = tile_width;
  camera.scale_y = tile_height;
  camera.viewport_w = kInitialViewportWidth;
  camera.viewport_h = kInitialViewportHeight;
}

ClientState ClientState::new_login(std::string auth_url, std::string router_url, float tile_width,
                                   float tile_height, bool hide_exit, ui::ScreenFactory& factory) {
  ClientState state(tile_width, tile_height, hide_exit);
  // The login request is built while both strings still hold their text; the moves into the state
  // must stay below it.
  state.screen_stack.enter_root(factory.make(ui::screen_request::Login{auth_url, router_url}));
  state.auth_url = std::move(auth_url);
  state.router_url = std::move(router_url);
  return state;
}

ClientState ClientState::new_direct(std::string server_addr, float tile_width, float tile_height,
                                    bool hide_exit, ui::ScreenFactory& factory) {
  ClientState state(tile_width, tile_height, hide_exit);
  state.screen_stack.enter_root(
      factory.make(ui::screen_request::LoadingGate{ui::gate_request::Direct{server_addr, std::string()}}));
  state.direct_server_addr = std::move(server_addr);
  return state;
}

}  // namespace ferrow::game
