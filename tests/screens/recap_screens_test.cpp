// The death and extraction recaps on the real screen stack: item worth and
// order, the fade gate, scrolling, kill lines, colours and the buttons.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/account_upgrade_screen.hpp"
#include "ferrow/screens/death_screen.hpp"
#include "ferrow/screens/extraction_success_screen.hpp"
#include "ferrow/screens/recap_view.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {
namespace {

namespace scr = screens;
using gfx::Key;
using Text = gfx::RecordingCanvas::Text;

// Action tags as the tests compare them: 31 is expected from the save button or its highlight, 34
// from the dock and continue buttons and from the dismiss keys.
constexpr std::uint8_t kOpenUpgrade = 31;
constexpr std::uint8_t kDismiss = 34;
// Passed as the length of one empty frame before any input that should count. A frame of 0.01 s,
// as in the key test below, still falls inside the fade.
constexpr float kAppeared = 0.06f;  // past the fade gate

// Keeps the actions' order and number, so comparing the result with a one-element vector also
// fails when a frame yields a second action or none.
std::vector<std::uint8_t> tags(const std::vector<ui::UiAction>& actions) {
  std::vector<std::uint8_t> out;
  for (const auto& action : actions) out.push_back(action.tag());
  return out;
}

// Puts the screen over a plain game root, as an overlay. The raw pointer is taken before the move
// because the stack owns the screen afterwards. It stays usable only while the harness lives and
// the overlay is on its stack.
template <class Screen>
Screen* show(ScreenHarness& harness, std::unique_ptr<Screen> screen) {
  Screen* raw = screen.get();
  harness.stack().enter_root(ui::make_placeholder_screen(ui::ScreenKind::Game, "game"));
  harness.stack().push_overlay(std::move(screen));
  return raw;
}

// Draws the screen anew on each call, so a vector taken before an input frame still holds the old
// picture and can be compared with one taken after it.
std::vector<Text> texts(ScreenHarness& harness) {
  return harness.draw().all<Text>();
}

// Exact match on the whole string, first hit in drawing order, null when absent. The result points
// into the vector passed in, so a caller that reads its fields must keep that vector in a
// variable.
const Text* find_text(const std::vector<Text>& all, std::string_view text) {
  const auto it = std::find_if(all.begin(), all.end(), [&](const Text& t) { return t.text == text; });
  return it == all.end() ? nullptr : &*it;
}

// Counts exact matches. The tests need the number because an item can be drawn twice, once among
// the most valuable rows and once in the list.
std::size_t count_text(const std::vector<Text>& all, std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(all.begin(), all.end(), [&](const Text& t) { return t.text == text; }));
}

