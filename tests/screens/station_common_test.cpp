// What every station screen shares: the list cursor, the cancel handler, the
// menu request and the panel frame with its close box and buttons.
#include "ferrow/screens/station_common.hpp"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/station_screens.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::test {
namespace {

using screens::ListCursor;

// Rows are 28 px high in a 350 px view, so twelve and a half fit and the partly shown row matters
// in the scroll cases. The selection is written straight to the field after the count is set, so
// this helper asks for no scrolling to reach it.
ListCursor cursor_of(std::size_t rows, std::size_t selected = 0) {
  ListCursor cursor(28.0f, 350.0f);
  cursor.set_count(rows);
  cursor.selected = selected;
  return cursor;
}

// Each case makes a single move from a prepared state and checks the result, the selected row and
// the stored time together. The held cases bracket the repeat delay: 0.149 s after the last move
// is refused, 0.16 s is accepted.
TEST(ListCursor, MovesOneRowPerRepeatDelayAndWrapsAtBothEnds) {
  struct Case {
    const char* name;
    std::size_t rows;
    std::size_t selected;
    double last_move;
    float vertical;
    double now;
    bool moved;
    std::size_t expected;
    bool held = true;  // the axis was held that way since the last move
  };
  // Minus infinity makes the time since the last move infinite, so the delay cannot be what
  // refuses a move in these cases.
  constexpr double kNever = -std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"down", 5, 1, kNever, 1.0f, 0.0, true, 2},
      {"up", 5, 1, kNever, -1.0f, 0.0, true, 0},
      {"down from the last row wraps to the first", 5, 4, kNever, 1.0f, 0.0, true, 0},
      {"up from the first row wraps to the last", 5, 0, kNever, -1.0f, 0.0, true, 4},
      {"held within the delay", 5, 1, 1.0, 1.0f, 1.149, false, 1},
      {"held past the delay", 5, 1, 1.0, 1.0f, 1.16, true, 2},
      {"let go and pressed again within the delay (S twice)", 5, 1, 1.0, 1.0f, 1.1, true, 2, false},
      {"turned the other way within the delay", 5, 1, 1.0, -1.0f, 1.1, true, 0},
      {"axis of exactly 0.5 is not a move", 5, 1, kNever, 0.5f, 0.0, false, 1},
      {"axis of exactly -0.5 is not a move", 5, 1, kNever, -0.5f, 0.0, false, 1},
      {"empty list", 0, 0, kNever, 1.0f, 0.0, false, 0},
  };
  for (const Case& c : cases) {
    ListCursor cursor = cursor_of(c.rows, c.selected);
    // The hold is always downwards, so the case with a vertical of -1 turns against it and moves
    // after only 0.1 s, while the same direction would still be waiting.
    if (c.held && c.last_move != kNever) {
      cursor.hold(1.0f, c.last_move);  // down, held since its last move
    } else {
      // Only the time is set here and no direction is recorded as held. That is why the case that
      // let go can move again at 1.1, inside the delay.
      cursor.last_move = c.last_move;
    }
    EXPECT_EQ(cursor.move(c.vertical, c.now), c.moved) << c.name;
    EXPECT_EQ(cursor.selected, c.expected) << c.name;
    // A refused move must leave the time alone. If it were refreshed on every refused frame, a
    // held key would keep pushing its own repeat away and never move again.
    EXPECT_EQ(cursor.last_move, c.moved ? c.now : c.last_move) << c.name;
  }
}

// A separate press moves however soon after the last move; the key held on
// after it repeats only a whole delay later.
TEST(ListCursor, APressMovesAtOnceAndTheHeldKeyRepeatsAfterTheDelay) {
  ListCursor cursor = cursor_of(5, 1);
  cursor.last_move = 1.0;
  EXPECT_TRUE(cursor.press(1.0f, 1.12));
  EXPECT_EQ(cursor.selected, 2U);
  EXPECT_FALSE(cursor.move(1.0f, 1.12));  // the same frame's held axis
  // This is 0.26 s after the move at 1.0 but only 0.14 s after the press, so the refusal shows
  // that the press restarted the delay.
  EXPECT_FALSE(cursor.move(1.0f, 1.26));
  EXPECT_TRUE(cursor.move(1.0f, 1.28));
  EXPECT_EQ(cursor.selected, 3U);
  // A press the other way is taken 0.01 s after the repeat, since a press does not wait for the
  // delay.
  EXPECT_TRUE(cursor.press(-1.0f, 1.29));
  EXPECT_EQ(cursor.selected, 2U);
}

