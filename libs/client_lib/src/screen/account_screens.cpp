/*
 * Registers with the factory how each account, death and extraction request becomes a screen. Each
 * lambda receives its request by reference and passes selected fields to the constructor of a
 * newly allocated screen, which it returns in a unique_ptr, so ownership leaves with the result.
 * No state is kept here between calls.
 */
#include "ferrow/client_lib/screen/account_screens.hpp"
#include <utility>

#include <memory>

#include "ferrow/client_lib/screen/account_settings_screen.hpp"
#include "ferrow/client_lib/screen/account_upgrade_screen.hpp"
#include "ferrow/client_lib/screen/death_screen.hpp"
#include "ferrow/client_lib/screen/extraction_success_screen.hpp"
#include "ferrow/client_lib/screen/login_screen.hpp"

namespace ferrow::client::screen {

void register_account_screens(game_loop::PlaceholderScreenFactory& factory) {
  namespace req = game_loop::screen_request;
  factory.register_screen<req::Login>(
      [](req::Login& r) { return std::make_unique<LoginScreen>(r.auth_url, r.router_url); });
  factory.register_screen<req::AccountUpgrade>([](req::AccountUpgrade& r) {
    return std::make_unique<AccountUpgradeScreen>(r.auth_url, r.access_token, r.display_name);
  });
  factory.register_screen<req::AccountSettings>([](req::AccountSettings& r) {
    return std::make_unique<AccountSettingsScreen>(r.auth_url, r.access_token, r.display_name);
  });
  factory.register_screen<req::Death>([](req::Death& r) { return std::make_unique<DeathScreen>(r.recap); });
  // The recap goes in as an lvalue, so the request still holds it afterwards; is_guest goes along
  // as a second argument, which the death screen does not get.
  factory.register_screen<req::ExtractionSuccess>([](req::ExtractionSuccess& r) {
    return std::make_unique<ExtractionSuccessScreen>(r.recap, r.is_guest);
  });
}

}  // namespace ferrow::client::screen
