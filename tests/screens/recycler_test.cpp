// The recycler: its menu request, the list and its selection across new
// lists, salvage by button, keys, right click and double click, the reply
// time-out and the result panel.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/input.hpp"
#include "ferrow/screens/recycler_screen.hpp"
#include "ferrow/shared/proto/station_view.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

#include "station_test_support.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::test {
namespace {

using screens::RecyclerScreen;

// At 1280 x 720 the panel lies at (160, 20), the content origin at (180, 90):
// row i's click rectangle is (180, 120 + 28 i, 280, 28).
constexpr float kRowsLeft = 190.0f;
constexpr float kFirstRowTop = 120.0f;
constexpr gfx::Point kRecycleButton{800.0f, 430.0f};

gfx::Point row_point(std::size_t row, float into = 14.0f) {
  return {kRowsLeft, kFirstRowTop + 28.0f * static_cast<float>(row) + into};
}

proto::ClientMessage salvage(std::uint8_t x, std::uint8_t y) {
  return proto::client_msg::SalvageItem{x, y};
}

class RecyclerTest : public ::testing::Test {
 protected:
  void open(std::vector<proto::SalvageableItemSnapshot> items) {
    open_empty();
    EXPECT_TRUE(harness.offer(recycler_update(std::move(items))));
    harness.frame({});
  }
  void open_empty() {
    auto root = probe_root();
    below = root.get();
    harness.stack().enter_root(std::move(root));
    auto screen = std::make_unique<RecyclerScreen>(kFixtureRecycler);
    recycler = screen.get();
    ASSERT_TRUE(harness.stack().push_overlay(std::move(screen)));
    harness.frame({});
  }

