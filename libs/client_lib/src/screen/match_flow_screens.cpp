/*
 * Registers how the requests on the way into a match become screens: the loading gate, the intro
 * connection, the tutorial choice, the expedition launch and the party ready check. Each lambda
 * names the base Screen pointer as its return type, so the concrete unique_ptr is converted as it
 * returns. Ownership passes out with that pointer.
 */
#include "ferrow/client_lib/screen/match_flow_screens.hpp"
#include <utility>

#include <memory>

#include "ferrow/client_lib/screen/expedition_launch_screen.hpp"
#include "ferrow/client_lib/screen/intro_connect_screen.hpp"
#include "ferrow/client_lib/screen/loading_gate_screen.hpp"
#include "ferrow/client_lib/screen/party_ready_screen.hpp"
#include "ferrow/client_lib/screen/tutorial_choice_screen.hpp"

namespace ferrow::client::ui {

void register_match_flow_screens(game_loop::PlaceholderScreenFactory& factory) {
  namespace req = game_loop::screen_request;
  factory.register_screen<req::LoadingGate>([](req::LoadingGate& request) -> std::unique_ptr<Screen> {
    // The inner gate request is handed over as an rvalue, so treat it as spent afterwards: the
    // same outer request should not be used to build a second gate.
    return std::make_unique<LoadingGateScreen>(std::move(request.request));
  });
  factory.register_screen<req::IntroConnect>([](req::IntroConnect& request) -> std::unique_ptr<Screen> {
    return std::make_unique<IntroConnectScreen>(request.access_token, request.display_name,
                                                request.router_url, request.is_guest);
  });
  factory.register_screen<req::TutorialChoice>([](req::TutorialChoice& request) -> std::unique_ptr<Screen> {
    return std::make_unique<TutorialChoiceScreen>(request.access_token, request.display_name,
                                                  request.router_url, request.is_guest);
  });
  factory.register_screen<req::ExpeditionLaunch>([](req::ExpeditionLaunch&) -> std::unique_ptr<Screen> {
    return std::make_unique<screen::ExpeditionLaunchScreen>();
  });
  factory.register_screen<req::PartyReady>([](req::PartyReady& request) -> std::unique_ptr<Screen> {
    // Unlike the gate's payload, the drop is passed as an lvalue, so the request keeps its own
    // value.
    return std::make_unique<screen::PartyReadyScreen>(request.drop, request.local_player_id);
  });
}

}  // namespace ferrow::client::ui
