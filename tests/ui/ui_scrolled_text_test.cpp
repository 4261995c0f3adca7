// A text shown a page of its lines at a time: which lines a place shows, how
// far a scroll moves it, and what it notes and draws for the layout check.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/ui/scrolled_text.hpp"

namespace ferrow::ui::scrolled_text_test {
namespace {

std::vector<std::string> numbered_lines(std::size_t count) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

constexpr TextColumn kColumn{16.0f, 20.0f, gfx::kWhite, false};

ScrolledText placed(std::size_t count, std::size_t max_lines, std::size_t first) {
  return place_text_lines(numbered_lines(count), gfx::Font::ui(), kColumn, 100.0f, 300.0f, 200.0f, max_lines, first);
}

TEST(ScrolledText, LinesWithinARoomAreAtLeastOne) {
  struct Row {
    float room;
    float line_height;
    std::size_t lines;
  };
  const float inf = std::numeric_limits<float>::infinity();
  for (const Row& row : {Row{0.0f, 20.0f, 1}, Row{19.9f, 20.0f, 1}, Row{20.0f, 20.0f, 2}, Row{100.0f, 20.0f, 6},
                         Row{-50.0f, 20.0f, 1}, Row{std::nanf(""), 20.0f, 1}, Row{100.0f, 0.0f, 1},
                         Row{100.0f, std::nanf(""), 1}, Row{inf, 20.0f, 1000001}}) {
    EXPECT_EQ(lines_within(row.room, row.line_height), row.lines) << row.room << " / " << row.line_height;
  }
}

// The run shown holds as many lines as the place does, from the scroll
// position held so that the last page is full.
TEST(ScrolledText, ShowsARunOfLinesHeldWithinTheText) {
  struct Row {
    std::size_t count, max_lines, first;
    std::size_t shown_first, shown;
  };
  for (const Row& row : {Row{10, 4, 0, 0, 4}, Row{10, 4, 3, 3, 4}, Row{10, 4, 8, 6, 4}, Row{3, 10, 2, 0, 3},
                         Row{5, 0, 0, 0, 1}, Row{0, 4, 5, 0, 0}}) {
    const ScrolledText text = placed(row.count, row.max_lines, row.first);
    EXPECT_EQ(text.first, row.shown_first) << row.count << " lines from " << row.first;
    EXPECT_EQ(text.shown, row.shown) << row.count << " lines from " << row.first;
    EXPECT_EQ(text.scrolls(), row.shown < row.count);
    EXPECT_FLOAT_EQ(text.last_baseline(), 200.0f + 20.0f * static_cast<float>(std::max<std::size_t>(row.shown, 1) - 1));
  }
}

TEST(ScrolledText, ScrollingStopsAtTheFirstLineAndTheLastPage) {
  const ScrolledText text = placed(10, 4, 3);
  EXPECT_EQ(text.scrolled(1), 4U);
  EXPECT_EQ(text.scrolled(-2), 1U);
  EXPECT_EQ(text.scrolled(-5), 0U);
  EXPECT_EQ(text.scrolled(100), 6U);
  EXPECT_EQ(text.scrolled(std::numeric_limits<std::ptrdiff_t>::min()), 0U);
  EXPECT_EQ(placed(3, 10, 0).scrolled(5), 0U);
}

// A text with hidden lines draws its page inside a list noted with how many
// it hides, and a scroll bar; a whole text draws its lines alone.
TEST(ScrolledText, AHiddenRunIsNotedAsAListWithAScrollBar) {
  for (const std::size_t count : {std::size_t{3}, std::size_t{10}}) {
    SCOPED_TRACE(count);
    gfx::RecordingCanvas canvas;
    const ScrolledText text = placed(count, 4, 2);
    draw_scrolled_text(canvas, gfx::Font::ui(), text, kColumn);
    const auto texts = canvas.all<gfx::RecordingCanvas::Text>();
    ASSERT_EQ(texts.size(), text.shown);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, "line " + std::to_string(text.first + i));
      EXPECT_EQ(texts[i].baseline, (gfx::Point{100.0f, 200.0f + 20.0f * static_cast<float>(i)}));
    }
    std::vector<gfx::Region> notes;
    for (const auto& mark : canvas.region_marks()) {
      if (mark.region) notes.push_back(*mark.region);
    }
    if (count == 3) {
      EXPECT_TRUE(notes.empty());
      continue;
    }
    ASSERT_GE(notes.size(), 2U);
    EXPECT_EQ(notes[0].kind, gfx::RegionKind::List);
    EXPECT_EQ(notes[0].hidden, 6U);
    EXPECT_EQ(notes[0].rect, text.view);
    EXPECT_EQ(notes[1].kind, gfx::RegionKind::Cue);
    // The view holds the lines' ink and the strip right of the column.
    EXPECT_LT(text.view.y, 200.0f - 10.0f);
    EXPECT_GT(text.view.y + text.view.h, 260.0f);
    EXPECT_GT(text.view.x + text.view.w, 400.0f);
  }
}

TEST(ScrolledText, InputAsksForLines) {
  struct Row {
    float wheel;
    bool up, down;
    std::ptrdiff_t lines;
  };
  for (const Row& row : {Row{0.0f, false, false, 0}, Row{1.0f, false, false, -kWheelLines},
                         Row{-1.0f, false, false, kWheelLines}, Row{0.05f, false, false, 0},
                         Row{std::nanf(""), false, true, 1}, Row{0.0f, true, false, -1},
                         Row{0.0f, true, true, 0}}) {
    gfx::TextInput input;
    input.wheel = row.wheel;
    input.up_pressed = row.up;
    input.down_pressed = row.down;
    EXPECT_EQ(scroll_request(input), row.lines) << row.wheel << row.up << row.down;
  }
}

}  // namespace
}  // namespace ferrow::ui::scrolled_text_test