// Worth is value times quantity times a grade factor. The first row is 10 x 3 = 30, and 75 means a
// factor of 2.5 for Prototype; without a grade the same stack stays at 30. The fourth is 2 x
// 2147483648 = 4294967296, one more than 32 bits hold, and the fifth is 6000000000, so both must
// stop at the maximum.
TEST(DeathScreen, ItemWorthTable) {
  struct Case {
    const char* name;
    std::uint32_t value;
    std::uint32_t quantity;
    std::optional<ItemGrade> grade;
    std::uint32_t worth;
  };
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  const Case cases[] = {
      {"grade 3, value 10, three of them", 10, 3, ItemGrade::Prototype, 75},
      {"grade 1, value 1, rounded up", 1, 1, ItemGrade::Refurbished, 2},
      {"ungraded stack", 10, 3, std::nullopt, 30},
      {"a product past 32 bits saturates instead of wrapping", 2, 2147483648U, std::nullopt, kMax},
      {"graded and past 32 bits", 3, 2000000000U, ItemGrade::Scavenged, kMax},
      {"worthless kind", 0, 5, ItemGrade::Pristine, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(scr::recap_value(c.value, c.quantity, c.grade), c.worth) << c.name;
}

// Guards the sort against a wrapped product: a stack whose worth wrapped to 0 would land at the
// end of the list instead of at its head.
TEST(DeathScreen, HugeStackSortsFirst) {
  // A kind worth 2 and the most valuable kind there is.
  std::optional<ItemKindTag> two;
  // The search starts from Scrap and reads its definition without a null check, so Scrap has to
  // keep an entry in the item table.
  ItemKindTag best = ItemKindTag::Scrap;
  for (std::size_t i = 0; i < kPlainItemKindCount; ++i) {
    const auto tag = static_cast<ItemKindTag>(i);
    const ItemDef* def = item_def(tag);
    // A tag may have no definition; such tags are skipped before their value is read.
    if (def == nullptr) continue;
    // The kinds are looked up by value, so the test does not depend on which item happens to be
    // worth 2. The value must be exactly 2 for the product below to be exactly 2^32.
    if (def->value == 2 && !two) two = tag;
    if (def->value > item_def(best)->value) best = tag;
  }
  // Stops here if the table has no kind worth 2, since the optional is dereferenced below.
  ASSERT_TRUE(two.has_value());
  std::vector<GridItem> items(3);
  // The most valuable kind goes in first, so the huge stack can reach the top only by being sorted
  // past it, not by keeping its place.
  items[0].kind = best;
  items[1].kind = *two;
  items[1].count = 2147483648U;  // 2 x 2^31 wraps to 0 in 32 bits
  items[2].kind = *two;
  EXPECT_EQ(scr::recap_item_value(items[1]), std::numeric_limits<std::uint32_t>::max());
  const std::vector<scr::RecapItemLine> lines = scr::recap_item_lines(items);
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_TRUE(lines[0].text.ends_with(" x2147483648")) << lines[0].text;
}

// Ties must keep the input order, which takes a stable sort. The pair of Scrap is worth more and
// moves from last to first; the ungraded single and the Scavenged single are worth the same, so
// they follow in the order they were given.
TEST(DeathScreen, EqualWorthKeepsItsOrderAndLinesNameTheQuantity) {
  std::vector<GridItem> items(3);
  items[0].kind = ItemKindTag::Scrap;
  items[1].kind = ItemKindTag::Scrap;
  items[1].count = 1;
  items[1].grade = ItemGrade::Scavenged;  // factor 1.0: the same worth
  items[2].kind = ItemKindTag::Scrap;
  items[2].count = 2;
  const std::vector<scr::RecapItemLine> lines = scr::recap_item_lines(items);
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_TRUE(lines[0].text.ends_with(" x2"));
  // The grade tells the two equal lines apart: the ungraded item came before the graded one in the
  // input and must still do so.
  EXPECT_FALSE(lines[1].grade.has_value());
  EXPECT_EQ(lines[2].grade, ItemGrade::Scavenged);
  // Item lines carry a two-space indent; other tests here match on that prefix.
  EXPECT_TRUE(lines[1].text.starts_with("  "));
}

// A name too long for the items column is cut before its count, which stays
// whole, in the most valuable rows and in the list, on both recaps at every size.
TEST(RecapScreens, ALongItemNameIsCutBeforeItsCount) {
  std::vector<GridItem> items(2);
  // This kind and grade together give the long name. The Scrap beside it has a short one and does
  // not match the prefix searched for below.
  items[0].kind = ItemKindTag::AmmoMediumKinetic;
  items[0].count = 3;
  items[0].grade = ItemGrade::Refurbished;
  items[1].kind = ItemKindTag::Scrap;
  items[1].count = 2;
  // The uncut line without its count, indent included, as it would read if the column were wide
  // enough.
  const std::string name = "  Refurbished Kinetic Medium Ammo";
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    for (const bool death : {true, false}) {
      SCOPED_TRACE(testing::Message() << (death ? "death" : "extraction") << " at " << size.x << "x" << size.y);
      ScreenHarness harness(size);
      if (death) {
        session::DeathRecap recap;
        recap.items_lost = items;
        (void)show(harness, std::make_unique<scr::DeathScreen>(recap));
      } else {
        session::ExtractionRecap recap;
        recap.extracted_items = items;
        (void)show(harness, std::make_unique<scr::ExtractionSuccessScreen>(recap, false));
      }
      harness.frame({}, kAppeared);
      std::vector<std::string> lines;
      // Picks out the long item by the start of its line, because the end of the name may be gone.
      // With one such item, two hits mean one in each place.
      for (const Text& text : texts(harness)) {
        if (text.text.starts_with("  Refurbished")) lines.push_back(text.text);
      }
      ASSERT_EQ(lines.size(), 2U) << "in the most valuable rows and in the list";
      for (const std::string& line : lines) {
        EXPECT_TRUE(line.ends_with(" x3")) << line;
        // Proves that a cut took place at this size; without it the test would also pass for a
        // column wide enough to hold everything.
        EXPECT_NE(line, name + " x3") << "the whole line does not fit the column";
        // At least the first 20 characters must survive, which is "  Refurbished Kineti", so a cut
        // that left little more than the count would fail.
        EXPECT_TRUE(line.starts_with(name.substr(0, 20))) << line;
      }
    }
  }
}

// Seconds are cut, not rounded: 59.9 gives 59s. Minutes run on past an hour, so 3600 is 60m 0s,
// and a negative time counts as zero.
TEST(DeathScreen, TimeTexts) {
  EXPECT_EQ(scr::recap_time_text(59.9f), "59s");
  EXPECT_EQ(scr::recap_time_text(61.0f), "1m 1s");
  EXPECT_EQ(scr::recap_time_text(3600.0f), "60m 0s");
  EXPECT_EQ(scr::recap_time_text(-5.0f), "0s");
}

// Space, Enter and Escape dismiss once the recap has appeared, and never before.
TEST(DeathScreen, KeysDismissOnlyAfterTheFade) {
  for (const Key key : {Key::Space, Key::Return, Key::Escape}) {
    // A new harness for each key, so each one meets a recap whose fade has just begun.
    ScreenHarness harness;
    show(harness, death_fixture("3"));
    // The key goes down in a frame of 0.01 s, while the recap is still fading in, and must yield
    // no action at all.
    EXPECT_TRUE(harness.frame(FrameInput::press({key}), 0.01f).empty()) << gfx::key_name(key);
    // An idle frame carries the recap past the gate, so the next press is judged on its own.
    harness.frame({}, kAppeared);
    EXPECT_EQ(tags(harness.frame(FrameInput::press({key}))), std::vector<std::uint8_t>{kDismiss})
        << gfx::key_name(key);
  }
}

// The left and top edges belong to the button, the right and bottom edges do not. The button spans
// x 490 to 790 and y 550 to 600, so clicks at (790, 551) and (491, 600) miss, while (789.5, 550)
// hits.
TEST(DeathScreen, ButtonIsHalfOpenAndHovers) {
  ScreenHarness harness;
  scr::DeathScreen* screen = show(harness, death_fixture("0"));
  const gfx::Rect button = scr::DeathScreen::button_rect(harness.size());
  EXPECT_EQ(button, (gfx::Rect{490.0f, 550.0f, 300.0f, 50.0f}));
  harness.frame({}, kAppeared);
  EXPECT_TRUE(harness.frame(FrameInput::click({button.x + button.w, button.y + 1.0f})).empty());
  EXPECT_TRUE(harness.frame(FrameInput::click({button.x + 1.0f, button.y + button.h})).empty());
  // The two misses must not leave the button marked as hovered; the hit further down must.
  EXPECT_FALSE(screen->button_hovered());
  EXPECT_EQ(tags(harness.frame(FrameInput::click({button.x + button.w - 0.5f, button.y}))),
            std::vector<std::uint8_t>{kDismiss});
  EXPECT_TRUE(screen->button_hovered());
}

// The window shows six rows of 25 units each, so the scroll range is 25 for each item past the
// sixth: 0 for 6 items, 25 for 7, and 34 x 25 = 850 for 40.
TEST(DeathScreen, ListScrollsOnlyPastSixItems) {
  struct Case {
    std::size_t items;
    float max_scroll;
  };
  for (const Case c : {Case{6, 0.0f}, Case{7, 25.0f}, Case{40, 850.0f}}) {
    SCOPED_TRACE(c.items);
    ScreenHarness harness;
    auto made = std::make_unique<scr::DeathScreen>(death_recap(c.items));
    scr::DeathScreen* screen = show(harness, std::move(made));
    EXPECT_FLOAT_EQ(screen->items().max_scroll(), c.max_scroll);
    // For 40 items this is "... 34 more". For 6 it is "... 0 more", a text that must not be drawn,
    // which the count below checks.
    const std::string more = fmt::format("... {} more", c.items - std::min<std::size_t>(c.items, 6));
    const std::string above = fmt::format("... {} above", c.items - std::min<std::size_t>(c.items, 6));
    const std::vector<Text> before = texts(harness);
    // Only the lower mark at the top.
    EXPECT_EQ(count_text(before, more), c.items > 6 ? 1U : 0U);
    EXPECT_EQ(count_text(before, above), 0U);
    FrameInput wheel;
    // Negative turns the list down. The amount overshoots even the longest case, so the scroll
    // must stop exactly at its maximum.
    wheel.wheel = -100.0f;
    harness.frame(wheel);
    EXPECT_FLOAT_EQ(screen->items().scroll(), c.max_scroll);
    const std::vector<Text> after = texts(harness);
    // Only the upper mark at the bottom.
    EXPECT_EQ(count_text(after, more), 0U);
    EXPECT_EQ(count_text(after, above), c.items > 6 ? 1U : 0U);
    // Seven items are the smallest list that scrolls: rows 0 to 5 show at first, rows 1 to 6 after
    // the wheel. The last item is also outside the most valuable rows, hence the count of 0
    // before.
    if (c.items == 7) {
      // The seventh item comes into the window's bottom row.
      const std::string& last = screen->items().lines().back().text;
      EXPECT_EQ(count_text(before, last), 0U);
      EXPECT_EQ(count_text(after, last), 1U);
    }
  }
}

// Higher counts come first and names break ties, so Alpha goes ahead of Bravo though it is given
// after it. Six types go in and five lines come out: Fox, last among the types with one kill, is
// dropped.
TEST(DeathScreen, KillLinesByCountThenNameAndTheLinesBelowMove) {
  session::DeathRecap recap = death_recap(0);
  recap.kills_by_type = {{"Bravo", 2}, {"Alpha", 2}, {"Crawler", 9}, {"Delta", 1}, {"Echo", 1}, {"Fox", 1}};
  ScreenHarness harness;
  show(harness, std::make_unique<scr::DeathScreen>(recap));
  const std::vector<Text> all = texts(harness);
  std::vector<std::string> kills;
  for (const Text& t : all) {
    // Kill lines are recognised by the indent together with an "x" followed by a space. Item lines
    // put the number straight after the x, so they do not match.
    if (t.text.find("x ") != std::string::npos && t.text.starts_with("  ")) kills.push_back(t.text);
  }
  EXPECT_EQ(kills, (std::vector<std::string>{"  9x Crawler", "  2x Alpha", "  2x Bravo", "  1x Delta",
                                             "  1x Echo"}));
  // Lays the panel out separately to get the content's top edge, so the expected height is
  // relative to the panel and not a fixed window position.
  const ui::PanelLayout panel =
      ui::layout_panel(scr::recap_panel_spec("KILLED IN ACTION", 1), harness.size(), {}, false);
  const Text* collected = find_text(all, "Items Collected:");
  ASSERT_NE(collected, nullptr);
  // The heading under the kills stands 230 below the content's top with five kill lines drawn; a
  // change in their number or spacing moves it.
  EXPECT_FLOAT_EQ(collected->baseline.y, panel.content.y + 230.0f);
  ASSERT_NE(find_text(all, "Sentinel Drone"), nullptr);  // the cause of death
}

// The same line is drawn twice in different colours. The expected vector also fixes the drawing
// order: the reddish most valuable row first, then the grey list row.
TEST(DeathScreen, UngradedColoursDifferBetweenTopAndList) {
  session::DeathRecap recap = death_recap(0);
  recap.items_lost.resize(1);  // one ungraded item: in the top rows and in the list
  ScreenHarness harness;
  scr::DeathScreen* screen = show(harness, std::make_unique<scr::DeathScreen>(recap));
  const std::string& line = screen->items().lines().at(0).text;
  std::vector<gfx::Color> colours;
  for (const Text& t : texts(harness)) {
    if (t.text == line) colours.push_back(t.color);
  }
  EXPECT_EQ(colours, (std::vector<gfx::Color>{gfx::Color::from_rgba8(255, 150, 150),
                                              gfx::Color::from_rgba8(200, 200, 200)}));
}

TEST(DeathScreen, EmptyRecapShowsItsPlaceholders) {
  // Nothing is set on this recap, so each placeholder has to come from the screen's handling of
  // empty fields.
  session::DeathRecap recap;
  ScreenHarness harness;
  show(harness, std::make_unique<scr::DeathScreen>(recap));
  const std::vector<Text> all = texts(harness);
  EXPECT_NE(find_text(all, "No items were lost"), nullptr);
  EXPECT_NE(find_text(all, "Unknown"), nullptr);
}

// The buttons and the key hint under them stay inside the recap's panel at
// every window size, never below its bottom edge or far from it.
TEST(RecapScreens, ButtonsAndHintLieInsideThePanel) {
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f},
                                gfx::Point{1920.0f, 1080.0f}}) {
    const gfx::Rect panel = ui::layout_panel(scr::recap_panel_spec("", 0), size, {}, false).rect;
    // Touching an edge of the panel still counts as inside.
    const auto inside = [&](const gfx::Rect& r) {
      return r.x >= panel.x && r.y >= panel.y && r.x + r.w <= panel.x + panel.w && r.y + r.h <= panel.y + panel.h;
    };
    ScreenHarness harness(size);
    // The guest recap is used because it has both buttons and the longer guest hint, and so has
    // the most to fit.
    scr::ExtractionSuccessScreen* extraction = show(harness, extraction_fixture("guest"));
    EXPECT_TRUE(inside(scr::DeathScreen::button_rect(size))) << size.x;
    EXPECT_TRUE(inside(extraction->dock_rect(size))) << size.x;
    EXPECT_TRUE(inside(*extraction->save_rect(size))) << size.x;
    const std::vector<Text> drawn = texts(harness);
    const Text* hint = find_text(drawn, scr::ExtractionSuccessScreen::kGuestHint);
    ASSERT_NE(hint, nullptr);
    // The hint's baseline must lie strictly between the bottom of the DOCK button and the bottom
    // of the panel.
    EXPECT_GT(hint->baseline.y, extraction->dock_rect(size).y + extraction->dock_rect(size).h) << size.x;
    EXPECT_LT(hint->baseline.y, panel.y + panel.h) << size.x;
  }
}

