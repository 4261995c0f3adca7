#pragma once

// The pause menu, settings, controls help and timed notice in named states,
// shared by the screen tests and the screen gallery. Header-only, like
// screen_fixtures.hpp.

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

// The pause menu: "standard" or "no-exit".
inline std::unique_ptr<screens::PauseMenuScreen> pause_menu_fixture(std::string_view fixture) {
  if (fixture == "standard") return std::make_unique<screens::PauseMenuScreen>(false);
  if (fixture == "no-exit") return std::make_unique<screens::PauseMenuScreen>(true);
  return nullptr;
}

// The settings screen with chat shown: "guest" (no display name) or
// "signed-in" (the context carries kFixtureDisplayName).
inline std::unique_ptr<screens::SettingsScreen> settings_fixture(std::string_view fixture) {
  if (fixture != "guest" && fixture != "signed-in") return nullptr;
  return std::make_unique<screens::SettingsScreen>(1, kFixtureTrackedMission);
}

// The display name a settings fixture's context carries; empty for none.
inline std::string_view settings_fixture_display_name(std::string_view fixture) {
  return fixture == "signed-in" ? kFixtureDisplayName : std::string_view{};
}

// The controls help; it has one state, "standard".
inline std::unique_ptr<screens::ControlsHelpScreen> controls_help_fixture(std::string_view fixture) {
  if (fixture != "standard") return nullptr;
  return std::make_unique<screens::ControlsHelpScreen>();
}

// A step notice of 300 characters.
inline std::string long_notice_text() {
  constexpr std::size_t kLength = 300;
  const std::string sentence =
      "Objective updated: reach the relay tower north of the quarry and hold it until the uplink completes. ";
  std::string text;
  while (text.size() < kLength) text += sentence;
  text.resize(kLength);
  return text;
}

// A timed notice with the step limit: "long" (300 characters), "short" or "empty".
inline std::unique_ptr<screens::TimedNoticeScreen> timed_notice_fixture(std::string_view fixture) {
  using screens::TimedNoticeScreen;
  if (fixture == "long")
    return std::make_unique<TimedNoticeScreen>(long_notice_text(), TimedNoticeScreen::kStepNoticeLimit);
  if (fixture == "short")
    return std::make_unique<TimedNoticeScreen>("Step complete: scan the beacon.", TimedNoticeScreen::kStepNoticeLimit);
  if (fixture == "empty") return std::make_unique<TimedNoticeScreen>("", TimedNoticeScreen::kStepNoticeLimit);
  return nullptr;
}

}  // namespace ferrow::test
