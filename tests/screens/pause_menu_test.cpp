// The pause menu: its layout with and without Exit Game, its buttons, gaps
// and close box, and Escape.
#include <memory>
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

template <class Action>
std::uint8_t tag_of() {
  return ui::UiAction(Action{}).tag();
}

PauseMenuScreen* open_menu(ScreenHarness& harness, bool no_exit) {
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  auto menu = std::make_unique<PauseMenuScreen>(no_exit);
  PauseMenuScreen* screen = menu.get();
  EXPECT_TRUE(harness.stack().push_overlay(std::move(menu)));
  harness.frame({});
  return screen;
}

TEST(PauseMenu, ButtonsStandWhereThePanelPutsThem) {
  struct Case {
    bool no_exit;
    std::vector<float> tops;
  };
  for (const Case& c : {Case{false, {260, 315, 370, 425}}, Case{true, {290, 345, 400}}}) {
    SCOPED_TRACE(c.no_exit);
    ScreenHarness harness;
    const PauseMenuScreen* menu = open_menu(harness, c.no_exit);
    for (std::size_t i = 0; i < c.tops.size(); ++i) {
      const gfx::Rect rect = menu->button(static_cast<PauseMenuScreen::ButtonIndex>(i)).rect;
      EXPECT_EQ(rect, (gfx::Rect{540, c.tops[i], 200, 40})) << i;
    }
    EXPECT_EQ(menu->button(PauseMenuScreen::kExitGame).enabled, !c.no_exit);
    // Exit Game is not drawn without its button.
    EXPECT_EQ(drawn_text(harness.draw(), "Exit Game").has_value(), !c.no_exit);
    ASSERT_TRUE(drawn_text(harness.draw(), "MENU").has_value());
  }
}

TEST(PauseMenu, PressesQueueTheirButtonsActionOnly) {
  // At 1280 x 720 the panel spans 490..790 x 200..520, its close box 746..778 x 210..242.
  struct Case {
    const char* name;
    bool no_exit;
    gfx::Point at;
    std::vector<std::uint8_t> tags;
  };
  const std::uint8_t close = kCloseTag;
  const std::vector<Case> cases = {
      {"Resume", false, {540, 260}, {close}},
      {"Resume, last pixel", false, {739, 299}, {close}},
      {"right of Resume", false, {740, 280}, {}},
      {"the gap below Resume", false, {600, 300}, {}},
      {"the gap's last row", false, {600, 314}, {}},
      {"Settings", false, {600, 315}, {tag_of<ui::ui_action::OpenSettings>()}},
      {"Log Out", false, {600, 370}, {tag_of<ui::ui_action::LogOut>()}},
      {"Exit Game", false, {600, 425}, {tag_of<ui::ui_action::ExitGame>()}},
      {"the title", false, {640, 225}, {}},
      {"the close box", false, {746, 210}, {close}},
      {"past the close box", false, {778, 220}, {}},
      {"no exit: Resume", true, {540, 290}, {close}},
      {"no exit: Log Out", true, {600, 400}, {tag_of<ui::ui_action::LogOut>()}},
      {"no exit: where Exit Game would be", true, {600, 455}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    open_menu(harness, c.no_exit);
    EXPECT_EQ(action_tags(harness.frame(FrameInput::click(c.at))), c.tags);
    EXPECT_EQ(harness.stack().top()->type_id(), ui::ScreenKind::PauseMenu);
  }
}

TEST(PauseMenu, EscapeClosesAndOtherKeysDoNothing) {
  ScreenHarness harness;
  open_menu(harness, false);
  EXPECT_TRUE(harness.frame(FrameInput::press({gfx::Key::E, gfx::Key::I})).empty());
  EXPECT_EQ(action_tags(harness.frame(FrameInput::press({gfx::Key::Escape}))),
            (std::vector<std::uint8_t>{kCloseTag}));
}

}  // namespace
}  // namespace ferrow::test