// Forty lost items: the list's lower "..." reads as the list's, standing
// clear of the button under it at every size, as does its last row.
TEST(RecapScreens, TheListsMoreMarkStandsClearOfTheButton) {
  constexpr float kClearance = 16.0f;
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f},
                                gfx::Point{1920.0f, 1080.0f}}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    ScreenHarness harness(size);
    (void)show(harness, death_fixture("40"));
    // One frame runs first, so that what is measured is a recap that has been updated and not just
    // built.
    harness.frame({});
    const gfx::Rect button = scr::DeathScreen::button_rect(size);
    // Holds the lowest bottom edge of ink among the texts above the button; y grows downwards, so
    // lowest means largest.
    float lowest = 0.0f;
    bool mark = false;
    for (const Text& t : texts(harness)) {
      if (t.baseline.y >= button.y) continue;  // the button's label and the hint
      const gfx::TextMetrics ink = gfx::measure_text(t.text, gfx::Font::ui(), t.size);
      // The ink's top is the baseline less offset_y, and its bottom is the height further down.
      // With a baseline of 500, an offset of 12 and a height of 15, the ink ends at 503.
      lowest = std::max(lowest, t.baseline.y - ink.offset_y + ink.height);
      mark = mark || t.text.starts_with("... ");
    }
    // Without this check the clearance could pass simply because the mark was missing or had
    // slipped below the button's top, where the loop skips it.
    EXPECT_TRUE(mark);
    EXPECT_GE(button.y - lowest, kClearance);
  }
}

