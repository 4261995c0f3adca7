/*
 * Maps screen requests to the screens that serve them. The registry is filled and checked once,
 * when ClientScreens is constructed, and make then builds a screen from it on demand.
 */
#include "client_screens.hpp"
#include <utility>

#include <variant>

#include <fmt/format.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/game/game_screen/minimap_screen.hpp"
#include "ferrow/screens/account_screens.hpp"
#include "ferrow/screens/match_flow_screens.hpp"
#include "ferrow/screens/station_screens.hpp"
#include "ferrow/shared/error.hpp"
#include "ferrow/ui/screen_kind.hpp"

namespace ferrow::app {

void register_client_screens(ui::ScreenRegistry& registry) {
  screens::register_account_screens(registry);
  screens::register_match_flow_screens(registry);
  screens::register_station_screens(registry);
  registry.register_screen<ui::screen_request::Game>(
      [](ui::screen_request::Game&) -> std::unique_ptr<ui::Screen> { return game::GameScreen::create(); });
  registry.register_screen<ui::screen_request::Minimap>(
      [](ui::screen_request::Minimap&) -> std::unique_ptr<ui::Screen> {
        return std::make_unique<game::MinimapScreen>();
      });
}

ClientScreens::ClientScreens() {
  register_client_screens(registry_);
  // Goes through the request variant by index, so a request type added without a builder stops the
  // program at construction rather than when a player first opens that screen.
  for (std::size_t i = 0; i < std::variant_size_v<ui::ScreenRequest>; ++i) {
    if (!registry_.has(i)) fatal(fmt::format("no screen is registered for screen request {}", i));
  }
}

std::unique_ptr<ui::Screen> ClientScreens::make(ui::ScreenRequest request) {
  std::unique_ptr<ui::Screen> screen = registry_.build(request);
  // Callers thus get a non-null screen: a null from the registry ends the program with a message
  // naming the screen.
  if (screen == nullptr) {
    fatal(fmt::format("the {} screen could not be built", ui::screen_kind_name(ui::screen_kind_of(request))));
  }
  return screen;
}

}  // namespace ferrow::app
