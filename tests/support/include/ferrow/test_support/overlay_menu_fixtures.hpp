#pragma once

// The pause menu, settings, controls help and timed notice in named states,
// shared by the screen tests and the screen gallery; compiled once, in the
// screen fixtures library.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ferrow/screens/controls_help_screen.hpp"
#include "ferrow/screens/pause_menu_screen.hpp"
#include "ferrow/screens/settings_screen.hpp"
#include "ferrow/screens/timed_notice_screen.hpp"

namespace ferrow::test {

// The display name a signed-in fixture's context carries.
inline constexpr std::string_view kFixtureDisplayName = "Rook";
// A tracked mission byte that is not the "none" value.
inline constexpr std::uint8_t kFixtureTrackedMission = 7;

// The pause menu: "standard", "no-exit", or with a question open: "raid-exit"
// (Exit Game clicked in a raid), "guest-exit" (a guest's Exit Game in the
// hideout) or "guest-raid-log-out" (a guest's Log Out in a raid).
std::unique_ptr<screens::PauseMenuScreen> pause_menu_fixture(std::string_view fixture);

// The display name the account service gives a guest.
inline constexpr std::string_view kFixtureGuestName = "Guest-1001";

// The settings screen with chat shown: "guest" or "signed-in", for the
// accounts of settings_fixture_account.
std::unique_ptr<screens::SettingsScreen> settings_fixture(std::string_view fixture);

// The account a settings fixture's context carries, as the client signs it
// in: "signed-in" a registered player named kFixtureDisplayName, "guest" a
// guest named kFixtureGuestName.
struct FixtureAccount {
  std::string_view display_name;
  bool is_guest = false;
};
FixtureAccount settings_fixture_account(std::string_view fixture);

// The controls help; it has one state, "standard".
std::unique_ptr<screens::ControlsHelpScreen> controls_help_fixture(std::string_view fixture);

// A step notice of 300 characters.
std::string long_notice_text();

// A timed notice with the step limit: "long" (300 characters), "short" or "empty".
std::unique_ptr<screens::TimedNoticeScreen> timed_notice_fixture(std::string_view fixture);

}  // namespace ferrow::test