// The list as the frame notes it: the hidden count of its List region and
// whether a scroll bar (a cue taller than wide) is drawn.
struct NotedList {
  // Stays empty when no List region was marked, which differs from a list that hides 0 items.
  std::optional<std::uint32_t> hidden;
  bool scroll_bar = false;
};

NotedList noted_list(const gfx::RecordingCanvas& canvas) {
  NotedList noted;
  for (const auto& mark : canvas.region_marks()) {
    // Some marks carry no region; they are passed over before the kind is read.
    if (!mark.region) continue;
    if (mark.region->kind == gfx::RegionKind::List) noted.hidden = mark.region->hidden;
    // The shape is what tells a scroll bar from other cues, so a cue wider than tall does not
    // count.
    if (mark.region->kind == gfx::RegionKind::Cue && mark.region->rect.h > mark.region->rect.w)
      noted.scroll_bar = true;
  }
  return noted;
}

// A list longer than its six rows says how many items follow and how many
// lie above, shows a scroll bar beside its rows, and Up and Down move it a
// row a press, at every size; a guest's highlight still goes to SAVE
// PROGRESS with Right, not with Down.
TEST(RecapScreens, ALongListCountsWhatItHidesAndTheKeysScrollIt) {
  struct Case {
    const char* name;
    // A function rather than a finished screen, because each case is run at three window sizes and
    // each run needs a new screen to hand to the stack.
    std::function<std::unique_ptr<ui::Screen>()> make;
    // The number of items in the fixture. It also marks the guest case further down, the one with
    // 12.
    std::size_t items;
  };
  const std::vector<Case> cases{
      {"death 40", [] { return death_fixture("40"); }, 40},
      {"extraction 40", [] { return extraction_fixture("40"); }, 40},
      {"guest", [] { return extraction_fixture("guest"); }, 12},
  };
  for (const gfx::Point size :
       {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << size.x << "x" << size.y);
      ScreenHarness harness(size);
      ui::Screen* screen = show(harness, c.make());
      harness.frame({}, kAppeared);
      // The cases hand over plain screens, so the real type is recovered here. One of the two
      // pointers is null, and the lines are read through the other.
      const auto* death = dynamic_cast<scr::DeathScreen*>(screen);
      const auto* extraction = dynamic_cast<scr::ExtractionSuccessScreen*>(screen);
      const std::vector<scr::RecapItemLine>& lines =
          death ? death->items().lines() : extraction->items().lines();
      ASSERT_EQ(lines.size(), c.items);
      // At the top 6 rows are visible, so 40 items give "... 34 more" and the guest's 12 give "...
      // 6 more". One step down leaves one fewer below: 33 and 5.
      const std::string more = fmt::format("... {} more", c.items - 6);
      const std::string fewer = fmt::format("... {} more", c.items - 7);

      std::vector<Text> drawn = texts(harness);
      EXPECT_NE(find_text(drawn, more), nullptr);
      EXPECT_EQ(find_text(drawn, "... 1 above"), nullptr);
      // The region's hidden count must agree with the number in the drawn text, so both ways of
      // telling what is hidden stay in step.
      const NotedList top = noted_list(harness.draw());
      EXPECT_EQ(top.hidden, c.items - 6);
      EXPECT_TRUE(top.scroll_bar);
      // The first item stands in "Most Valuable:" and in the list's first row.
      EXPECT_EQ(count_text(drawn, lines[0].text), 2U);
      // Index 6 is the seventh item, the first one below the window.
      EXPECT_EQ(count_text(drawn, lines[6].text), 0U);

      // One press moves the window from rows 0 to 5 to rows 1 to 6. The first item is then left
      // only under "Most Valuable:", and the seventh comes into view.
      harness.frame(FrameInput::press({Key::Down}));
      drawn = texts(harness);
      EXPECT_NE(find_text(drawn, fewer), nullptr);
      EXPECT_NE(find_text(drawn, "... 1 above"), nullptr);
      EXPECT_EQ(count_text(drawn, lines[0].text), 1U);
      EXPECT_EQ(count_text(drawn, lines[6].text), 1U);
      // Down went to the list and must not have moved the highlight off the first button.
      if (extraction != nullptr) {
        EXPECT_EQ(extraction->highlighted(), 0U);
      }

      harness.frame(FrameInput::press({Key::Up}));
      drawn = texts(harness);
      EXPECT_NE(find_text(drawn, more), nullptr);
      EXPECT_EQ(find_text(drawn, "... 1 above"), nullptr);
      // Right moves the guest's highlight to the second button, and Return then acts on it. This
      // shows that the scrolling keys took nothing away from choosing a button.
      if (c.items == 12) {
        harness.frame(FrameInput::press({Key::Right}));
        EXPECT_EQ(extraction->highlighted(), 1U);
        EXPECT_EQ(tags(harness.frame(FrameInput::press({Key::Return}))),
                  std::vector<std::uint8_t>{kOpenUpgrade});
      }
    }
  }
}