// The moves are a whole second apart so that the repeat delay refuses none of them and only the
// scrolling is under test.
TEST(ListCursor, KeepsTheSelectedRowWhollyInView) {
  ListCursor cursor = cursor_of(40, 11);
  ASSERT_TRUE(cursor.move(1.0f, 0.0));  // row 12 ends at 364 px, 14 px below a 350 px view
  EXPECT_FLOAT_EQ(cursor.scroll, 14.0f);
  EXPECT_TRUE(cursor.move(-1.0f, 1.0));  // row 11 starts at 308: in view, no scroll
  EXPECT_FLOAT_EQ(cursor.scroll, 14.0f);
  cursor.select(0);
  EXPECT_FLOAT_EQ(cursor.scroll, 0.0f);
  ASSERT_TRUE(cursor.move(-1.0f, 2.0));  // wraps to row 39
  // Forty rows take 1120 px, so the furthest scroll is 1120 - 350 = 770 px, which puts the last
  // row's bottom edge on the view's.
  EXPECT_FLOAT_EQ(cursor.scroll, 40.0f * 28.0f - 350.0f);
  const ListCursor::Range rows = cursor.visible_rows();
  EXPECT_EQ(rows.end, 40U);
  EXPECT_EQ(rows.first, 28U);  // row 27 starts 14 px above the view
}

// A view with room for one row shows that row, not the more line alone;
// with two, the second gives way to the more line while rows follow.
TEST(ListCursor, TheMoreLineNeverTakesAViewsOnlyRow) {
  constexpr float kRow = 28.0f;
  struct Case {
    const char* name;
    float view;
    std::size_t selected;
    ListCursor::Range shown;
  };
  const std::vector<Case> cases = {
      {"one row of room, the first selected", kRow, 0, {0, 1}},
      {"one row of room, the third selected", kRow, 2, {2, 3}},
      {"two rows of room", 2.0f * kRow, 0, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListCursor cursor(kRow, c.view);
    // The flag goes on before the count and the selection, so the scroll that select picks is
    // already made with the more line in force.
    cursor.more_line = true;
    cursor.set_count(5);
    cursor.select(c.selected);
    const ListCursor::Range rows = cursor.visible_rows();
    EXPECT_EQ(rows.first, c.shown.first);
    // The end is one past the last row shown: {2, 3} is row 2 alone. With two rows of room, {0, 1}
    // leaves the second place to the more line.
    EXPECT_EQ(rows.end, c.shown.end);
  }
}

// From row 30 of 40, a count of 20 selects row 19 and limits the scroll to 560 - 350 = 210 px.
// Five rows take 140 px, less than the view, so the limit is zero and not a negative number. An
// empty list selects 0.
TEST(ListCursor, ANewRowCountClampsTheSelectionAndTheScroll) {
  struct Case {
    const char* name;
    std::size_t selected;
    float scroll;
    std::size_t rows;
    std::size_t expected_selected;
    float expected_scroll;
  };
  const Case cases[] = {
      {"shrinks below the selection: the new last row", 30, 500.0f, 20, 19, 20.0f * 28.0f - 350.0f},
      {"shrinks to fewer rows than a view", 8, 100.0f, 5, 4, 0.0f},
      {"empty", 3, 10.0f, 0, 0, 0.0f},
      {"grows: nothing moves", 3, 10.0f, 100, 3, 10.0f},
  };
  for (const Case& c : cases) {
    ListCursor cursor = cursor_of(40, c.selected);
    // The scroll is set after the cursor has its forty rows, so the new count below is the only
    // thing that can clamp it.
    cursor.scroll = c.scroll;
    cursor.set_count(c.rows);
    EXPECT_EQ(cursor.selected, c.expected_selected) << c.name;
    EXPECT_FLOAT_EQ(cursor.scroll, c.expected_scroll) << c.name;
  }
}

// One wheel unit is 3 * 28 = 84 px, and a positive wheel lowers the scroll: 200 becomes 116. The
// result tells whether the wheel was taken, and not-a-number must leave the scroll as it was,
// since it would spoil every later sum.
TEST(ListCursor, WheelScrollsThreeRowsAUnitWithinTheRange) {
  struct Case {
    const char* name;
    float wheel;
    // Decides whether a wheel of exactly 0.1 counts: it does when this is false and does not when
    // it is true.
    bool strict;
    float start;
    bool scrolled;
    float expected;
  };
  const Case cases[] = {
      {"one unit down", -1.0f, false, 0.0f, true, 84.0f},
      {"one unit up", 1.0f, false, 200.0f, true, 116.0f},
      {"exactly 0.1 scrolls", -0.1f, false, 0.0f, true, 8.4f},
      {"exactly 0.1 does nothing where it must be above", -0.1f, true, 0.0f, false, 0.0f},
      {"below 0.1", -0.09f, false, 0.0f, false, 0.0f},
      {"clamped at the top", 5.0f, false, 30.0f, true, 0.0f},
      {"clamped at the bottom", -100.0f, false, 0.0f, true, 40.0f * 28.0f - 350.0f},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), false, 30.0f, false, 30.0f},
  };
  for (const Case& c : cases) {
    ListCursor cursor = cursor_of(40);
    cursor.scroll = c.start;
    EXPECT_EQ(cursor.scroll_wheel(c.wheel, c.strict), c.scrolled) << c.name;
    EXPECT_NEAR(cursor.scroll, c.expected, 1e-3) << c.name;
  }
}