  ScreenHarness harness;
  RecyclerScreen* recycler = nullptr;
  ProbeScreen* below = nullptr;
};

TEST_F(RecyclerTest, AsksForItsMenuOnceAndAgainAfterEachRefreshNotice) {
  auto root = probe_root();
  harness.stack().enter_root(std::move(root));
  ASSERT_TRUE(harness.stack().push_overlay(std::make_unique<RecyclerScreen>(kFixtureRecycler)));
  const proto::ClientMessage open =
      proto::client_msg::OpenMenu{proto::menu_target::Recycler{kFixtureRecycler}};
  EXPECT_EQ(game_messages(harness.frame({})), (std::vector<proto::ClientMessage>{open}));
  EXPECT_TRUE(harness.frame({}).empty());
  EXPECT_TRUE(harness.offer(menu_refresh()));
  EXPECT_EQ(game_messages(harness.frame({})), (std::vector<proto::ClientMessage>{open}));
  EXPECT_TRUE(harness.frame({}).empty());
}

TEST_F(RecyclerTest, ConsumesEveryMenuStateAndDropsOtherVariants) {
  open(salvage_list(3));
  EXPECT_TRUE(harness.offer(hack_terminal_update(true, false)));
  ASSERT_TRUE(recycler->items().has_value());
  EXPECT_EQ(recycler->items()->size(), 3U);
  EXPECT_EQ(below->events, 0);
}

TEST_F(RecyclerTest, ANewListKeepsTheSelectedItemOrClearsTheSelection) {
  const auto a = salvage_item(1, 1, ItemKindTag::WeaponViper);
  const auto b = salvage_item(2, 1, ItemKindTag::Armor);
  const auto c = salvage_item(3, 1, ItemKindTag::Bandage);
  const auto d = salvage_item(4, 1, ItemKindTag::ModArmorPlate);
  struct Case {
    const char* name;
    std::vector<proto::SalvageableItemSnapshot> next;
    std::optional<std::size_t> expected;  // none: nothing selected
  };
  auto regraded = b;
  regraded.grade = ItemGrade::Prototype;
  regraded.count = 9;
  auto moved_cell = b;
  moved_cell.cell = {7, 7};
  const Case cases[] = {
      {"the item moved to row 0", {b, a, c, d}, 0},
      {"grade and count do not matter", {a, c, regraded}, 2},
      {"gone: nothing selected, not its neighbour", {a, c, d}, std::nullopt},
      {"same kind in another cell is another item", {a, moved_cell, c}, std::nullopt},
      {"gone and the list shorter: nothing selected", {d}, std::nullopt},
  };
  for (const Case& t : cases) {
    harness.stack().enter_root(probe_root());
    auto screen = std::make_unique<RecyclerScreen>(kFixtureRecycler);
    RecyclerScreen* r = screen.get();
    ASSERT_TRUE(harness.stack().push_overlay(std::move(screen)));
    harness.offer(recycler_update({a, b, c, d}));
    harness.frame({}, 1.0f);  // not the rest of the previous case's click
    harness.frame(FrameInput::click(row_point(1)));
    ASSERT_EQ(r->cursor().selected, 1U) << t.name;
    harness.offer(recycler_update(t.next));
    EXPECT_EQ(r->cursor().selected, t.expected.value_or(t.next.size())) << t.name;
  }
}

TEST_F(RecyclerTest, DoubleClickOnRecycleSalvagesOnlyTheItemSelected) {
  const auto a = salvage_item(1, 1, ItemKindTag::WeaponViper);
  const auto b = salvage_item(2, 1, ItemKindTag::Armor);
  open({a, b});
  harness.frame(FrameInput::click(row_point(0)));
  harness.frame({}, 1.0f);
  EXPECT_EQ(game_messages(harness.frame(FrameInput::click(kRecycleButton))),
            (std::vector<proto::ClientMessage>{salvage(1, 1)}));
  // The reply comes before the second click: a is salvaged, the list shrinks.
  harness.offer(session::InfoEvent{session::info_event::RecycleResult{{{ItemKindTag::Scrap, 1}}, std::nullopt}});
  harness.offer(recycler_update({b}));
  FrameInput release;
  release.pointer = kRecycleButton;
  release.left_released = true;
  harness.frame(release, 0.05f);
  EXPECT_TRUE(game_messages(harness.frame(FrameInput::click(kRecycleButton), 0.05f)).empty());
  EXPECT_EQ(recycler->cursor().selected, 1U) << "nothing selected";
  EXPECT_FALSE(recycler->recycle_button().enabled);
  EXPECT_TRUE(drawn_text(harness.draw(), "No item selected").has_value());
  // Picking b again salvages it.
  harness.frame(FrameInput::click(row_point(0)), 1.0f);
  harness.frame({}, 1.0f);
  EXPECT_EQ(game_messages(harness.frame(FrameInput::click(kRecycleButton))),
            (std::vector<proto::ClientMessage>{salvage(2, 1)}));
}

TEST_F(RecyclerTest, SalvagesTheSelectedItemByButtonEnterAndRightClick) {
  struct Case {
    const char* name;
    FrameInput input;
    std::uint8_t x;
  };
  FrameInput right = FrameInput{};
  right.pointer = row_point(2);
  right.right_pressed = true;
  const Case cases[] = {
      {"button", FrameInput::click(kRecycleButton), 1},
      {"Enter", FrameInput::press({gfx::Key::Return}), 1},
      {"right click selects the row and salvages it", right, 2},
  };
  for (const Case& c : cases) {
    open({salvage_item(0, 0, ItemKindTag::Armor), salvage_item(1, 0, ItemKindTag::Armor),
          salvage_item(2, 0, ItemKindTag::Armor)});
    harness.frame(FrameInput::click(row_point(1)));
    harness.frame({}, 1.0f);  // no double click with what follows
    EXPECT_EQ(game_messages(harness.frame(c.input)), (std::vector<proto::ClientMessage>{salvage(c.x, 0)}))
        << c.name;
    EXPECT_TRUE(recycler->pending()) << c.name;
    // One request at a time: nothing more while it is pending.
    EXPECT_TRUE(harness.frame(c.input).empty()) << c.name;
  }
}

// Taps of Down 120 ms apart, inside the repeat delay, each move a row, and
// Enter salvages the row stepped to.
TEST_F(RecyclerTest, QuickTapsEachMoveARowAndEnterSalvagesTheOnePicked) {
  open({salvage_item(1, 1, ItemKindTag::WeaponViper), salvage_item(2, 1, ItemKindTag::Armor),
        salvage_item(3, 1, ItemKindTag::Bandage), salvage_item(4, 1, ItemKindTag::ModArmorPlate)});
  for (int tap = 0; tap < 3; ++tap) harness.frame(FrameInput::press({gfx::Key::Down}), 0.12f);
  EXPECT_EQ(recycler->cursor().selected, 3U);
  EXPECT_EQ(game_messages(harness.frame(FrameInput::press({gfx::Key::Return}), 0.12f)),
            (std::vector<proto::ClientMessage>{salvage(4, 1)}));
}

// Separate presses always step: two Down presses in one frame move two rows,
// S let go and pressed again within the repeat delay moves again, and Enter
// typed before a Down in the same frame salvages the row it was typed on.
TEST_F(RecyclerTest, EverySeparatePressStepsInTheOrderTyped) {
  const auto items = [] {
    return std::vector<proto::SalvageableItemSnapshot>{
        salvage_item(1, 1, ItemKindTag::WeaponViper), salvage_item(2, 1, ItemKindTag::Armor),
        salvage_item(3, 1, ItemKindTag::Bandage), salvage_item(4, 1, ItemKindTag::ModArmorPlate)};
  };
  const auto held_s = [] {
    FrameInput input;
    input.movement = {0.0f, 1.0f};
    return input;
  };
  struct Case {
    const char* name;
    std::vector<FrameInput> frames;  // 50 ms apart
    std::size_t selected;
    std::vector<proto::ClientMessage> salvaged;
  };
  const std::vector<Case> cases = {
      {"two downs in one frame", {FrameInput::press({gfx::Key::Down, gfx::Key::Down})}, 2, {}},
      {"S tapped twice within the delay", {held_s(), FrameInput{}, held_s()}, 2, {}},
      {"S held on", {held_s(), held_s(), held_s()}, 1, {}},
      // The Down comes while the salvage is pending, which takes no keys.
      {"Enter, then Down in the same frame", {FrameInput::press({gfx::Key::Return, gfx::Key::Down})}, 0,
       {salvage(1, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness = ScreenHarness{};
    open(items());
    harness.frame({}, 1.0f);
    std::vector<proto::ClientMessage> salvaged;
    for (const FrameInput& frame : c.frames) {
      for (proto::ClientMessage& message : game_messages(harness.frame(frame, 0.05f))) salvaged.push_back(message);
    }
    EXPECT_EQ(recycler->cursor().selected, c.selected);
    EXPECT_EQ(salvaged, c.salvaged);
  }
}

// Keys held through the window layer: a held arrow steps a row with each of
// the system's automatic repeats; a held Enter salvages once, a held E or
// Escape closes once.
TEST_F(RecyclerTest, AHeldArrowStepsAtTheRepeatRateAndAHeldEnterOrEscapeActsOnce) {
  struct Case {
    const char* name;
    gfx::Key key;
    std::size_t selected;
    std::size_t salvaged;
    std::size_t closes;
  };
  const std::vector<Case> cases = {
      {"Down held for three repeats", gfx::Key::Down, 4, 0, 0},
      {"Up held, wrapping to the last rows", gfx::Key::Up, 2, 0, 0},
      {"Enter held", gfx::Key::Return, 0, 1, 0},
      {"E held", gfx::Key::E, 0, 0, 1},
      {"Escape held", gfx::Key::Escape, 0, 0, 1},
  };
  constexpr int kRepeats = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness = ScreenHarness{};
    open(salvage_list(6));
    harness.frame({}, 1.0f);
    ASSERT_EQ(recycler->cursor().selected, 0U);
    gfx::InputState window;
    std::vector<ui::UiAction> actions;
    // The press, then a repeat in each following frame, 40 ms apart.
    window.press_key(c.key);
    for (int frame = 0; frame <= kRepeats; ++frame) {
      if (frame > 0) window.press_key(c.key, /*repeat=*/true);
      for (ui::UiAction& action : harness.frame(window, 0.04f)) actions.push_back(std::move(action));
    }
    EXPECT_EQ(recycler->cursor().selected, c.selected);
    EXPECT_EQ(game_messages(actions).size(), c.salvaged);
    const std::vector<std::uint8_t> tags = action_tags(actions);
    EXPECT_EQ(static_cast<std::size_t>(std::count(tags.begin(), tags.end(), kCloseTag)), c.closes);
  }
  // An arrow held since before the screen came (walking when it opened)
  // steps nothing while it repeats.
  harness = ScreenHarness{};
  harness.stack().enter_root(probe_root());
  gfx::InputState window;
  window.press_key(gfx::Key::Down);
  (void)harness.frame(window, 0.04f);
  auto screen = std::make_unique<RecyclerScreen>(kFixtureRecycler);
  recycler = screen.get();
  ASSERT_TRUE(harness.stack().push_overlay(std::move(screen)));
  EXPECT_TRUE(harness.offer(recycler_update(salvage_list(6))));
  for (int frame = 0; frame < kRepeats; ++frame) {
    window.press_key(gfx::Key::Down, /*repeat=*/true);
    (void)harness.frame(window, 0.04f);
  }
  EXPECT_EQ(recycler->cursor().selected, 0U);
}

TEST_F(RecyclerTest, DoubleClickSalvagesTheRowOfTheFirstClick) {
  struct Case {
    const char* name;
    float second_dt;
    gfx::Point second;
    bool salvaged;
    std::size_t selected_after;
  };
  // The first click 2 px above row 1; the second lands 8 px lower, on row 1.
  const gfx::Point first = row_point(0, 26.0f);
  const Case cases[] = {
      {"within 0.3 s and 10 px, on the neighbouring row", 0.25f, {first.x, first.y + 8.0f}, true, 0},
      {"0.3 s later", 0.3f, {first.x, first.y + 8.0f}, false, 1},
      {"10 px away", 0.1f, {first.x, first.y + 10.0f}, false, 1},
  };
  for (const Case& c : cases) {
    open(salvage_list(5));
    harness.frame(FrameInput::click(first), 1.0f);
    EXPECT_EQ(recycler->cursor().selected, 0U) << c.name;
    const auto actions = harness.frame(FrameInput::click(c.second), c.second_dt);
    EXPECT_EQ(game_messages(actions).size(), c.salvaged ? 1U : 0U) << c.name;
    if (c.salvaged) {
      EXPECT_EQ(game_messages(actions)[0], salvage(0, 0)) << c.name;
    }
    EXPECT_EQ(recycler->cursor().selected, c.selected_after) << c.name;
  }
}

TEST_F(RecyclerTest, DoubleClickAfterAListWithoutTheItemSalvagesNothing) {
  const auto a = salvage_item(1, 1, ItemKindTag::WeaponViper);
  const auto b = salvage_item(2, 1, ItemKindTag::Armor);
  const auto c = salvage_item(3, 1, ItemKindTag::Bandage);
  open({a, b, c});
  harness.frame(FrameInput::click(row_point(1)), 1.0f);
  harness.offer(recycler_update({a, c}));  // b is gone; row 1 now holds c
  EXPECT_TRUE(game_messages(harness.frame(FrameInput::click(row_point(1)), 0.1f)).empty());
  EXPECT_FALSE(recycler->pending());

  // With the item still there (moved), the double click goes on and salvages it.
  harness.frame({}, 1.0f);
  harness.frame(FrameInput::click(row_point(1)), 0.1f);
  harness.offer(recycler_update({c, a}));  // c moved to row 0
  EXPECT_EQ(game_messages(harness.frame(FrameInput::click(row_point(1)), 0.1f)),
            (std::vector<proto::ClientMessage>{salvage(3, 1)}));
}

TEST_F(RecyclerTest, EmptyListDisablesRecyclingAndSaysSo) {
  open({});
  EXPECT_FALSE(recycler->recycle_button().enabled);
  EXPECT_TRUE(drawn_text(harness.draw(), "No salvageable items").has_value());
  EXPECT_TRUE(harness.frame(FrameInput::press({gfx::Key::Return})).empty());
  EXPECT_TRUE(harness.frame(FrameInput::press({gfx::Key::Space})).empty());
  EXPECT_TRUE(harness.frame(FrameInput::click(kRecycleButton)).empty());
}

TEST_F(RecyclerTest, WithoutAReplyTheSalvageTimesOutAfterFiveSeconds) {
  open(salvage_list(3));
  ASSERT_EQ(game_messages(harness.frame(FrameInput::press({gfx::Key::Return}))).size(), 1U);
  EXPECT_FALSE(recycler->recycle_button().enabled);
  EXPECT_TRUE(drawn_text(harness.draw(), "RECYCLING...").has_value());
  // The close box does nothing while pending.
  EXPECT_TRUE(harness.frame(FrameInput::click({1090.0f, 40.0f})).empty());
  harness.frame({}, 4.9f);
  EXPECT_TRUE(recycler->pending());
  harness.frame({}, 0.2f);
  EXPECT_FALSE(recycler->pending());
  EXPECT_TRUE(recycler->recycle_button().enabled);
  const auto status = drawn_text(harness.draw(), "Recycler timeout \xE2\x80\x94 try again");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->color, gfx::Color::from_rgba8(200, 80, 80));
  // Under the content, in the strip above the panel's bottom (700): the title's
  // rule runs at 66.
  EXPECT_FLOAT_EQ(status->baseline.y, 700.0f - 18.0f);
  // A late result is ignored; Escape now closes.
  harness.offer(
      session::InfoEvent{session::info_event::RecycleResult{{{ItemKindTag::Scrap, 1}}, std::nullopt}});
  harness.frame({});
  EXPECT_FALSE(recycler->last_salvaged().has_value());
  EXPECT_EQ(action_tags(harness.frame(FrameInput::press({gfx::Key::Escape}))),
            (std::vector<std::uint8_t>{kCloseTag}));
  harness.frame({}, 2.6f);
  EXPECT_FALSE(recycler->status().has_value());
}

// Closed while a salvage is pending (RECYCLE and then Escape in one frame,
// or Escape a moment later), the recycler waits for the salvage's answer, or
// for its wait to run out, and then closes; nothing acts in between.
TEST_F(RecyclerTest, AnEscapeWhileASalvageIsPendingClosesOnceTheAnswerIsIn) {
  struct Case {
    const char* name;
    FrameInput salvage_and_close;
    bool answered;  // the result comes, or else the wait runs out
  };
  FrameInput click_then_escape = FrameInput::click(kRecycleButton);
  click_then_escape.keys = {gfx::Key::Escape};
  const std::vector<Case> cases = {
      {"a click on RECYCLE, then Escape in the same frame, answered", click_then_escape, true},
      {"a click on RECYCLE, then Escape in the same frame, unanswered", click_then_escape, false},
      {"Down, Enter, Escape in one frame, answered",
       FrameInput::press({gfx::Key::Down, gfx::Key::Return, gfx::Key::Escape}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness = ScreenHarness{};
    open(salvage_list(3));
    harness.frame({}, 1.0f);
    const std::vector<ui::UiAction> pressed = harness.frame(c.salvage_and_close);
    EXPECT_EQ(game_messages(pressed).size(), 1U);
    EXPECT_EQ(std::ranges::count(action_tags(pressed), kCloseTag), 0);
    EXPECT_TRUE(recycler->pending());
    EXPECT_TRUE(recycler->closing());
    // Meanwhile nothing acts, and it stays.
    EXPECT_TRUE(harness.frame(FrameInput::press({gfx::Key::Return}), 0.5f).empty());
    if (c.answered) {
      EXPECT_TRUE(harness.offer(
          session::InfoEvent{session::info_event::RecycleResult{{{ItemKindTag::Scrap, 1}}, std::nullopt}}));
    }
    const std::vector<ui::UiAction> after = harness.frame({}, c.answered ? ScreenHarness::kFrameDt : 5.0f);
    EXPECT_TRUE(game_messages(after).empty());
    EXPECT_EQ(action_tags(after), (std::vector<std::uint8_t>{kCloseTag}));
  }
}

TEST_F(RecyclerTest, AResultShowsUnderLastSalvagedAndAMessageInRed) {
  open({salvage_item(0, 0, ItemKindTag::WeaponViper, 1, ItemGrade::Pristine)});
  harness.frame(FrameInput::press({gfx::Key::Return}));
  EXPECT_TRUE(harness.offer(
      session::InfoEvent{session::info_event::RecycleResult{{{ItemKindTag::Scrap, 2}}, std::nullopt}}));
  harness.frame({});
  const gfx::RecordingCanvas& canvas = harness.draw();
  const auto heading = drawn_text(canvas, "Last Salvaged");
  ASSERT_TRUE(heading.has_value());
  const auto texts = canvas.all<gfx::RecordingCanvas::Text>();
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const gfx::RecordingCanvas::Text& text) {
    return text.text == "Pristine Viper" &&
           text.baseline == gfx::Point{heading->baseline.x, heading->baseline.y + 28.0f};
  }));
  EXPECT_TRUE(drawn_text(canvas, "  Scrap x2").has_value());

  harness.frame(FrameInput::press({gfx::Key::Return}));
  harness.offer(session::InfoEvent{session::info_event::RecycleResult{{}, std::string("Item is locked")}});
  harness.frame({});
  const auto status = drawn_text(harness.draw(), "Item is locked");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->color, gfx::Color::from_rgba8(200, 80, 80));
  EXPECT_EQ(recycler->last_salvaged()->name, "Pristine Viper");
}