// W and S step the list a row a press as the arrows do: also a tap that
// went down and up within one frame (the walking axis never shows it held)
// and two taps in one frame, while a held key steps once.
TEST(RecapScreens, EveryTapOfWOrSStepsTheList) {
  // Sends key presses with the movement axis left alone, as when a key is already up again by the
  // end of the frame.
  const auto tap = [](std::vector<Key> keys) { return FrameInput::press(std::move(keys)); };
  // Also sets the axis, where 1.0 is down. With no keys listed it stands for a key still held from
  // an earlier frame, which must not step again.
  const auto held = [](std::vector<Key> keys, float axis) {
    FrameInput input = FrameInput::press(std::move(keys));
    input.movement = {0.0f, axis};
    return input;
  };
  struct Case {
    const char* name;
    std::vector<FrameInput> frames;
    // The index of the top visible row after the last frame. With 40 items it could reach 34, so
    // none of these cases runs into the bottom end.
    std::size_t first_row;
  };
  const std::vector<FrameInput> six_taps(6, tap({Key::S}));
  std::vector<FrameInput> down_and_up(4, tap({Key::S}));
  down_and_up.insert(down_and_up.end(), 4, tap({Key::W}));
  // Each press counts in the order typed. Two frames of two taps make 4. Four held frames hold a
  // single press, so they make 1, while a second press with the axis unchanged makes 2. W at the
  // top has nowhere to go, so W then S ends on row 1; the other order would end on 0.
  const std::vector<Case> cases = {
      {"six S taps, each within a frame", six_taps, 6},
      {"two S taps in one frame", {tap({Key::S, Key::S}), tap({Key::S, Key::S})}, 4},
      {"four S taps, then four W taps", down_and_up, 0},
      {"S held for a while", {held({Key::S}, 1.0f), held({}, 1.0f), held({}, 1.0f), held({}, 1.0f)}, 1},
      {"S pressed again while the axis still shows it", {held({Key::S}, 1.0f), held({Key::S}, 1.0f)}, 2},
      {"W at the top, then S, in one frame", {tap({Key::W, Key::S})}, 1},
      {"S, then the down arrow, in one frame", {tap({Key::S, Key::Down})}, 2},
  };
  for (const bool death : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (death ? "death: " : "extraction: ") << c.name);
      ScreenHarness harness;
      // The two fixtures have different types, so one is cast to the base for the conditional to
      // have a common type. The flag picks the matching cast back when the list is read below.
      ui::Screen* screen =
          death ? static_cast<ui::Screen*>(show(harness, death_fixture("40"))) : show(harness, extraction_fixture("40"));
      harness.frame({}, kAppeared);
      // Stepping the list must yield no action: none of these keys may dismiss the recap or press
      // a button.
      for (const FrameInput& frame : c.frames) EXPECT_TRUE(harness.frame(frame, 0.016f).empty());
      const scr::RecapItemList& items = death ? dynamic_cast<scr::DeathScreen*>(screen)->items()
                                              : dynamic_cast<scr::ExtractionSuccessScreen*>(screen)->items();
      EXPECT_EQ(items.first_row(), c.first_row);
    }
  }
}

