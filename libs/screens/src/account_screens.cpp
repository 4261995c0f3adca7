/*
 * Maps the request types for signing in, upgrading an account, account settings, death and a
 * successful extraction to the screens that answer them. Each registered lambda reads its
 * request's fields and returns a newly allocated screen, so nothing is built during registration
 * itself.
 */
#include "ferrow/screens/account_screens.hpp"
#include <utility>

#include <memory>

#include "ferrow/screens/account_settings_screen.hpp"
#include "ferrow/screens/account_upgrade_screen.hpp"
#include "ferrow/screens/death_screen.hpp"
#include "ferrow/screens/extraction_success_screen.hpp"
#include "ferrow/screens/login_screen.hpp"

namespace ferrow::screens {

void register_account_screens(ui::ScreenRegistry& factory) {
  namespace req = ui::screen_request;
  factory.register_screen<ui::screen_request::Login>(
      [](ui::screen_request::Login& r) { return std::make_unique<LoginScreen>(r.auth_url, r.router_url); });
  factory.register_screen<ui::screen_request::AccountUpgrade>([](ui::screen_request::AccountUpgrade& r) {
    return std::make_unique<AccountUpgradeScreen>(r.auth_url, r.access_token, r.display_name);
  });
  // The strings are passed as lvalues and AccountSettingsScreen takes them by value, so the screen
  // gets its own copies and the request keeps its strings.
  factory.register_screen<ui::screen_request::AccountSettings>([](ui::screen_request::AccountSettings& r) {
    return std::make_unique<AccountSettingsScreen>(r.auth_url, r.access_token, r.display_name);
  });
  factory.register_screen<ui::screen_request::Death>(
      [](ui::screen_request::Death& r) { return std::make_unique<DeathScreen>(r.recap); });
  factory.register_screen<ui::screen_request::ExtractionSuccess>(
      [](ui::screen_request::ExtractionSuccess& r) {
        return std::make_unique<ExtractionSuccessScreen>(r.recap, r.is_guest);
      });
}

}  // namespace ferrow::screens
