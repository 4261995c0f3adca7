// The pause menu: its layout with and without Exit Game, its buttons, gaps
// and close box, Escape, and the question Log Out and Exit Game ask in a raid.
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/pause_menu_screen.hpp"
#include "ferrow/screens/settings_screen.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/test_support/overlay_menu_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "station_test_support.hpp"

namespace ferrow::test {
namespace {

using screens::PauseMenuScreen;

template <class Action>
std::uint8_t tag_of() {
  return ui::UiAction(Action{}).tag();
}

// The menu over a root that draws nothing, shown for a frame unless `shown` is false.
PauseMenuScreen* open_menu(ScreenHarness& harness, bool no_exit, bool shown = true) {
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  auto menu = std::make_unique<PauseMenuScreen>(no_exit);
  PauseMenuScreen* screen = menu.get();
  EXPECT_TRUE(harness.stack().push_overlay(std::move(menu)));
  if (shown) harness.frame({});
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

// The menu over the game, in a raid or not, driven frame by frame with the
// settings screen opened and the top screen closed as the game loop does.
class PauseMenuLeaving : public ::testing::Test {
 protected:
  // A beat between the player's presses: no two make a burst or a double click.
  static constexpr float kBeat = 1.0f;

  void open(bool in_match, bool recap = false) {
    snapshot_.in_match = in_match;
    if (recap) snapshot_.local_player.outro_state = proto::OutroState{};
    harness_.world_snapshot = &snapshot_;
    menu_ = open_menu(harness_, false);
  }
  // The tags of what a frame queued, but the settings it opened.
  std::vector<std::uint8_t> play(const FrameInput& input) {
    std::vector<std::uint8_t> tags;
    for (const ui::UiAction& action : harness_.pop_on_close(harness_.frame(input, kBeat))) {
      if (action.get_if<ui::ui_action::OpenSettings>() != nullptr) {
        EXPECT_TRUE(harness_.stack().push_overlay(std::make_unique<screens::SettingsScreen>(1, 13)));
      } else {
        tags.push_back(action.tag());
      }
    }
    return tags;
  }
  std::vector<std::uint8_t> press(gfx::Key key) { return play(FrameInput::press({key})); }
  // The window's close as the game loop hands it to the menu on top (or to
  // the menu it put up for it), between frames.
  std::vector<std::uint8_t> close_window(bool opened_for_it) {
    gfx::TextInput text;
    text.screen_w = harness_.size().x;
    text.screen_h = harness_.size().y;
    std::vector<ui::UiAction> actions;
    ui::ScreenContext ctx{.actions = actions, .text = &text};
    ctx.snapshot = &snapshot_;
    menu_->on_window_close(ctx, opened_for_it);
    std::vector<std::uint8_t> tags;
    for (const ui::UiAction& action : actions) tags.push_back(action.tag());
    return tags;
  }
  [[nodiscard]] ui::ScreenKind top() const { return harness_.stack().top()->type_id(); }
  // Escape, Settings, Escape back: Settings stays highlighted.
  void back_from_settings() {
    EXPECT_TRUE(press(gfx::Key::Down).empty());
    EXPECT_TRUE(press(gfx::Key::Return).empty());
    ASSERT_EQ(top(), ui::ScreenKind::Settings);
    EXPECT_TRUE(press(gfx::Key::Escape).empty());
    ASSERT_EQ(top(), ui::ScreenKind::PauseMenu);
    EXPECT_EQ(menu_->highlighted(), std::optional<std::size_t>(PauseMenuScreen::kSettings));
  }

  ScreenHarness harness_;
  proto::WorldSnapshot snapshot_;
  PauseMenuScreen* menu_ = nullptr;
};

// Back from the settings the highlight stands on Settings, as drawn; Down
// and Enter from there reach Log Out or Exit Game, and in a raid each asks
// what the player is about to lose: Escape keeps the player in the raid with
// the menu open, Enter goes.
TEST_F(PauseMenuLeaving, InARaidLogOutAndExitGameAskFirstAndEscapeKeepsThePlayerThere) {
  struct Case {
    const char* name;
    std::size_t downs;  // from Settings
    PauseMenuScreen::ButtonIndex button;
    std::string title;
    std::uint8_t tag;
  };
  const Case cases[] = {
      {"Log Out", 1, PauseMenuScreen::kLogOut, "Log Out", tag_of<ui::ui_action::LogOut>()},
      {"Exit Game", 2, PauseMenuScreen::kExitGame, "Exit Game", tag_of<ui::ui_action::ExitGame>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness_ = ScreenHarness{};
    open(true);
    back_from_settings();
    for (std::size_t i = 0; i < c.downs; ++i) EXPECT_TRUE(press(gfx::Key::Down).empty());
    ASSERT_EQ(menu_->highlighted(), std::optional<std::size_t>(c.button));
    EXPECT_TRUE(press(gfx::Key::Return).empty());
    ASSERT_TRUE(menu_->leave_dialog());
    EXPECT_EQ(menu_->leave_dialog()->title, c.title);
    EXPECT_NE(menu_->leave_dialog()->message.find("everything you carry there are lost"), std::string::npos);
    EXPECT_TRUE(drawn_text(harness_.draw(), "CANCEL"));

    EXPECT_TRUE(press(gfx::Key::Escape).empty());
    EXPECT_FALSE(menu_->leave_dialog());
    ASSERT_EQ(top(), ui::ScreenKind::PauseMenu);
    EXPECT_EQ(menu_->highlighted(), std::optional<std::size_t>(c.button));
    EXPECT_FALSE(drawn_text(harness_.draw(), "CANCEL"));

    EXPECT_TRUE(press(gfx::Key::Return).empty());
    EXPECT_EQ(press(gfx::Key::Return), (std::vector<std::uint8_t>{c.tag}));
  }
}

TEST_F(PauseMenuLeaving, InARaidTheQuestionsButtonsDecideAClickOnExitGame) {
  open(true);
  // At 1280 x 720 Exit Game spans 540..740 x 425..465.
  const FrameInput exit_click = FrameInput::click({600, 440});
  EXPECT_TRUE(play(exit_click).empty());
  ASSERT_TRUE(menu_->leave_dialog());
  EXPECT_TRUE(play({}).empty());  // the question lays its buttons out
  const gfx::Rect cancel = menu_->leave_dialog()->cancel_button.rect;
  EXPECT_TRUE(play(FrameInput::click({cancel.x + 10, cancel.y + 10})).empty());
  EXPECT_FALSE(menu_->leave_dialog());
  EXPECT_EQ(top(), ui::ScreenKind::PauseMenu);

  EXPECT_TRUE(play(exit_click).empty());
  ASSERT_TRUE(menu_->leave_dialog());
  EXPECT_TRUE(play({}).empty());
  const gfx::Rect confirm = menu_->leave_dialog()->confirm_button.rect;
  EXPECT_EQ(play(FrameInput::click({confirm.x + 10, confirm.y + 10})),
            (std::vector<std::uint8_t>{tag_of<ui::ui_action::ExitGame>()}));
}

// What lies over the menu takes the pointer's travel: its own question in a
// raid, or the settings in the hideout, closed by a click that rests over Exit
// Game. Back on top, the menu keeps the highlight the keys gave it, and Enter
// goes on from there, until the pointer moves while the menu is on top.
TEST_F(PauseMenuLeaving, TheHighlightStaysWhereTheKeysPutItWhenWhatCoveredTheMenuCloses) {
  // At 1280 x 720 Exit Game spans 540..740 x 425..465.
  const gfx::Rect exit_game{540, 425, 200, 40};
  const gfx::Point on_log_out{600, 380};
  struct Case {
    const char* name;
    bool in_match;
    std::size_t downs;  // from Resume
    PauseMenuScreen::ButtonIndex kept;
    // Closes what Enter on the kept button opened by a click; answers where the pointer rests.
    std::function<gfx::Point()> close_over_exit_game;
  };
  const auto cancel_the_question = [this] {
    EXPECT_TRUE(play({}).empty());  // the question lays its buttons out
    const gfx::Rect cancel = menu_->leave_dialog()->cancel_button.rect;
    const gfx::Point at{cancel.x + cancel.w / 2.0f, cancel.y + cancel.h / 2.0f};
    EXPECT_TRUE(play(FrameInput::click(at)).empty());
    EXPECT_FALSE(menu_->leave_dialog());
    return at;
  };
  const auto back_from_settings_near_its_top = [this] {
    EXPECT_EQ(top(), ui::ScreenKind::Settings);
    FrameInput rest;
    rest.pointer = {700, 300};
    EXPECT_TRUE(play(rest).empty());
    const auto* settings = dynamic_cast<const screens::SettingsScreen*>(harness_.stack().top());
    const gfx::Rect back = settings->back_button().rect;
    const gfx::Point at{back.x + back.w / 2.0f, back.y + 2.0f};
    EXPECT_TRUE(play(FrameInput::click(at)).empty());
    EXPECT_EQ(top(), ui::ScreenKind::PauseMenu);
    return at;
  };
  const Case cases[] = {
      {"a raid's Log Out question, cancelled", true, 2, PauseMenuScreen::kLogOut, cancel_the_question},
      {"the settings in the hideout, closed by BACK", false, 1, PauseMenuScreen::kSettings,
       back_from_settings_near_its_top},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness_ = ScreenHarness{};
    open(c.in_match);
    for (std::size_t i = 0; i < c.downs; ++i) EXPECT_TRUE(press(gfx::Key::Down).empty());
    ASSERT_EQ(menu_->highlighted(), std::optional<std::size_t>(c.kept));
    EXPECT_TRUE(press(gfx::Key::Return).empty());
    const gfx::Point resting = c.close_over_exit_game();
    ASSERT_TRUE(ui::rect_contains(exit_game, resting));

    FrameInput still;
    still.pointer = resting;
    EXPECT_TRUE(play(still).empty());
    EXPECT_EQ(menu_->highlighted(), std::optional<std::size_t>(c.kept));
    FrameInput enter = FrameInput::press({gfx::Key::Return});
    enter.pointer = resting;
    EXPECT_TRUE(play(enter).empty());
    if (c.in_match) {
      ASSERT_TRUE(menu_->leave_dialog());
      EXPECT_EQ(menu_->leave_dialog()->title, "Log Out");
      EXPECT_TRUE(play(FrameInput::press({gfx::Key::Escape})).empty());
    } else {
      EXPECT_EQ(top(), ui::ScreenKind::Settings);
      EXPECT_TRUE(press(gfx::Key::Escape).empty());
    }
    ASSERT_EQ(top(), ui::ScreenKind::PauseMenu);
    // The pointer moving while the menu is on top still takes the highlight.
    FrameInput moved;
    moved.pointer = on_log_out;
    EXPECT_TRUE(play(moved).empty());
    EXPECT_EQ(menu_->highlighted(), std::optional<std::size_t>(PauseMenuScreen::kLogOut));
  }
}

// A guest account has no password: once left, it, its storage and its
// progress are gone. A guest's Log Out and Exit Game ask first, in the
// hideout as in a raid, and say so; where the account service can secure the
// account, the question offers that first: Tab opens the account form over
// the menu, whose highlight stays on the button that asked.
TEST_F(PauseMenuLeaving, AGuestsLogOutAndExitGameAskFirstAndOfferToSecureTheAccount) {
  using gfx::Key;
  struct Case {
    const char* name;
    bool in_match;
    bool account_service;
    std::vector<Key> reach;  // from Resume
    PauseMenuScreen::ButtonIndex button;
    std::string title;
    std::vector<std::string> says;
    std::uint8_t tag;
  };
  const std::string gone = "can never be reached again";
  const Case cases[] = {
      {"Exit Game in the hideout, Left wraps to it", false, true, {Key::Left}, PauseMenuScreen::kExitGame,
       "Exit Game", {"guest", "once you exit", gone}, tag_of<ui::ui_action::ExitGame>()},
      {"Log Out in the hideout", false, true, {Key::Down, Key::Down}, PauseMenuScreen::kLogOut, "Log Out",
       {"guest", "once you log out", gone}, tag_of<ui::ui_action::LogOut>()},
      {"Log Out in a raid", true, true, {Key::Down, Key::Down}, PauseMenuScreen::kLogOut, "Log Out",
       {"everything you carry there are lost", "guest", gone}, tag_of<ui::ui_action::LogOut>()},
      {"Exit Game without an account service", false, false, {Key::Up}, PauseMenuScreen::kExitGame, "Exit Game",
       {"guest", gone}, tag_of<ui::ui_action::ExitGame>()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness_ = ScreenHarness{};
    harness_.is_guest = true;
    harness_.access_token = "guest-token";
    harness_.display_name = "Guest-4821";
    if (c.account_service) harness_.auth_url = "https://auth.test";
    open(c.in_match);
    for (const Key key : c.reach) EXPECT_TRUE(press(key).empty());
    ASSERT_EQ(menu_->highlighted(), std::optional<std::size_t>(c.button));
    EXPECT_TRUE(press(Key::Return).empty());
    ASSERT_TRUE(menu_->leave_dialog());
    EXPECT_EQ(menu_->leave_dialog()->title, c.title);
    for (const std::string& part : c.says) {
      EXPECT_NE(menu_->leave_dialog()->message.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(menu_->leave_dialog()->offer_button.has_value(), c.account_service);
    EXPECT_EQ(drawn_text(harness_.draw(), "SECURE ACCOUNT").has_value(), c.account_service);

    EXPECT_TRUE(press(Key::Escape).empty());
    EXPECT_FALSE(menu_->leave_dialog());
    ASSERT_EQ(top(), ui::ScreenKind::PauseMenu);
    EXPECT_EQ(menu_->highlighted(), std::optional<std::size_t>(c.button));

    if (c.account_service) {
      EXPECT_TRUE(press(Key::Return).empty());
      ASSERT_TRUE(menu_->leave_dialog());
      EXPECT_EQ(press(Key::Tab), (std::vector<std::uint8_t>{tag_of<ui::ui_action::OpenAccountUpgrade>()}));
      EXPECT_FALSE(menu_->leave_dialog());
      EXPECT_EQ(top(), ui::ScreenKind::PauseMenu);
      EXPECT_EQ(menu_->highlighted(), std::optional<std::size_t>(c.button));
    } else {
      EXPECT_TRUE(press(Key::Tab).empty()) << "Tab moves the highlight on";
      EXPECT_TRUE(press(Key::Up).empty());
    }
    EXPECT_TRUE(press(Key::Return).empty());
    ASSERT_TRUE(menu_->leave_dialog());
    EXPECT_EQ(press(Key::Return), (std::vector<std::uint8_t>{c.tag}));
  }
}

// The window's close asks what Exit Game asks. Staying keeps the player
// where they were: in the menu they had open, or out of the menu put up for
// the close. A close while any leaving question is up exits; where nothing
// is at stake the close exits at once; without Exit Game it does nothing.
TEST_F(PauseMenuLeaving, TheWindowsCloseAsksWhatExitGameAsks) {
  const std::uint8_t exit = tag_of<ui::ui_action::ExitGame>();
  struct Case {
    const char* name;
    bool in_match;
    bool no_exit;
    std::vector<gfx::Key> before;  // from Resume
    bool opened_for_it;
    std::vector<std::uint8_t> close_tags;
    bool asks;
    std::vector<std::uint8_t> escape_tags;  // Escape on the question
  };
  const Case cases[] = {
      {"the menu was open: staying keeps it", true, false, {}, false, {}, true, {}},
      {"the menu went up for the close: staying closes it", true, false, {}, true, {}, true, {kCloseTag}},
      {"Log Out's question is up: the close exits", true, false,
       {gfx::Key::Down, gfx::Key::Down, gfx::Key::Return}, false, {exit}, false, {}},
      {"nothing at stake: the close exits at once", false, false, {}, true, {exit}, false, {}},
      {"without Exit Game the close does nothing", true, true, {}, false, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness_ = ScreenHarness{};
    snapshot_.in_match = c.in_match;
    harness_.world_snapshot = &snapshot_;
    // A menu put up for the close has not been shown before it.
    menu_ = open_menu(harness_, c.no_exit, !c.opened_for_it);
    for (const gfx::Key key : c.before) EXPECT_TRUE(press(key).empty());
    EXPECT_EQ(close_window(c.opened_for_it), c.close_tags);
    ASSERT_EQ(menu_->leave_dialog().has_value(), c.asks);
    if (!c.asks) continue;
    EXPECT_EQ(menu_->leave_dialog()->title, "Exit Game");
    EXPECT_TRUE(play({}).empty());  // the question lays its buttons out
    // The menu's own buttons stand in its panel under the question.
    EXPECT_EQ(menu_->button(PauseMenuScreen::kExitGame).rect, (gfx::Rect{540, 425, 200, 40}));
    std::vector<std::uint8_t> stayed;
    for (const ui::UiAction& action : harness_.frame(FrameInput::press({gfx::Key::Escape}), kBeat)) {
      stayed.push_back(action.tag());
    }
    EXPECT_EQ(stayed, c.escape_tags);
    EXPECT_FALSE(menu_->leave_dialog());
  }
}

// Where nothing is at stake, in the hideout or once the raid is over and its
// recap shows, Log Out and Exit Game act on the first press.
TEST_F(PauseMenuLeaving, OutsideARaidLogOutAndExitGameActAtOnce) {
  struct Case {
    const char* name;
    bool in_match;
    bool recap;
  };
  for (const Case& c : {Case{"the hideout", false, false}, Case{"the raid's recap", true, true}}) {
    SCOPED_TRACE(c.name);
    harness_ = ScreenHarness{};
    open(c.in_match, c.recap);
    back_from_settings();
    EXPECT_TRUE(press(gfx::Key::Down).empty());
    EXPECT_EQ(press(gfx::Key::Return), (std::vector<std::uint8_t>{tag_of<ui::ui_action::LogOut>()}));
    EXPECT_FALSE(menu_->leave_dialog());
    EXPECT_EQ(play(FrameInput::click({600, 440})),
              (std::vector<std::uint8_t>{tag_of<ui::ui_action::ExitGame>()}));
    EXPECT_FALSE(menu_->leave_dialog());
  }
}

}  // namespace
}  // namespace ferrow::test
