#include "ferrow/test_support/overlay_menu_fixtures.hpp"

namespace ferrow::test {

std::unique_ptr<screens::PauseMenuScreen> pause_menu_fixture(std::string_view fixture) {
  if (fixture == "standard") return std::make_unique<screens::PauseMenuScreen>(false);
  if (fixture == "no-exit") return std::make_unique<screens::PauseMenuScreen>(true);
  return nullptr;
}

std::unique_ptr<screens::SettingsScreen> settings_fixture(std::string_view fixture) {
  if (fixture != "guest" && fixture != "signed-in") return nullptr;
  return std::make_unique<screens::SettingsScreen>(1, kFixtureTrackedMission);
}

FixtureAccount settings_fixture_account(std::string_view fixture) {
  if (fixture == "guest") return {kFixtureGuestName, true};
  return {kFixtureDisplayName, false};
}

std::unique_ptr<screens::ControlsHelpScreen> controls_help_fixture(std::string_view fixture) {
  if (fixture != "standard") return nullptr;
  return std::make_unique<screens::ControlsHelpScreen>();
}

std::string long_notice_text() {
  constexpr std::size_t kLength = 300;
  const std::string sentence =
      "Objective updated: reach the relay tower north of the quarry and hold it until the uplink completes. ";
  std::string text;
  while (text.size() < kLength) text += sentence;
  text.resize(kLength);
  return text;
}

std::unique_ptr<screens::TimedNoticeScreen> timed_notice_fixture(std::string_view fixture) {
  using screens::TimedNoticeScreen;
  if (fixture == "long")
    return std::make_unique<TimedNoticeScreen>(long_notice_text(), TimedNoticeScreen::kStepNoticeLimit);
  if (fixture == "short")
    return std::make_unique<TimedNoticeScreen>("Step complete: scan the beacon.",
                                               TimedNoticeScreen::kStepNoticeLimit);
  if (fixture == "empty") return std::make_unique<TimedNoticeScreen>("", TimedNoticeScreen::kStepNoticeLimit);
  return nullptr;
}

}  // namespace ferrow::test