// The two buttons are centred as a pair. DOCK spans 330 to 630, a gap of 20 follows, and SAVE
// PROGRESS spans 650 to 950, so the middle is (330 + 950) / 2 = 640. The recap stays up after each
// action here, which lets one harness try a click, a key and another click in turn.
TEST(ExtractionSuccess, GuestButtonsAndActions) {
  ScreenHarness harness;
  scr::ExtractionSuccessScreen* screen = show(harness, extraction_fixture("guest"));
  const gfx::Rect dock = screen->dock_rect(harness.size());
  const std::optional<gfx::Rect> save = screen->save_rect(harness.size());
  // The rectangle is optional and is read below, so the test ends here if the guest has no save
  // button.
  ASSERT_TRUE(save.has_value());
  EXPECT_EQ(dock, (gfx::Rect{330.0f, 550.0f, 300.0f, 50.0f}));
  EXPECT_FLOAT_EQ(save->x - (dock.x + dock.w), 20.0f);
  EXPECT_FLOAT_EQ((dock.x + save->x + save->w) / 2.0f, 640.0f);
  harness.frame({}, kAppeared);
  EXPECT_EQ(tags(harness.frame(FrameInput::click({save->x + 5.0f, save->y + 5.0f}))),
            std::vector<std::uint8_t>{kOpenUpgrade});
  EXPECT_EQ(tags(harness.frame(FrameInput::press({Key::Space}))), std::vector<std::uint8_t>{kDismiss});
  EXPECT_EQ(tags(harness.frame(FrameInput::click({dock.x + 5.0f, dock.y + 5.0f}))),
            std::vector<std::uint8_t>{kDismiss});
  EXPECT_NE(find_text(texts(harness), scr::ExtractionSuccessScreen::kGuestHint), nullptr);
}

