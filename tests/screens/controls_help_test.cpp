// The controls help: the panel and its lines, the Close button that replaced
// the invisible zone beside the panel, the keys that close it and the frame
// rate line.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

TEST(ControlsHelp, EveryLineLiesInsideThePanelAboveTheCloseButton) {
  ScreenHarness harness;
  open_help(harness);
  const gfx::RecordingCanvas& canvas = harness.draw();
  // At 1280 x 720 the 450 x 600 panel stands at (415, 60); Close at (540, 608).
  const auto title = drawn_text(canvas, "Controls");
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->baseline, (gfx::Point{565, 90}));
  const auto first = drawn_text(canvas, kHelpLines[0]);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->baseline, (gfx::Point{455, 130}));
  std::size_t lines = 0;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    const bool help_line = std::find(kHelpLines.begin(), kHelpLines.end(), text.text) != kHelpLines.end();
    if (!help_line || text.baseline.x != 455.0f) continue;
    ++lines;
    EXPECT_GT(text.baseline.y, 60.0f) << text.text;
    EXPECT_LT(text.baseline.y, 608.0f) << text.text;
  }
  EXPECT_EQ(lines, kHelpLines.size());
  EXPECT_TRUE(drawn_text(canvas, "Close").has_value());
}

TEST(ControlsHelp, OnlyTheCloseButtonCloses) {
  struct Case {
    const char* name;
    gfx::Point at;
    bool closes;
  };
  // Close spans 540..740 x 608..648.
  const std::vector<Case> cases = {
      {"inside Close", {545, 620}, true},
      {"Close's top-left corner", {540, 608}, true},
      {"right of Close", {740, 620}, false},
      {"below Close", {545, 648}, false},
      {"the old zone left of the panel", {320, 620}, false},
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

TEST(ControlsHelp, TheHelpKeyAndEscapeClose) {
  struct Case {
    gfx::Key key;
    bool closes;
  };
  for (const Case& c : {Case{gfx::Key::H, true}, Case{gfx::Key::Escape, true}, Case{gfx::Key::E, false},
                        Case{gfx::Key::Space, false}}) {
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
  ScreenHarness harness;
  open_help(harness);
  harness.render.fps = 144.0f;
  const gfx::RecordingCanvas& canvas = harness.draw();
  const auto fps = drawn_text(canvas, "FPS: 144");
  ASSERT_TRUE(fps.has_value());
  EXPECT_EQ(fps->baseline.y, 20.0f);
  EXPECT_LT(fps->baseline.x, 1270.0f);
}

}  // namespace
}  // namespace ferrow::test
