// The settings overlay: its layout, the chat toggle and what it hands back,
// the Account row's MANAGE button, BACK and the close box, and a press that
// lands on it above the pause menu.
#include "ferrow/screens/settings_screen.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/pause_menu_screen.hpp"
#include "ferrow/test_support/overlay_menu_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"

#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {
namespace {

using screens::PauseMenuScreen;
using screens::SettingsScreen;

void enter_root(ScreenHarness& harness) {
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
}

SettingsScreen* open_settings(ScreenHarness& harness, std::uint8_t chat_visible = 1) {
  auto settings = std::make_unique<SettingsScreen>(chat_visible, kFixtureTrackedMission);
  SettingsScreen* screen = settings.get();
  EXPECT_TRUE(harness.stack().push_overlay(std::move(settings)));
  harness.frame({});
  return screen;
}

std::vector<ui::ui_action::ApplySettings> applied(const std::vector<ui::UiAction>& actions) {
  std::vector<ui::ui_action::ApplySettings> out;
  for (const auto& action : actions) {
    if (const auto* apply = action.get_if<ui::ui_action::ApplySettings>()) out.push_back(*apply);
  }
  return out;
}

TEST(SettingsScreen, LayoutAtTheWindowSizes) {
  struct Case {
    gfx::Point window;
    gfx::Point toggle;
    gfx::Point manage;
    gfx::Point back;
  };
  // At 1280 x 720 the 400 x 300 panel stands at (440, 210). At 600 x 300 it
  // is scaled to 1.0 by width and 1.0 by height: 100 x 0.
  for (const Case& c : {Case{{1280, 720}, {695, 290}, {695, 340}, {580, 455}},
                        Case{{600, 300}, {355, 80}, {355, 130}, {240, 245}}}) {
    SCOPED_TRACE(c.window.x);
    ScreenHarness harness(c.window);
    harness.display_name = std::string(kFixtureDisplayName);
    enter_root(harness);
    const SettingsScreen* settings = open_settings(harness);
    EXPECT_EQ(settings->toggle_button().rect, (gfx::Rect{c.toggle.x, c.toggle.y, 120, 32}));
    EXPECT_EQ(settings->manage_button().rect, (gfx::Rect{c.manage.x, c.manage.y, 120, 32}));
    EXPECT_EQ(settings->back_button().rect, (gfx::Rect{c.back.x, c.back.y, 120, 32}));
  }
}

TEST(SettingsScreen, TogglingTwiceHandsBackBothValuesWithTheMissionUnchanged) {
  ScreenHarness harness;
  enter_root(harness);
  const SettingsScreen* settings = open_settings(harness);
  EXPECT_EQ(settings->toggle_button().label, "ON");
  const auto first = applied(harness.frame(FrameInput::click({700, 300})));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].first, 0);
  EXPECT_EQ(first[0].second, kFixtureTrackedMission);
  EXPECT_EQ(settings->toggle_button().label, "OFF");
  EXPECT_TRUE(drawn_text(harness.draw(), "OFF").has_value());
  // A second deliberate click; the rest of a double click would not undo the first.
  harness.frame({});
  const auto second = applied(harness.frame(FrameInput::click({700, 300}), 1.0f));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].first, 1);
  EXPECT_EQ(second[0].second, kFixtureTrackedMission);
  EXPECT_EQ(harness.stack().top()->type_id(), ui::ScreenKind::Settings);
}

TEST(SettingsScreen, ManageOnlyForARegisteredAccount) {
  const std::uint8_t open_account = ui::UiAction(ui::ui_action::OpenAccountSettings{}).tag();
  struct Case {
    const char* name;
    std::optional<FixtureAccount> account;
    bool manage;
  };
  // A guest has a display name as every signed-in player does.
  const std::vector<Case> cases = {
      {"no sign-in (direct)", std::nullopt, false},
      {"a guest", settings_fixture_account("guest"), false},
      {"a registered player", settings_fixture_account("signed-in"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    if (c.account) {
      harness.display_name = std::string(c.account->display_name);
      harness.is_guest = c.account->is_guest;
    }
    enter_root(harness);
    const SettingsScreen* settings = open_settings(harness);
    EXPECT_EQ(settings->manage_shown(), c.manage);
    EXPECT_EQ(drawn_text(harness.draw(), "MANAGE").has_value(), c.manage);
    // Without MANAGE the settings have no account row at all, not a bare label.
    EXPECT_EQ(drawn_text(harness.draw(), "Account").has_value(), c.manage);
    const auto actions = harness.frame(FrameInput::click({700, 345}));
    EXPECT_EQ(action_tags(actions),
              c.manage ? std::vector<std::uint8_t>{open_account} : std::vector<std::uint8_t>{});
  }
  // The guest fixture is a guest as the client signs one in.
  EXPECT_TRUE(settings_fixture_account("guest").is_guest);
  EXPECT_FALSE(settings_fixture_account("guest").display_name.empty());
}

// A click on BACK or the close box closes the screen as Escape does: by the
// close it queues, which the loop carries out once the frame's presses are in.
TEST(SettingsScreen, BackTheCloseBoxAndEscapeQueueAClose) {
  struct Case {
    const char* name;
    gfx::Point at;
    bool closes;
  };
  // BACK spans 580..700 x 455..487; the close box 796..828 x 220..252.
  const std::vector<Case> cases = {
      {"BACK", {580, 455}, true},       {"below BACK", {600, 487}, false},
      {"the close box", {796, 220}, true}, {"the panel's empty area", {460, 400}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    enter_root(harness);
    open_settings(harness);
    EXPECT_EQ(action_tags(harness.frame(FrameInput::click(c.at))),
              c.closes ? std::vector<std::uint8_t>{kCloseTag} : std::vector<std::uint8_t>{});
  }
  ScreenHarness harness;
  enter_root(harness);
  open_settings(harness);
  EXPECT_EQ(action_tags(harness.frame(FrameInput::press({gfx::Key::Escape}))),
            (std::vector<std::uint8_t>{kCloseTag}));
}

TEST(SettingsScreen, APressOnItNeverReachesThePauseMenuBelow) {
  // (550, 440) lies on the pause menu's Exit Game and on nothing of the settings panel.
  ScreenHarness harness;
  enter_root(harness);
  ASSERT_TRUE(harness.stack().push_overlay(std::make_unique<PauseMenuScreen>(false)));
  harness.frame({});
  open_settings(harness);
  EXPECT_TRUE(harness.frame(FrameInput::click({550, 440})).empty());
  EXPECT_EQ(harness.stack().top()->type_id(), ui::ScreenKind::Settings);
  EXPECT_EQ(harness.stack().size(), 3u);
}

}  // namespace
}  // namespace ferrow::test