TEST_F(RecyclerTest, RowsNameTheirCountFromTwoAndBonusChancesInWholePercent) {
  auto single = salvage_item(0, 0, ItemKindTag::Armor, 1);
  auto triple = salvage_item(1, 0, ItemKindTag::Armor, 3);
  triple.bonus = {{ItemKindTag::Electronics, 1, 1, 0.5f}, {ItemKindTag::Scrap, 2, 4, 0.129f}};
  open({single, triple});
  harness.frame(FrameInput::click(row_point(1)));
  const gfx::RecordingCanvas& canvas = harness.draw();
  EXPECT_TRUE(drawn_text(canvas, "  Armor").has_value());
  EXPECT_TRUE(drawn_text(canvas, "> Armor x3").has_value());
  EXPECT_TRUE(drawn_text(canvas, "  Electronics x1 (50%)").has_value());
  EXPECT_TRUE(drawn_text(canvas, "  Scrap x2-4 (12%)").has_value());
}

TEST_F(RecyclerTest, ScrolledListDrawsOnlyWholeRowsWhereTheyAreClicked) {
  open(salvage_list(40));
  for (int i = 0; i < 39; ++i) harness.frame(FrameInput::press({gfx::Key::Down}), 0.2f);
  ASSERT_EQ(recycler->cursor().selected, 39U);
  harness.frame({});
  const gfx::RecordingCanvas& canvas = harness.draw();
  const auto& rows = recycler->row_rects();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().row, 39U);
  std::size_t drawn_rows = 0;
  for (const auto& row : rows) {
    EXPECT_GE(row.rect.y, kFirstRowTop);
    EXPECT_LE(row.rect.y + row.rect.h, kFirstRowTop + recycler->cursor().view_height);
    const auto* item = &(*recycler->items())[row.row];
    const std::string text = proto::recycler_row(*item, row.row == 39);
    for (const auto& drawn : canvas.all<gfx::RecordingCanvas::Text>()) {
      if (drawn.text == text && drawn.baseline.y > row.rect.y && drawn.baseline.y < row.rect.y + row.rect.h) {
        ++drawn_rows;
        break;
      }
    }
  }
  EXPECT_EQ(drawn_rows, rows.size());
  // A press on a row's text selects that row.
  harness.frame(FrameInput::click({kRowsLeft, rows.front().rect.y + 20.0f}), 1.0f);
  EXPECT_EQ(recycler->cursor().selected, rows.front().row);
}

