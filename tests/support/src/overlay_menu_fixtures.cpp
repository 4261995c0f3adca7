/*
 * Builds overlay screens for named test cases: the pause menu, settings, the controls help and
 * timed notices. Most are only constructed with fixed arguments, but a pause menu that asks for
 * confirmation is driven through two updates with a simulated click. The screen builders return
 * null for an unknown name and otherwise give the caller ownership.
 */
#include "ferrow/test_support/overlay_menu_fixtures.hpp"

#include <vector>

#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/contexts.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {

namespace {

// `button` clicked on a 1280 x 720 window, in a raid or in the hideout, by a
// named account or a guest: its question shows.
std::unique_ptr<screens::PauseMenuScreen> asking_to_leave(screens::PauseMenuScreen::ButtonIndex button,
                                                          bool in_raid, bool guest) {
  auto menu = std::make_unique<screens::PauseMenuScreen>(false);
  proto::WorldSnapshot world;
  world.in_match = in_raid;
  gfx::TextInput text;
  text.screen_w = 1280.0f;
  text.screen_h = 720.0f;
  std::vector<ui::UiAction> actions;
  // The context refers to the local text, snapshot and action list instead of holding its own, so
  // the pointer changes made below reach the second update without building it again.
  ui::ScreenContext ctx{.actions = actions, .text = &text};
  ctx.snapshot = &world;
  // A named account keeps the context's default account fields; only a guest gets a token, a name
  // and an address for the account service.
  if (guest) {
    ctx.is_guest = true;
    ctx.access_token = "guest-token";
    ctx.display_name = kFixtureGuestName;
    ctx.auth_url = "https://auth.test";
  }
  (void)menu->update(ctx, 0.0f);  // lays the buttons out
  // The rectangle is read only after the first update, because that is what places the buttons.
  // Aiming at its centre keeps the click on the button wherever the layout puts it.
  const gfx::Rect rect = menu->button(button).rect;
  text.pointer_x = rect.x + rect.w / 2.0f;
  text.pointer_y = rect.y + rect.h / 2.0f;
  // Set between the updates, so the first one sees no press and only the second one sees the
  // click.
  text.left_pressed = true;
  (void)menu->update(ctx, 0.0f);
  return menu;
}

}  // namespace

std::unique_ptr<screens::PauseMenuScreen> pause_menu_fixture(std::string_view fixture) {
  if (fixture == "standard") return std::make_unique<screens::PauseMenuScreen>(false);
  if (fixture == "no-exit") return std::make_unique<screens::PauseMenuScreen>(true);
  using Menu = screens::PauseMenuScreen;
  if (fixture == "raid-exit") return asking_to_leave(Menu::kExitGame, true, false);
  if (fixture == "guest-exit") return asking_to_leave(Menu::kExitGame, false, true);
  if (fixture == "guest-raid-log-out") return asking_to_leave(Menu::kLogOut, true, true);
  return nullptr;
}

// Both names give an identical screen. What tells them apart is the account, which the caller
// takes from settings_fixture_account with the same name.
std::unique_ptr<screens::SettingsScreen> settings_fixture(std::string_view fixture) {
  if (fixture != "guest" && fixture != "signed-in") return nullptr;
  return std::make_unique<screens::SettingsScreen>(1, kFixtureTrackedMission);
}

// Does not report an unknown name: whatever is not "guest" gets the signed-in account.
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
  // The sentence has 101 characters, so three copies make 303 and the cut to 300 leaves the text
  // ending in "complete", without its last letter, full stop and space.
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
  // An empty text still makes a screen, so null is kept for unknown names.
  if (fixture == "empty") return std::make_unique<TimedNoticeScreen>("", TimedNoticeScreen::kStepNoticeLimit);
  return nullptr;
}

}  // namespace ferrow::test
