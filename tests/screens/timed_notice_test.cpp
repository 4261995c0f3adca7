// The timed notice: its countdown and time limit, dismissal by the first key
// or button only, and its message wrapped inside the panel.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/screens/timed_notice_screen.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/overlay_menu_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"

#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {
namespace {

using screens::TimedNoticeScreen;

// Puts the notice over a bare root or the inventory and checks how it leaves and what it draws. It
// has two ways out. Reaching the time limit pops it within the harness frame and returns no
// action, while a key or button only returns a close action, and the notice stays on the stack
// until that action is carried out. Each case builds its own harness, so elapsed time and queued
// closes do not carry over.
constexpr float kLimit = TimedNoticeScreen::kStepNoticeLimit;

// The raw pointer is taken before the move, and the stack owns the notice from then on, so callers
// may use it only while the notice is open. EXPECT is used because a gtest ASSERT cannot return
// from a function with a result.
TimedNoticeScreen* open_notice(ScreenHarness& harness, std::string_view message) {
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  auto notice = std::make_unique<TimedNoticeScreen>(message, kLimit);
  TimedNoticeScreen* screen = notice.get();
  EXPECT_TRUE(harness.stack().push_overlay(std::move(notice)));
  return screen;
}

bool notice_open(const ScreenHarness& harness) {
  return harness.stack().top()->type_id() == ui::ScreenKind::TimedNotice;
}

TEST(TimedNotice, CountdownFollowsTheElapsedTimeAndTheLimitPopsIt) {
  struct Case {
    float elapsed;
    int shown;
    bool open;
  };
  // The countdown rounds up: after 0.01 s, 4.99 s remain and show as 5, and after 4.99 s the last
  // 0.01 s still shows as 1. The limit is inclusive, so exactly 5.0 s closes the notice. The 0 in
  // the closed cases is not compared.
  for (const Case& c : {Case{0.01f, 5, true}, Case{4.2f, 1, true}, Case{4.99f, 1, true}, Case{5.0f, 0, false},
                        Case{7.0f, 0, false}}) {
    SCOPED_TRACE(c.elapsed);
    ScreenHarness harness;
    TimedNoticeScreen* notice = open_notice(harness, "Step done");
    EXPECT_EQ(notice->seconds_left(), 5);
    EXPECT_TRUE(drawn_text(harness.draw(), "Auto-dismiss in 5s").has_value());
    EXPECT_TRUE(harness.frame({}, c.elapsed).empty());
    EXPECT_EQ(notice_open(harness), c.open);
    // Past the limit the stack has dropped the notice, so the pointer must not be read.
    if (c.open) {
      EXPECT_EQ(notice->seconds_left(), c.shown);
      EXPECT_TRUE(drawn_text(harness.draw(), screens::countdown_text(c.shown)).has_value());
    }
  }
}

TEST(TimedNotice, TheFirstKeyOrButtonDismissesOnlyTheNotice) {
  struct Case {
    const char* name;
    FrameInput input;
  };
  FrameInput key_and_press = FrameInput::click({640, 360});
  key_and_press.keys = {gfx::Key::Delete, gfx::Key::E};
  const std::vector<Case> cases = {
      {"one key", FrameInput::press({gfx::Key::R})},
      {"two keys in one frame", FrameInput::press({gfx::Key::Escape, gfx::Key::Space})},
      {"a left press", FrameInput::click({10, 10})},
      {"keys and a press", key_and_press},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    open_notice(harness, "Step done");
    // The movement and pointer actions of an idle frame leave it open.
    FrameInput idle;
    idle.pointer = {300, 300};
    idle.movement = {1.0f, 0.0f};
    EXPECT_TRUE(harness.frame(idle).empty());
    // The whole list is compared, so two keys, or two keys with a press, must still give one close
    // and not one per input.
    EXPECT_EQ(action_tags(harness.frame(c.input)), (std::vector<std::uint8_t>{kCloseTag}));
    // Until the close is carried out, further input queues nothing more.
    EXPECT_TRUE(harness.frame(FrameInput::press({gfx::Key::Escape})).empty());
  }
}

TEST(TimedNotice, OverTheInventoryDeleteAndAPressOnlyDismissIt) {
  ScreenHarness harness;
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  ASSERT_TRUE(harness.stack().push_overlay(std::make_unique<screens::InventoryScreen>()));
  ASSERT_TRUE(harness.offer(menu_update(inventory_state())));
  harness.frame({}, 1.0f);
  ASSERT_TRUE(harness.stack().push_overlay(std::make_unique<TimedNoticeScreen>("Step done", kLimit)));
  harness.frame({});
  // Delete and a left press in one frame over the backpack's scrap at (0, 0):
  // the inventory below sees neither, so no stack is dropped.
  FrameInput both = FrameInput::click({200.0f, 125.0f});
  both.keys = {gfx::Key::Delete};
  std::vector<ui::UiAction> actions = harness.frame(both);
  EXPECT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kCloseTag}));
  // Carries out the close and hands back whatever else was queued; an empty rest means the
  // inventory added no action of its own.
  EXPECT_TRUE(harness.pop_on_close(std::move(actions)).empty());
  EXPECT_EQ(harness.stack().top()->type_id(), ui::ScreenKind::Inventory);
  // The press did not start a drag in the inventory either.
  FrameInput carry;
  carry.pointer = {400.0f, 400.0f};
  // The button is held away from where it was pressed, so a drag begun by that press would still
  // be running in this frame.
  carry.left_down = true;
  EXPECT_TRUE(harness.frame(carry).empty());
  const auto* inventory = ui::screen_as<screens::InventoryScreen>(*harness.stack().top());
  ASSERT_NE(inventory, nullptr);
  EXPECT_FALSE(inventory->drag().dragging.has_value());
}

