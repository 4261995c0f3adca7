/*
 * Registers, for each of five request types, a factory that turns the request into a newly owned
 * screen. The registry keeps the pairing of request type and concrete screen, so the screen
 * headers are needed here to construct them. Handlers take the request by mutable reference and
 * pass its fields to the screen's constructor.
 */
#include "ferrow/screens/match_flow_screens.hpp"
#include <utility>

#include <memory>

#include "ferrow/screens/expedition_launch_screen.hpp"
#include "ferrow/screens/intro_connect_screen.hpp"
#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/screens/party_ready_screen.hpp"
#include "ferrow/screens/tutorial_choice_screen.hpp"

namespace ferrow::screens {

void register_match_flow_screens(ui::ScreenRegistry& factory) {
  namespace req = ui::screen_request;
  factory.register_screen<ui::screen_request::LoadingGate>(
      [](ui::screen_request::LoadingGate& request) -> std::unique_ptr<ui::Screen> {
        // Moving hands the payload to the constructor without a forced copy, so treat the request
        // as spent once this handler has run.
        return std::make_unique<LoadingGateScreen>(std::move(request.request));
      });
  factory.register_screen<ui::screen_request::IntroConnect>(
      [](ui::screen_request::IntroConnect& request) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<IntroConnectScreen>(request.access_token, request.display_name,
                                                    request.router_url, request.is_guest);
      });
  factory.register_screen<ui::screen_request::TutorialChoice>(
      [](ui::screen_request::TutorialChoice& request) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<TutorialChoiceScreen>(request.access_token, request.display_name,
                                                      request.router_url, request.is_guest);
      });
  // The parameter is unnamed because this request acts only as a key: the screen is
  // default-constructed.
  factory.register_screen<ui::screen_request::ExpeditionLaunch>(
      [](ui::screen_request::ExpeditionLaunch&) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<screens::ExpeditionLaunchScreen>();
      });
  factory.register_screen<ui::screen_request::PartyReady>(
      [](ui::screen_request::PartyReady& request) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<screens::PartyReadyScreen>(request.drop, request.local_player_id);
      });
}

}  // namespace ferrow::screens