TEST(ListCursor, VisibleRowsAreOnlyWholeRows) {
  ListCursor cursor = cursor_of(40);
  cursor.scroll = 10.0f;  // row 0 is cut at the top, row 12 ends at 364 > 360
  const ListCursor::Range rows = cursor.visible_rows();
  EXPECT_EQ(rows.first, 1U);
  // Row 11 ends at 336 px, inside the view's 360, so it is the last whole row and the end is 12.
  EXPECT_EQ(rows.end, 12U);
  // A list shorter than the view ends at its own count, not at the twelve rows that would fit.
  EXPECT_EQ(cursor_of(3).visible_rows().end, 3U);
  EXPECT_EQ(cursor_of(0).visible_rows().end, 0U);
}

TEST(StationFrame, CancelQueuesOneCloseAndNothingElseDoes) {
  std::vector<ui::UiAction> actions;
  ui::ScreenContext ctx{.actions = actions};
  // Tries the kinds from zero up to MiddleClick. A kind numbered above it would not be covered
  // until this bound is moved.
  for (std::uint8_t kind = 0; kind <= static_cast<std::uint8_t>(ui::InputActionKind::MiddleClick); ++kind) {
    ui::InputAction action;
    action.kind = static_cast<ui::InputActionKind>(kind);
    EXPECT_EQ(screens::close_on_cancel(ctx, action), action.kind == ui::InputActionKind::KeyEscape);
  }
  // The one tag proves that the refused kinds queued nothing, which their false results alone
  // would not show.
  EXPECT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kCloseTag}));
}

TEST(StationFrame, MenuRequestGoesOutOnceUntilRearmed) {
  std::vector<ui::UiAction> actions;
  ui::ScreenContext ctx{.actions = actions};
  screens::StationMenuRequest request(proto::menu_target::Recycler{9});
  EXPECT_TRUE(request.request(ctx));
  EXPECT_FALSE(request.request(ctx));
  request.rearm();
  EXPECT_TRUE(request.request(ctx));
  const proto::ClientMessage expected = proto::client_msg::OpenMenu{proto::menu_target::Recycler{9}};
  // Three requests leave two messages: the one made before rearming was dropped, not kept for
  // later. Both carry the entity given at construction.
  EXPECT_EQ(game_messages(actions), (std::vector<proto::ClientMessage>{expected, expected}));
}