TEST(TimedNotice, MessageWrapsInsideThePanelAboveTheHint) {
  struct Case {
    const char* name;
    std::string message;
    std::size_t min_lines;
  };
  const std::vector<Case> cases = {
      {"empty", "", 0},
      {"300 characters", long_notice_text(), 3},
      {"far more than the panel holds", [] {
         std::string text;
         for (int i = 0; i < 30; ++i) text += long_notice_text();
         return text;
       }(),
       12},
  };
  // At 1280 x 720 the 700 x 500 panel spans 290..990 x 110..610; the hint's baseline is 580.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    TimedNoticeScreen* notice = open_notice(harness, c.message);
    // size() counts bytes and a UTF-8 scalar takes at most 4, so this bounds the stored text at
    // one scalar over the maximum, even for the thirty-fold message.
    EXPECT_LE(notice->message().size(), 4 * (session::max_scalars(session::TextKind::Description) + 1));
    harness.frame({});
    const gfx::RecordingCanvas& canvas = harness.draw();
    const auto hint = drawn_text(canvas, "Press any key to dismiss");
    ASSERT_TRUE(hint.has_value());
    EXPECT_EQ(hint->baseline.y, 580.0f);
    ASSERT_TRUE(drawn_text(canvas, "SIM-\u039417").has_value());
    std::size_t lines = 0;
    for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
      // Message lines are told apart by their size of 22. The heading is excluded by its text so
      // that it cannot count as a line, which matters most for the empty message.
      if (text.size != 22 || text.text.empty() || text.text == "SIM-\u039417") continue;
      ++lines;
      // 550 is 30 above the hint's baseline, so even the longest message must be cut off before it
      // reaches the hint.
      EXPECT_LE(text.baseline.y, 550.0f);
      EXPECT_GE(text.baseline.x, 290.0f);
    }
    EXPECT_GE(lines, c.min_lines);
    // With a minimum of 0 the check above passes for any count, so the empty message needs an
    // exact one.
    if (c.min_lines == 0) {
      EXPECT_EQ(lines, 0u);
    }
  }
}

}  // namespace
}  // namespace ferrow::test
