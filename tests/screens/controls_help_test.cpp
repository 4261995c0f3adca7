// The controls help: its lines against the game's key table, the panel and
// its two columns, the Close button that replaced the invisible zone beside
// the panel, the keys that close it and the frame rate line.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_keys.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/screens/controls_help_screen.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"

#include "station_test_support.hpp"

namespace ferrow::test {
namespace {

using screens::ControlsHelpScreen;
using screens::kHelpLines;

void open_help(ScreenHarness& harness) {
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  EXPECT_TRUE(harness.stack().push_overlay(std::make_unique<ControlsHelpScreen>()));
  harness.frame({});
}

// The help's lines as the game's key table gives them: each group under its
// name, one "  KEYS - what they do" line a binding, a blank line between groups.
std::vector<std::string> lines_of_the_key_table() {
  std::vector<std::string> lines;
  std::string_view group;
  for (const game::GameKey& key : game::kGameKeys) {
    if (key.group != group) {
      if (!group.empty()) lines.emplace_back();
      group = key.group;
      lines.push_back(std::string(group) + ":");
    }
    lines.push_back("  " + std::string(key.keys) + " - " + std::string(key.action));
  }
  return lines;
}

TEST(ControlsHelp, ListsTheKeysOfTheGamesKeyTable) {
  const std::vector<std::string> expected = lines_of_the_key_table();
  const std::vector<std::string> shown(kHelpLines.begin(), kHelpLines.end());
  EXPECT_EQ(shown, expected);
  // Each group comes once: the table keeps a group's keys together.
  std::vector<std::string_view> groups;
  for (const game::GameKey& key : game::kGameKeys) {
    if (groups.empty() || groups.back() != key.group) groups.push_back(key.group);
  }
  std::vector<std::string_view> sorted = groups;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

// Every line stands whole in its column inside the panel, above the Close
// button, at the smallest window and the largest.
TEST(ControlsHelp, EveryLineLiesWholeInsideThePanelAboveTheCloseButton) {
  for (const gfx::Point window : {gfx::Point{1024, 600}, gfx::Point{1280, 720}, gfx::Point{1920, 1080}}) {
    SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
    ScreenHarness harness(window);
    open_help(harness);
    const gfx::RecordingCanvas& canvas = harness.draw();
    const screens::HelpLayout layout = screens::help_layout(window);
    EXPECT_GE(layout.panel.y, 0.0f);
    EXPECT_LE(layout.panel.y + layout.panel.h, window.y);
    const auto title = drawn_text(canvas, "Controls");
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(title->baseline.y, layout.panel.y + 30.0f);
    const auto first = drawn_text(canvas, kHelpLines[0]);
    ASSERT_TRUE(first.has_value());
    const float first_column = layout.panel.x + screens::kHelpLineLeft;
    const float second_column = first_column + screens::kHelpColumnStep;
    EXPECT_EQ(first->baseline, (gfx::Point{first_column, layout.panel.y + 70.0f}));
    const auto second = drawn_text(canvas, kHelpLines[layout.second_column]);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->baseline, (gfx::Point{second_column, layout.panel.y + 70.0f}));
    EXPECT_GE(layout.panel.x, 0.0f);
    EXPECT_LE(layout.panel.x + layout.panel.w, window.x);
    std::size_t lines = 0;
    for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
      if (std::find(kHelpLines.begin(), kHelpLines.end(), text.text) == kHelpLines.end()) continue;
      ++lines;
      EXPECT_EQ(text.size, 16) << text.text;
      const float width = gfx::measure_text(text.text, gfx::Font::ui(), text.size).width;
      const float column = text.baseline.x < second_column ? first_column : second_column;
      EXPECT_LE(text.baseline.x + width, column + screens::kHelpColumnWidth) << text.text;
      EXPECT_LE(text.baseline.x + width, layout.panel.x + layout.panel.w) << text.text;
      EXPECT_GT(text.baseline.y, layout.panel.y + 30.0f) << text.text;
      EXPECT_LT(text.baseline.y, layout.close.y) << text.text;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(std::count_if(kHelpLines.begin(), kHelpLines.end(),
                                                            [](std::string_view line) { return !line.empty(); })));
    EXPECT_TRUE(drawn_text(canvas, "Close").has_value());
    EXPECT_TRUE(kHelpLines[layout.second_column].ends_with(":"));
  }
}

TEST(ControlsHelp, OnlyTheCloseButtonCloses) {
  // At 1280 x 720 the panel is 530 high from y 95; Close spans 540..740 x 569..609.
  const gfx::Rect close = screens::help_layout({1280, 720}).close;
  ASSERT_EQ(close, (gfx::Rect{540, 569, 200, 40}));
  struct Case {
    const char* name;
    gfx::Point at;
    bool closes;
  };
  const std::vector<Case> cases = {
      {"inside Close", {545, 580}, true},
      {"Close's top-left corner", {540, 569}, true},
      {"right of Close", {740, 580}, false},
      {"below Close", {545, 609}, false},
      {"the panel's text", {500, 200}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    open_help(harness);
    EXPECT_EQ(action_tags(harness.frame(FrameInput::click(c.at))),
              c.closes ? std::vector<std::uint8_t>{kCloseTag} : std::vector<std::uint8_t>{});
  }
}

// H and Escape close the help; Enter confirms its Close button. Space, which
// the help names for no menu, does nothing.
TEST(ControlsHelp, TheHelpKeyAndEscapeClose) {
  struct Case {
    gfx::Key key;
    bool closes;
  };
  for (const Case& c : {Case{gfx::Key::H, true}, Case{gfx::Key::Escape, true}, Case{gfx::Key::E, false},
                        Case{gfx::Key::Space, false}, Case{gfx::Key::Return, true}, Case{gfx::Key::I, false}}) {
    SCOPED_TRACE(static_cast<int>(c.key));
    ScreenHarness harness;
    open_help(harness);
    EXPECT_EQ(action_tags(harness.frame(FrameInput::press({c.key}))),
              c.closes ? std::vector<std::uint8_t>{kCloseTag} : std::vector<std::uint8_t>{});
  }
}

TEST(ControlsHelp, FrameRateLine) {
  struct Case {
    float fps;
    const char* text;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const Case& c : {Case{59.6f, "FPS: 60"}, Case{59.4f, "FPS: 59"}, Case{0.0f, "FPS: 0"}, Case{nan, "FPS: 0"},
                        Case{-inf, "FPS: 0"}, Case{inf, "FPS: 0"}}) {
    EXPECT_EQ(screens::fps_line(c.fps), c.text) << c.fps;
  }
}

// The frame rate stands in the help's own panel, right of its title: the
// window's top edge belongs to the screen beneath (the guest bar's Create
// Account button and its Escape hint are there).
TEST(ControlsHelp, FrameRateStandsInThePanelBesideTheTitle) {
  const gfx::Font font = gfx::Font::ui();
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f},
                                gfx::Point{1920.0f, 1080.0f}}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    ScreenHarness harness(size);
    open_help(harness);
    harness.render.fps = 144.0f;
    const gfx::RecordingCanvas& canvas = harness.draw();
    const auto fps = drawn_text(canvas, "FPS: 144");
    const auto title = drawn_text(canvas, "Controls");
    ASSERT_TRUE(fps.has_value());
    ASSERT_TRUE(title.has_value());
    const gfx::Rect panel = screens::help_layout(size).panel;
    const gfx::TextMetrics fps_size = gfx::measure_text("FPS: 144", font, fps->size);
    const gfx::TextMetrics title_size = gfx::measure_text("Controls", font, title->size);
    EXPECT_GE(fps->baseline.y - fps_size.height, panel.y);
    EXPECT_EQ(fps->baseline.y, title->baseline.y);
    EXPECT_GT(fps->baseline.x, title->baseline.x + title_size.width);
    EXPECT_LE(fps->baseline.x + fps_size.width, panel.x + panel.w);
  }
}

}  // namespace
}  // namespace ferrow::test