TEST(ExtractionSuccess, NamedAccountHasNoSaveButton) {
  ScreenHarness harness;
  scr::ExtractionSuccessScreen* screen = show(harness, extraction_fixture("3"));
  EXPECT_FALSE(screen->save_rect(harness.size()).has_value());
  harness.frame({}, kAppeared);
  // Where the guest's SAVE PROGRESS would be.
  EXPECT_TRUE(harness.frame(FrameInput::click({800.0f, 620.0f})).empty());
  const std::vector<Text> all = texts(harness);
  EXPECT_EQ(find_text(all, "SAVE PROGRESS"), nullptr);
  // A named account gets the plain key hint in place of the guest's.
  EXPECT_NE(find_text(all, "[SPACE] or [Click]"), nullptr);
}

// A guest who secures the account from the recap's SAVE PROGRESS comes back
// to a named account's recap: one DOCK button in the middle, a line that says
// the account is secured, and nothing left that asks to save.
TEST(ExtractionSuccess, TheRecapFollowsTheAccountOnceItIsSecured) {
  ScreenHarness harness;
  // The screen was built for a guest, and the harness has to agree; otherwise the next frame could
  // already count as the account being secured.
  harness.is_guest = true;
  scr::ExtractionSuccessScreen* screen = show(harness, extraction_fixture("guest"));
  harness.frame({}, kAppeared);
  ASSERT_TRUE(screen->save_rect(harness.size()).has_value());
  harness.is_guest = false;  // the upgrade form succeeded
  // The change of account reaches the recap through a frame, so its state and button places are
  // read only after this one.
  harness.frame({});
  EXPECT_TRUE(screen->secured());
  EXPECT_FALSE(screen->save_rect(harness.size()).has_value());
  // The DOCK button stands where a named account's recap has it.
  ScreenHarness named;
  const scr::ExtractionSuccessScreen* named_screen = show(named, extraction_fixture("3"));
  EXPECT_EQ(screen->dock_rect(harness.size()), named_screen->dock_rect(named.size()));
  // Width 1280 gives 490, so DOCK now spans 490 to 790. The click below at x = 800 is therefore
  // just right of it, yet inside the 650 to 950 that SAVE PROGRESS covered.
  EXPECT_FLOAT_EQ(screen->dock_rect(harness.size()).x, (harness.size().x - 300.0f) / 2.0f);
  const std::vector<Text> all = texts(harness);
  EXPECT_EQ(find_text(all, "SAVE PROGRESS"), nullptr);
  EXPECT_EQ(find_text(all, scr::ExtractionSuccessScreen::kGuestHint), nullptr);
  EXPECT_NE(find_text(all, "Account secured  |  [SPACE] or [Click]"), nullptr);
  // Where SAVE PROGRESS was, right of the DOCK button now in the middle.
  EXPECT_TRUE(harness.frame(FrameInput::click({800.0f, 560.0f})).empty());
  // With the save button gone, Space must still dismiss, and exactly once.
  EXPECT_EQ(tags(harness.frame(FrameInput::press({Key::Space}))), std::vector<std::uint8_t>{kDismiss});
}

