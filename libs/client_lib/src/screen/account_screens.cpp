#include "ferrow/client_lib/screen/account_screens.hpp"
#include <utility>

#include <memory>

#include "ferrow/client_lib/screen/login_screen.hpp"

namespace ferrow::client::screen {

void register_account_screens(game_loop::PlaceholderScreenFactory& factory) {
  factory.register_screen<game_loop::screen_request::Login>([](game_loop::screen_request::Login& request) {
    return std::make_unique<LoginScreen>(request.auth_url, request.router_url);
  });
}

}  // namespace ferrow::client::screen
