// A press that closes the top screen is the last of the frame's presses it
// takes: the stack hands it none of the frame's later actions, however the
// screen closes (its close queued, its own toggle, a flag its next update
// reads, or its close box clicked in the update walk).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/press_rules.hpp"
#include "ferrow/ui/screen_stack.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test::close_press_test {
namespace {

using gfx::Key;

// How the closing screen answers its close key.
enum class CloseBy {
  QueueCloseTop,   // queues CloseTop, as the stations do
  QueueOwnToggle,  // queues ToggleInventory: its own kind's toggle
  FlagForUpdate,   // sets a flag its next update turns into a Pop
  QueueEscape,     // queues the Escape action, which the loop pops it for
};

// An overlay that records the keys handed to it. Its close key (Escape)
// closes it as `close_by` says; every other key is taken as an act on its
// content and queues a game message, as Enter over a station's list does.
class ClosingScreen final : public ui::Screen {
 public:
  ClosingScreen(ui::ScreenKind kind, CloseBy close_by) : kind_(kind), close_by_(close_by) {}

  [[nodiscard]] ui::ScreenKind type_id() const override { return kind_; }
  [[nodiscard]] bool is_overlay() const override { return true; }
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return true; }
  [[nodiscard]] bool closing() const override { return flagged_; }

  ui::ScreenTransition update(ui::ScreenContext& ctx, float /*dt*/) override {
    if (close_in_next_update) {
      close_in_next_update = false;
      ctx.actions.push_back(ui::ui_action::CloseTop{});
    }
    return ui::screen_transition::None{};
  }
  void handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) override {
    const std::optional<Key> key = ui::action_key(action);
    if (!key) return;
    keys.push_back(*key);
    if (*key != Key::Escape) {
      ctx.actions.push_back(ui::ui_action::SendGameMessage{proto::ClientMessage{}});
      return;
    }
    switch (close_by_) {
      case CloseBy::QueueCloseTop: ctx.actions.push_back(ui::ui_action::CloseTop{}); break;
      case CloseBy::QueueOwnToggle: ctx.actions.push_back(ui::ui_action::ToggleInventory{}); break;
      case CloseBy::FlagForUpdate: flagged_ = true; break;
      case CloseBy::QueueEscape: ctx.actions.push_back(ui::ui_action::Escape{}); break;
    }
  }
  void draw(ui::DrawContext& /*ctx*/) override {}

  std::vector<Key> keys;
  // Its close box clicked: the next update queues its close.
  bool close_in_next_update = false;

 private:
  ui::ScreenKind kind_;
  CloseBy close_by_;
  bool flagged_ = false;
};

std::size_t game_messages(const std::vector<ui::UiAction>& queued) {
  std::size_t n = 0;
  for (const ui::UiAction& action : queued) n += action.get_if<ui::ui_action::SendGameMessage>() != nullptr ? 1 : 0;
  return n;
}

// The game root with `overlay` over it, both shown for a second, so every
// later press began while the overlay was on top.
ClosingScreen* over_game(ScreenHarness& harness, std::unique_ptr<ClosingScreen> overlay) {
  ClosingScreen* screen = overlay.get();
  harness.stack().enter_root(std::make_unique<ProbeScreen>());
  EXPECT_TRUE(harness.stack().push_overlay(std::move(overlay)));
  (void)harness.frame({}, 1.0f);
  return screen;
}