// The list runs down to the content's bottom, above the panel's bottom
// strip, as many whole rows as the window holds at every size: its last row
// gives way to "  ..." while rows follow, and scrolled to its end the list
// starts on a whole row at its top and its last row takes that place.
TEST(RecyclerList, FillsItsRoomWithWholeRowsScrolledOrNot) {
  constexpr float kRow = RecyclerScreen::kRowHeight;
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    ScreenHarness harness(size);
    harness.stack().enter_root(probe_root());
    auto screen = std::make_unique<RecyclerScreen>(kFixtureRecycler);
    RecyclerScreen* recycler = screen.get();
    ASSERT_TRUE(harness.stack().push_overlay(std::move(screen)));
    harness.frame({});
    EXPECT_TRUE(harness.offer(recycler_update(salvage_list(40))));
    harness.frame({});
    const float scale = std::min({size.x / 960.0f, size.y / 680.0f, 1.0f});
    const float content_bottom = (size.y + 680.0f * scale) / 2.0f - 50.0f * scale;
    const std::vector<RecyclerScreen::RowRect> rows = recycler->row_rects();
    ASSERT_FALSE(rows.empty());
    const float list_top = rows.front().rect.y;
    // The "  ..." row under the rows, and less than a row left empty under it.
    const std::optional<gfx::RecordingCanvas::Text> more = drawn_text(harness.draw(), "  ...");
    ASSERT_TRUE(more.has_value());
    const float rows_bottom = rows.back().rect.y + rows.back().rect.h;
    EXPECT_FLOAT_EQ(more->baseline.y, rows_bottom + 20.0f);
    EXPECT_LE(rows_bottom + kRow, content_bottom);
    EXPECT_GT(rows_bottom + kRow, content_bottom - kRow);

    for (int i = 0; i < 39; ++i) harness.frame(FrameInput::press({gfx::Key::Down}), 0.2f);
    harness.frame({});  // the rows are laid out in the frame after the last step
    ASSERT_EQ(recycler->cursor().selected, 39U);
    const auto& scrolled = recycler->row_rects();
    EXPECT_EQ(scrolled.back().row, 39U);
    EXPECT_FLOAT_EQ(scrolled.front().rect.y, list_top);
    EXPECT_EQ(scrolled.size(), rows.size() + 1);  // the last row in the "  ..." row's place
    EXPECT_FALSE(drawn_text(harness.draw(), "  ...").has_value());
  }
}

TEST_F(RecyclerTest, WheelOfExactlyATenthDoesNotScroll) {
  open(salvage_list(40));
  FrameInput wheel;
  wheel.wheel = -0.1f;
  harness.frame(wheel);
  EXPECT_FLOAT_EQ(recycler->cursor().scroll, 0.0f);
  wheel.wheel = -1.0f;
  harness.frame(wheel);
  EXPECT_FLOAT_EQ(recycler->cursor().scroll, 84.0f);
}

TEST_F(RecyclerTest, LoadingShowsOnlyItsNoticeAndIgnoresKeys) {
  open_empty();
  const gfx::RecordingCanvas& canvas = harness.draw();
  EXPECT_TRUE(drawn_text(canvas, "Loading recycler menu...").has_value());
  EXPECT_FALSE(drawn_text(canvas, "RECYCLE").has_value());
  EXPECT_TRUE(harness.frame(FrameInput::press({gfx::Key::Escape})).empty());
  EXPECT_EQ(action_tags(harness.frame(FrameInput::click({1090.0f, 40.0f}))),
            (std::vector<std::uint8_t>{kCloseTag}));
}

}  // namespace
}  // namespace ferrow::test
