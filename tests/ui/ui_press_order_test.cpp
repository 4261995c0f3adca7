// The frame's presses reach the top screen in the order the window layer
// saw them, keys and clicks alike: a screen's update sees no click, each run
// of clicks is handed at its place among the keys, and a press that closes
// the screen, opens one over it or changes what it shows on top is the last
// it takes, whichever kind of press comes after it.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/input.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/press_rules.hpp"
#include "ferrow/ui/screen_stack.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test::press_order_test {
namespace {

using gfx::Key;
using Strings = std::vector<std::string>;

constexpr gfx::Point kButton{400.0f, 300.0f};
constexpr float kApart = 1.0f;

// One press of a frame, in the order the window layer sees it: a key down
// and up again, or a left click at kButton.
using Press = std::variant<Key, std::monostate>;
constexpr std::monostate kClick{};

// An overlay that notes every press handed to it, in order, and answers
// them as the station screens do: a click on its button and Enter act on
// its content, Up moves its highlight, Escape closes it, O opens the social
// screen over it and L opens a panel of its own.
class OrderScreen final : public ui::Screen {
 public:
  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::Recycler; }
  [[nodiscard]] bool is_overlay() const override { return true; }
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return true; }

  ui::ScreenTransition update(ui::ScreenContext& ctx, float /*dt*/) override {
    update_saw_a_click = update_saw_a_click || ctx.input().left_pressed || ctx.input().left_released;
    return ui::screen_transition::None{};
  }
  void handle_clicks(ui::ScreenContext& ctx) override {
    if (!ctx.input().left_pressed) return;
    log.push_back("click on " + std::to_string(highlight));
    ctx.actions.push_back(ui::ui_action::SendGameMessage{proto::ClientMessage{}});
  }
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override {
    switch (action.kind) {
      case ui::InputActionKind::LeftPress: log.emplace_back("LeftPress"); break;
      case ui::InputActionKind::KeyEnter:
        log.push_back("Enter on " + std::to_string(highlight));
        ctx.actions.push_back(ui::ui_action::SendGameMessage{proto::ClientMessage{}});
        break;
      case ui::InputActionKind::KeyUp:
        log.emplace_back("Up");
        ++highlight;
        break;
      case ui::InputActionKind::KeyEscape:
        log.emplace_back("Escape");
        ctx.actions.push_back(ui::ui_action::CloseTop{});
        break;
      case ui::InputActionKind::KeyO:
        log.emplace_back("O");
        ctx.actions.push_back(ui::ui_action::ToggleSocial{});
        break;
      case ui::InputActionKind::KeyL:
        log.emplace_back("L");
        ctx.end_presses();
        break;
      default: break;
    }
  }
  void draw(ui::DrawContext& /*ctx*/) override {}

  Strings log;
  int highlight = 0;
  bool update_saw_a_click = false;
};

struct Played {
  Strings log;
  std::size_t messages = 0;
  bool update_saw_a_click = false;
};

// `presses` in one frame over the game, the overlay shown a while before.
Played play(const std::vector<Press>& presses) {
  ScreenHarness harness;
  harness.stack().enter_root(std::make_unique<ProbeScreen>());
  auto made = std::make_unique<OrderScreen>();
  OrderScreen* screen = made.get();
  EXPECT_TRUE(harness.stack().push_overlay(std::move(made)));
  (void)harness.frame({}, kApart);
  EXPECT_TRUE(screen->log.empty());

  gfx::InputState window;
  window.move_pointer(kButton);
  (void)harness.frame(window, kApart);
  for (const Press& press : presses) {
    if (const Key* key = std::get_if<Key>(&press)) {
      window.press_key(*key);
      window.release_key(*key);
    } else {
      window.press_button(gfx::MouseButton::Left);
      window.release_button(gfx::MouseButton::Left);
    }
  }
  Played out;
  for (const ui::UiAction& action : harness.frame(window)) {
    out.messages += action.get_if<ui::ui_action::SendGameMessage>() != nullptr ? 1 : 0;
  }
  out.log = screen->log;
  out.update_saw_a_click = screen->update_saw_a_click;
  return out;
}