TEST(StationFrame, CloseBoxAndButtonsExcludeTheirRightAndBottomEdges) {
  // A 500 x 300 panel at 1280 x 720 lies at (390, 210); its close box at (846, 220, 32, 32).
  const screens::StationFrame frame{screens::station_panel("T", 500.0f, 300.0f, 0)};
  struct Case {
    gfx::Point pointer;
    bool inside;
  };
  const Case cases[] = {{{846.0f, 220.0f}, true},
                        {{877.9f, 251.9f}, true},
                        {{878.0f, 230.0f}, false},
                        {{850.0f, 252.0f}, false},
                        {{845.9f, 230.0f}, false}};
  for (const Case& c : cases) {
    gfx::TextInput input;
    input.screen_w = 1280.0f;
    input.screen_h = 720.0f;
    input.pointer_x = c.pointer.x;
    input.pointer_y = c.pointer.y;
    // The button is pressed in every case, so only the pointer's position decides the outcome.
    input.left_pressed = true;
    std::vector<ui::UiAction> actions;
    ui::ScreenContext ctx{.actions = actions, .text = &input};
    EXPECT_EQ(frame.layout(ctx).close_clicked, c.inside) << c.pointer.x << "," << c.pointer.y;

    ui::Button button;
    button.rect = {0.0f, 0.0f, 32.0f, 32.0f};
    // The button starts at the origin and is moved onto the close box's place, so the same
    // pointers and answers serve for both. Placing it also works out the hover, so it comes before
    // the click check.
    screens::place_button(button, {846.0f, 220.0f}, c.pointer);
    EXPECT_EQ(button.hovered, c.inside);
    EXPECT_EQ(screens::button_clicked(button, ctx), c.inside);
  }
}

// In the 480 x 340 window the 960 x 680 panel is halved, and its close box with it, from 32 px to
// 16. In the larger window the scale stays at 1 and the panel is centred: (1920 - 960) / 2 = 480.
TEST(StationFrame, PanelShrinksWithASmallWindowAndKeepsItsSizeInALargeOne) {
  const screens::StationFrame frame{screens::station_panel("T", 960.0f, 680.0f, 0)};
  struct Case {
    gfx::Point window;
    gfx::Rect panel;
    gfx::Rect close;
  };
  const Case cases[] = {
      {{480.0f, 340.0f}, {0.0f, 0.0f, 480.0f, 340.0f}, {458.0f, 5.0f, 16.0f, 16.0f}},
      {{1920.0f, 1080.0f}, {480.0f, 200.0f, 960.0f, 680.0f}, {1396.0f, 210.0f, 32.0f, 32.0f}},
  };
  for (const Case& c : cases) {
    gfx::TextInput input;
    input.screen_w = c.window.x;
    input.screen_h = c.window.y;
    // The right edge itself is outside the box, so the pointer sits just short of it, while the
    // top edge counts as inside.
    input.pointer_x = c.close.x + c.close.w - 0.01f;
    input.pointer_y = c.close.y;
    input.left_pressed = true;
    std::vector<ui::UiAction> actions;
    ui::ScreenContext ctx{.actions = actions, .text = &input};
    const ui::PanelLayout layout = frame.layout(ctx);
    EXPECT_EQ(layout.rect, c.panel);
    EXPECT_TRUE(layout.close_clicked);
    // The content inset scales with the panel: 20 and 70 px at full size, 10 and 35 in the halved
    // one.
    EXPECT_FLOAT_EQ(layout.content.x, c.panel.x + 20.0f * layout.scale);
    EXPECT_FLOAT_EQ(layout.content.y, c.panel.y + 70.0f * layout.scale);
  }
}

// The two requests carry different entity numbers, so a screen built with the other's entity would
// show up.
TEST(StationFrame, TheGameLoopsFactoryBuildsTheStationScreensForTheirEntities) {
  ui::PlaceholderScreenFactory factory;
  screens::register_station_screens(factory);
  const auto recycler = factory.make(ui::screen_request::Recycler{31});
  const auto* built = ui::screen_as<screens::RecyclerScreen>(*recycler);
  // Asserted, not expected, so that the test stops here before a null pointer is read on the next
  // line.
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->recycler_entity(), 31U);
  const auto terminal = factory.make(ui::screen_request::HackTerminal{32});
  const auto* hack = ui::screen_as<screens::HackTerminalScreen>(*terminal);
  ASSERT_NE(hack, nullptr);
  EXPECT_EQ(hack->terminal_entity(), 32U);
}

}  // namespace
}  // namespace ferrow::test