// Here the name comes before the count, "Crawler x3", where the death recap writes "9x Crawler".
// The fixture has kills but no items, so it also checks that an empty haul drops the "Most
// Valuable:" heading.
TEST(ExtractionSuccess, KillLinesNameFirstTwentyTwoApart) {
  ScreenHarness harness;
  show(harness, extraction_fixture("0"));
  const std::vector<Text> all = texts(harness);
  const Text* first = find_text(all, "  Crawler x3");
  const Text* second = find_text(all, "  Marauder x2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(second->baseline.y - first->baseline.y, 22.0f);
  EXPECT_NE(find_text(all, "No items extracted"), nullptr);
  EXPECT_EQ(find_text(all, "Most Valuable:"), nullptr);
}

TEST(ExtractionSuccess, UngradedColoursAndAnEmptyListThatDoesNotScroll) {
  session::ExtractionRecap recap = extraction_recap(0);
  // A single item with no grade, so its line appears once in each place and takes the default
  // colours.
  recap.extracted_items.resize(1);
  ScreenHarness harness;
  scr::ExtractionSuccessScreen* screen =
      show(harness, std::make_unique<scr::ExtractionSuccessScreen>(recap, false));
  const std::string& line = screen->items().lines().at(0).text;
  std::vector<gfx::Color> colours;
  for (const Text& t : texts(harness)) {
    if (t.text == line) colours.push_back(t.color);
  }
  // Greenish for the most valuable row and paler for the list row, in drawing order.
  EXPECT_EQ(colours, (std::vector<gfx::Color>{gfx::Color::from_rgba8(150, 255, 150),
                                              gfx::Color::from_rgba8(200, 220, 200)}));
  FrameInput wheel;
  // A turn downwards on a list that fits its window must leave the scroll at exactly 0.
  wheel.wheel = -3.0f;
  harness.frame(wheel);
  EXPECT_FLOAT_EQ(screen->items().scroll(), 0.0f);
}

// The upgrade form over a guest's extraction recap at 1280 x 600: a press on its
// Cancel button closes the form, and a press on the recap's DOCK or SAVE
// PROGRESS under the form acts on neither screen.
TEST(ExtractionSuccess, UpgradeFormOverTheRecapTakesThePress) {
  const gfx::Point size{1280.0f, 600.0f};
  const gfx::Rect cancel = scr::AccountUpgradeScreen::layout(size).cancel;
  const auto centre = [](const gfx::Rect& r) { return gfx::Point{r.x + r.w / 2.0f, r.y + r.h / 2.0f}; };
  // A separate harness is used just to read where the guest's buttons lie at this size; the cases
  // below each start from a stack of their own.
  ScreenHarness probe(size);
  scr::ExtractionSuccessScreen* shown = show(probe, extraction_fixture("guest"));
  const gfx::Point dock = centre(shown->dock_rect(size));
  const gfx::Point save = centre(*shown->save_rect(size));
  // The expected tags for each press: Cancel yields the single tag 13, while the two buttons
  // beneath the form yield nothing.
  const struct {
    gfx::Point press;
    std::vector<std::uint8_t> tags;
  } cases[] = {{centre(cancel), {13}}, {dock, {}}, {save, {}}};
  for (const auto& c : cases) {
    ScreenHarness harness(size);
    show(harness, extraction_fixture("guest"));
    // The recap must be past its fade before the form covers it. Otherwise its own gate would
    // swallow the press, and the test would pass even if presses leaked through the form.
    harness.frame({}, kAppeared);
    harness.stack().push_overlay(upgrade_fixture("idle"));
    EXPECT_EQ(tags(harness.frame(FrameInput::click(c.press))), c.tags) << c.press.x << "," << c.press.y;
  }
}

// The fixture names form a fixed set for each screen, and a name the screen does not have gives
// null: "guest" exists for the extraction recap but not for the death recap.
TEST(DeathScreen, GalleryFixturesBuild) {
  for (const char* name : {"0", "3", "40"}) {
    EXPECT_NE(death_fixture(name), nullptr) << name;
    EXPECT_NE(extraction_fixture(name), nullptr) << name;
  }
  EXPECT_NE(extraction_fixture("guest"), nullptr);
  EXPECT_TRUE(extraction_fixture("secured")->secured());
  // This fixture comes already scrolled, with the seventh item in the top row.
  EXPECT_EQ(death_fixture("40-scrolled")->items().first_row(), 6U);
  EXPECT_EQ(death_fixture("guest"), nullptr);
}

}  // namespace
}  // namespace ferrow::test