TEST(ClosePress, NoPressAfterTheCloseReachesTheScreenThatClosed) {
  struct Case {
    const char* name;
    ui::ScreenKind kind;
    CloseBy close_by;
    std::vector<Key> typed;
    std::vector<Key> handed;
    std::size_t messages;
  };
  const std::vector<Case> cases = {
      {"CloseTop, then Enter", ui::ScreenKind::Recycler, CloseBy::QueueCloseTop, {Key::Escape, Key::Return},
       {Key::Escape}, 0},
      {"CloseTop, then Tab, Enter and Delete", ui::ScreenKind::Inventory, CloseBy::QueueCloseTop,
       {Key::Escape, Key::Tab, Key::Return, Key::Delete}, {Key::Escape}, 0},
      {"its own kind's toggle, then Enter", ui::ScreenKind::Inventory, CloseBy::QueueOwnToggle,
       {Key::Escape, Key::Return}, {Key::Escape}, 0},
      {"a flag its next update reads, then Enter", ui::ScreenKind::Social, CloseBy::FlagForUpdate,
       {Key::Escape, Key::Return}, {Key::Escape}, 0},
      {"the Escape action over the game, then a digit", ui::ScreenKind::ControlsHelp, CloseBy::QueueEscape,
       {Key::Escape, Key::Num1}, {Key::Escape}, 0},
      {"the keys before the close still act", ui::ScreenKind::Recycler, CloseBy::QueueCloseTop,
       {Key::Return, Key::Delete, Key::Escape, Key::Return}, {Key::Return, Key::Delete, Key::Escape}, 2},
      // Another kind's toggle opens that screen over this one: not a close,
      // but the last press all the same.
      {"a toggle of another kind opens a screen over it", ui::ScreenKind::Recycler, CloseBy::QueueOwnToggle,
       {Key::Escape, Key::Return}, {Key::Escape}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    ClosingScreen* screen = over_game(harness, std::make_unique<ClosingScreen>(c.kind, c.close_by));
    ASSERT_EQ(harness.stack().size(), 2U);

    const std::vector<ui::UiAction> queued = harness.frame(FrameInput::press(c.typed));

    EXPECT_EQ(screen->keys, c.handed);
    EXPECT_EQ(game_messages(queued), c.messages);
  }
}

// Its close box clicked in the update walk, the top screen takes none of the
// frame's keys.
TEST(ClosePress, AScreenThatClosedInItsUpdateTakesNoKeyOfThatFrame) {
  ScreenHarness harness;
  ClosingScreen* screen =
      over_game(harness, std::make_unique<ClosingScreen>(ui::ScreenKind::Recycler, CloseBy::QueueCloseTop));
  screen->close_in_next_update = true;

  const std::vector<ui::UiAction> queued = harness.frame(FrameInput::press({Key::Return, Key::Delete}));

  EXPECT_TRUE(screen->keys.empty());
  EXPECT_EQ(game_messages(queued), 0U);
  ASSERT_EQ(queued.size(), 1U);
  EXPECT_NE(queued.front().get_if<ui::ui_action::CloseTop>(), nullptr);
}

// A close that was not carried out (here nobody carries out what the screen
// queued) leaves a screen that answers the next frame's presses.
TEST(ClosePress, TheScreenAnswersAgainTheFrameAfter) {
  ScreenHarness harness;
  ClosingScreen* screen =
      over_game(harness, std::make_unique<ClosingScreen>(ui::ScreenKind::Recycler, CloseBy::QueueCloseTop));
  (void)harness.frame(FrameInput::press({Key::Escape, Key::Return}));
  ASSERT_EQ(screen->keys, std::vector<Key>{Key::Escape});

  const std::vector<ui::UiAction> queued = harness.frame(FrameInput::press({Key::Return}), 1.0f);

  EXPECT_EQ(screen->keys, (std::vector<Key>{Key::Escape, Key::Return}));
  EXPECT_EQ(game_messages(queued), 1U);
}

// The root screen's own close is not carried out (the bottom screen stays),
// so the keys after it still reach it.
TEST(ClosePress, TheBottomScreensCloseStopsNothing) {
  ScreenHarness harness;
  auto made = std::make_unique<ClosingScreen>(ui::ScreenKind::Test, CloseBy::QueueCloseTop);
  ClosingScreen* root = made.get();
  harness.stack().enter_root(std::move(made));
  (void)harness.frame({}, 1.0f);

  (void)harness.frame(FrameInput::press({Key::Escape, Key::Return}));

  EXPECT_EQ(root->keys, (std::vector<Key>{Key::Escape, Key::Return}));
}

TEST(ClosePress, WhatTakesAScreenOffTheStack) {
  ScreenHarness harness;
  ui::ScreenStack& stack = harness.stack();
  stack.enter_root(std::make_unique<ProbeScreen>());
  ASSERT_TRUE(stack.push_overlay(std::make_unique<ClosingScreen>(ui::ScreenKind::Inventory, CloseBy::QueueCloseTop)));
  ASSERT_TRUE(stack.push_overlay(std::make_unique<ClosingScreen>(ui::ScreenKind::Social, CloseBy::QueueCloseTop)));
  ASSERT_TRUE(stack.escape_closes_top());
  constexpr std::size_t kRoot = 0;
  constexpr std::size_t kInventory = 1;
  constexpr std::size_t kSocial = 2;

  struct Case {
    const char* name;
    std::size_t index;
    std::function<ui::UiAction()> action;
    bool closes;
  };
  const std::vector<Case> cases = {
      {"an overlay's CloseTop", kInventory, [] { return ui::UiAction(ui::ui_action::CloseTop{}); }, true},
      {"the root's CloseTop", kRoot, [] { return ui::UiAction(ui::ui_action::CloseTop{}); }, false},
      {"Escape from the top screen", kSocial, [] { return ui::UiAction(ui::ui_action::Escape{}); }, true},
      {"Escape from below the top", kInventory, [] { return ui::UiAction(ui::ui_action::Escape{}); }, false},
      {"the top screen's own toggle", kSocial, [] { return ui::UiAction(ui::ui_action::ToggleSocial{}); }, true},
      {"the social screen's close", kSocial, [] { return ui::UiAction(ui::ui_action::CloseSocial{}); }, true},
      {"the inventory's toggle from the inventory under no other", kInventory, [] { return ui::UiAction(ui::ui_action::ToggleInventory{}); },
       true},
      {"another kind's toggle", kSocial, [] { return ui::UiAction(ui::ui_action::ToggleInventory{}); }, false},
      {"a recap's dismissal", kSocial, [] { return ui::UiAction(ui::ui_action::DismissRecap{}); }, true},
      {"a game message", kSocial, [] { return ui::UiAction(ui::ui_action::SendGameMessage{proto::ClientMessage{}}); }, false},
      {"past the stack's top", 3, [] { return ui::UiAction(ui::ui_action::CloseTop{}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stack.closes_screen_at(c.index, c.action()), c.closes);
  }
}

// With only the game on the stack Escape opens the pause menu: the game
// screen's Escape is no close of it (it opens a screen over it instead).
TEST(ClosePress, EscapeOverTheGameAloneIsNoClose) {
  ScreenHarness harness;
  harness.stack().enter_root(std::make_unique<ProbeScreen>());
  EXPECT_FALSE(harness.stack().escape_closes_top());
  EXPECT_FALSE(harness.stack().closes_screen_at(0, ui::ui_action::Escape{}));
}

}  // namespace
}  // namespace ferrow::test::close_press_test