TEST(PressOrder, KeysAndClicksReachTheTopScreenInTheOrderTheyHappened) {
  struct Case {
    const char* name;
    std::vector<Press> presses;
    Strings log;
    std::size_t messages;
  };
  const std::vector<Case> cases = {
      {"a click alone", {kClick}, {"click on 0", "LeftPress"}, 1},
      {"Escape, then a click: the click acts on nothing", {Key::Escape, kClick}, {"Escape"}, 0},
      {"a click, then Escape: the click acts first",
       {kClick, Key::Escape},
       {"click on 0", "LeftPress", "Escape"},
       1},
      {"Up, then a click: on the row Up chose", {Key::Up, kClick}, {"Up", "click on 1", "LeftPress"}, 1},
      {"a click, then Up", {kClick, Key::Up}, {"click on 0", "LeftPress", "Up"}, 1},
      {"a click, Enter, a click: each in its place",
       {kClick, Key::Return, kClick},
       {"click on 0", "LeftPress", "Enter on 0", "click on 0"},
       3},
      {"a click, Escape, a click", {kClick, Key::Escape, kClick}, {"click on 0", "LeftPress", "Escape"}, 1},
      {"a screen opened over it takes the rest: O, then a click", {Key::O, kClick}, {"O"}, 0},
      {"O, then Enter", {Key::O, Key::Return}, {"O"}, 0},
      {"a panel of its own opened: L, then a click and Enter", {Key::L, kClick, Key::Return}, {"L"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played played = play(c.presses);
    EXPECT_EQ(played.log, c.log);
    EXPECT_EQ(played.messages, c.messages);
    EXPECT_FALSE(played.update_saw_a_click);
  }
}

// What opens a screen over the screen that queued it: a station, a menu or
// a form always; a toggle, the pause menu and the settings while none of
// their kind stands on the stack. A close is no open.
TEST(PressOrder, WhatOpensAScreenOverTheOneThatAsked) {
  ScreenHarness harness;
  ui::ScreenStack& stack = harness.stack();
  stack.enter_root(std::make_unique<ProbeScreen>());
  ASSERT_TRUE(stack.push_overlay(
      std::make_unique<ProbeScreen>(ProbeOptions{.kind = ui::ScreenKind::Inventory, .overlay = true})));
  constexpr std::size_t kGame = 0;
  constexpr std::size_t kInventory = 1;
  struct Case {
    const char* name;
    std::size_t index;
    ui::UiAction (*action)();
    bool opens;
  };
  const std::vector<Case> cases = {
      {"a station", kInventory, [] { return ui::UiAction(ui::ui_action::OpenRecycler{7}); }, true},
      {"the controls help", kGame, [] { return ui::UiAction(ui::ui_action::OpenControlsHelp{}); }, true},
      {"the social screen's toggle, none on the stack", kInventory,
       [] { return ui::UiAction(ui::ui_action::ToggleSocial{}); }, true},
      {"the inventory's toggle from the game, one above it", kGame,
       [] { return ui::UiAction(ui::ui_action::ToggleInventory{}); }, false},
      {"the pause menu", kInventory, [] { return ui::UiAction(ui::ui_action::OpenPauseMenu{}); }, true},
      {"the settings", kInventory, [] { return ui::UiAction(ui::ui_action::OpenSettings{}); }, true},
      {"Escape from the top screen closes it", kInventory,
       [] { return ui::UiAction(ui::ui_action::Escape{}); }, false},
      {"a close", kInventory, [] { return ui::UiAction(ui::ui_action::CloseTop{}); }, false},
      {"the social screen's close", kInventory, [] { return ui::UiAction(ui::ui_action::CloseSocial{}); },
       false},
      {"a game message", kInventory,
       [] { return ui::UiAction(ui::ui_action::SendGameMessage{proto::ClientMessage{}}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stack.opens_over_screen_at(c.index, c.action()), c.opens);
  }
  // Over the game alone, Escape opens the pause menu.
  stack.pop();
  EXPECT_TRUE(stack.opens_over_screen_at(kGame, ui::ui_action::Escape{}));
}

// The frame's button changes by their place among its key presses: the
// update's share has none of them, each run's share only its own, each
// button held as it was once they happened.
TEST(PressOrder, EachRunOfClicksIsHandedWithItsOwnChangesAlone) {
  gfx::InputState window;
  window.move_pointer({10.0f, 10.0f});
  window.press_button(gfx::MouseButton::Left);  // place 0: a drag begins
  window.press_key(Key::R);
  window.move_pointer({50.0f, 10.0f});
  window.release_button(gfx::MouseButton::Left);  // place 1: dropped, then a new hold
  window.press_button(gfx::MouseButton::Left);
  window.press_button(gfx::MouseButton::Right);
  window.press_key(Key::Escape);
  gfx::TextInput frame;
  gfx::sample_input(window, frame);

  const ui::ClickPlaces places = ui::click_places(frame);
  ASSERT_EQ(std::vector<std::uint8_t>(places.begin(), places.end()), (std::vector<std::uint8_t>{0, 1}));

  const gfx::TextInput update = ui::without_clicks(frame);
  EXPECT_FALSE(update.left_pressed || update.left_released || update.right_pressed);
  EXPECT_TRUE(ui::left_edges(update).count == 0);
  EXPECT_TRUE(update.left_down);  // held as the frame ends
  EXPECT_EQ(update.pressed_keys().size(), 2U);

  const gfx::TextInput first = ui::clicks_at(frame, 0);
  EXPECT_TRUE(first.left_pressed);
  EXPECT_FALSE(first.left_released);
  EXPECT_TRUE(first.left_down);
  EXPECT_FALSE(first.right_pressed);
  EXPECT_FALSE(first.right_down);  // pressed at the later place
  EXPECT_TRUE(first.pressed_keys().empty());
  ASSERT_EQ(ui::left_edges(first).count, 1U);
  EXPECT_EQ(ui::left_edges(first).begin()->at, (gfx::Point{10.0f, 10.0f}));

  const gfx::TextInput second = ui::clicks_at(frame, 1);
  EXPECT_TRUE(second.left_pressed);
  EXPECT_TRUE(second.left_released);
  EXPECT_TRUE(second.left_down);
  EXPECT_TRUE(second.right_pressed);
  ASSERT_EQ(ui::left_edges(second).count, 2U);
  EXPECT_EQ(ui::left_edges(second).begin()->at, (gfx::Point{50.0f, 10.0f}));
  EXPECT_TRUE(second.pressed_keys().empty());
}

// A record filled by hand (no places noted) has its clicks before its keys:
// the way every frame read them before the window layer placed them.
TEST(PressOrder, ClicksWithoutPlacesComeBeforeTheKeys) {
  gfx::TextInput frame;
  frame.left_pressed = true;
  frame.left_released = true;
  frame.keys_pressed[0] = Key::Escape;
  frame.keys_pressed_count = 1;
  const ui::ClickPlaces places = ui::click_places(frame);
  ASSERT_EQ(places.count, 1U);
  EXPECT_EQ(places.places[0], 0U);
  const gfx::TextInput clicks = ui::clicks_at(frame, 0);
  EXPECT_TRUE(clicks.left_pressed && clicks.left_released);
  EXPECT_FALSE(clicks.left_down);
}

}  // namespace
}  // namespace ferrow::test::press_order_test
