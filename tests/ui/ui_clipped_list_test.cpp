/*
 * Checks a list that shows only the whole rows fitting its box, and the scroll bar that tells of
 * the rest. layout_clipped_list works out the first entry, the number shown and the area for the
 * rows; drawing, scrolling to an entry and finding the one under the pointer all start from that
 * result. Drawing goes to a recording canvas, whose noted regions and commands are read back in
 * place of pixels. The scroll cue is also tested by itself, with its own track.
 */
#include "ferrow/ui/clipped_list.hpp"

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/layout_check.hpp"
#include "ferrow/gfx/recording_canvas.hpp"

namespace ferrow::ui {
namespace {

using gfx::Rect;
using Rec = gfx::RecordingCanvas;

// Spans x 100 to 400 and y 50 to 290; the pointer positions tested further down are taken from
// these edges.
constexpr Rect kBox{100, 50, 300, 12 * 20};  // twelve rows of 20 px
constexpr float kRow = 20.0f;

// The list's regions as noted: the list (with its hidden count), its rows and its cue.
struct Noted {
  std::vector<gfx::Region> lists, rows, cues;
};

Noted noted(const Rec& canvas) {
  Noted out;
  for (const Rec::RegionMark& mark : canvas.region_marks()) {
    // A mark can come without a region, so this has to be ruled out before its kind is read.
    if (!mark.region) continue;
    if (mark.region->kind == gfx::RegionKind::List) out.lists.push_back(*mark.region);
    if (mark.region->kind == gfx::RegionKind::ListRow) out.rows.push_back(*mark.region);
    if (mark.region->kind == gfx::RegionKind::Cue) out.cues.push_back(*mark.region);
  }
  return out;
}

TEST(ClippedList, FortyRowsInATwelveRowBoxDrawTwelveRowsAndACue) {
  const ClippedList list = layout_clipped_list(kBox, kRow, 40, 0);
  EXPECT_EQ(list.shown, 12u);
  EXPECT_EQ(list.hidden(), 28u);
  Rec canvas;
  std::vector<std::size_t> drawn;
  const gfx::Font font = gfx::Font::ui();
  // The callback gets the entry's index in the whole list, not its place on screen, together with
  // the rectangle to draw it in.
  draw_clipped_list(canvas, list, [&](std::size_t index, const Rect& row) {
    drawn.push_back(index);
    canvas.draw_text("Scrap Metal x" + std::to_string(index), {row.x + 4, row.y + 15}, font, 14, gfx::kWhite);
  });
  EXPECT_EQ(drawn, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  const Noted regions = noted(canvas);
  ASSERT_EQ(regions.lists.size(), 1u);
  EXPECT_EQ(regions.lists[0].rect, kBox);
  EXPECT_EQ(regions.lists[0].hidden, 28u);
  EXPECT_EQ(regions.rows.size(), 12u);
  ASSERT_EQ(regions.cues.size(), 1u);
  // The scroll bar lies at the box's right, beside the rows, which leave it room.
  const Rect& cue = regions.cues[0].rect;
  EXPECT_GE(cue.x, list.rows.x + list.rows.w);
  EXPECT_LE(cue.x + cue.w, kBox.x + kBox.w);
  const std::array fonts{font};
  // Each finding becomes its own failure, so one run reports all the layout faults found.
  for (const gfx::LayoutFinding& finding : gfx::check_layout(canvas, {1280, 720}, fonts))
    ADD_FAILURE() << gfx::describe(finding);
}

// Twelve rows of 20 px fill the 240 px exactly, the largest list that still needs no scroll bar
// and so gives up no width.
TEST(ClippedList, AListThatShowsEverythingDrawsNoCueAndKeepsItsWidth) {
  const ClippedList list = layout_clipped_list(kBox, kRow, 12, 0);
  EXPECT_EQ(list.shown, 12u);
  EXPECT_EQ(list.rows, kBox);
  Rec canvas;
  // The callback draws nothing, so a recorded command could only come from the list itself.
  draw_clipped_list(canvas, list, [](std::size_t, const Rect&) {});
  EXPECT_TRUE(noted(canvas).cues.empty());
  EXPECT_TRUE(canvas.commands().empty());
}

// The last page starts at total minus rows, 40 - 12 = 28, so a request for 35 is pulled back to
// 28, and a list shorter than its box starts at 0. Heights that give no usable row count, zero or
// NaN, show nothing and hide every entry.
TEST(ClippedList, ShowsOnlyWholeRowsFromAScrollPositionThatKeepsTheLastPageFull) {
  struct Case {
    const char* name;
    float box_height;
    float row_height;
    std::size_t total;
    std::size_t first;
    std::size_t expected_first;
    std::size_t shown;
  };
  const std::vector<Case> cases = {
      {"a partial row is not shown", 12 * 20 + 19, 20, 40, 0, 0, 12},
      {"scrolled to the middle", 240, 20, 40, 10, 10, 12},
      {"scrolled past the end: the last page", 240, 20, 40, 35, 28, 12},
      {"fewer entries than rows", 240, 20, 5, 3, 0, 5},
      {"no entries", 240, 20, 0, 0, 0, 0},
      {"a zero row height shows nothing", 240, 0, 40, 0, 0, 0},
      {"a NaN row height shows nothing", 240, std::numeric_limits<float>::quiet_NaN(), 40, 0, 0, 0},
      {"a box lower than a row shows nothing", 10, 20, 40, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClippedList list = layout_clipped_list({0, 0, 200, c.box_height}, c.row_height, c.total, c.first);
    EXPECT_EQ(list.first, c.expected_first);
    EXPECT_EQ(list.shown, c.shown);
    // Hidden entries count on both sides of the view: scrolled to 10, there are 10 above and 18
    // below, 28 in all.
    EXPECT_EQ(list.hidden(), c.total - c.shown);
  }
}

TEST(ClippedList, ScrollsAsLittleAsItMustToShowAnEntry) {
  const ClippedList list = layout_clipped_list(kBox, kRow, 40, 10);  // shows 10 to 21
  struct Case {
    std::size_t index;
    std::size_t first;
  };
  // An entry already in view leaves the position alone. One below becomes the last row, 22 - 12 +
  // 1 = 11, and one above becomes the first, so 9 gives 9.
  for (const Case c : {Case{15, 10}, Case{10, 10}, Case{21, 10}, Case{22, 11}, Case{39, 28}, Case{9, 9}, Case{0, 0}}) {
    EXPECT_EQ(first_showing(list, c.index), c.first) << c.index;
  }
}

TEST(ClippedList, FindsTheEntryUnderThePointer) {
  const ClippedList list = layout_clipped_list(kBox, kRow, 40, 10);
  struct Case {
    gfx::Point point;
    std::optional<std::size_t> entry;
  };
  // A row owns its top edge but not its bottom one: y 70 gives (70 - 50) / 20 = 1, the second row,
  // entry 10 + 1 = 11. The same rule puts y 290 outside the list.
  const std::vector<Case> cases = {
      {{110, 50}, 10},           // the first row's top edge
      {{110, 69.9f}, 10},
      {{110, 70}, 11},
      {{110, 289}, 21},          // the last row shown
      {{110, 290}, std::nullopt},  // under the rows
      {{395, 60}, std::nullopt},   // on the scroll bar's strip
      {{99, 60}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.row_at(c.point), c.entry) << c.point.x << ", " << c.point.y;
  }
}

TEST(ScrollCue, TheThumbShowsTheViewsShareAndWhereItIsScrolledTo) {
  const Rect track{390, 50, 4, 200};
  struct Case {
    const char* name;
    float offset, view, total;
    float thumb_y, thumb_h;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The thumb's height is the track's times view / total, 200 x 100 / 400 = 50, and at least 12.
  // It travels the remaining 150 px as the offset goes from 0 to 300, so 150 puts it at 50 + 75 =
  // 125.
  const std::vector<Case> cases = {
      {"at the top", 0, 100, 400, 50, 50},
      {"half way", 150, 100, 400, 125, 50},
      {"at the end", 300, 100, 400, 200, 50},
      {"past the end stays at the end", 900, 100, 400, 200, 50},
      {"a tiny share keeps a thumb to see", 0, 1, 10000, 50, 12},
      {"a NaN offset sits at the top", nan, 100, 400, 50, 50},
      {"nothing to scroll fills the track", 0, 100, 0, 50, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rec canvas;
    draw_scroll_cue(canvas, track, c.offset, c.view, c.total);
    const Noted regions = noted(canvas);
    ASSERT_EQ(regions.cues.size(), 1u);
    EXPECT_EQ(regions.cues[0].rect, track);
    const auto fills = canvas.all<Rec::FillRect>();
    // The order matters: the track is filled first and the thumb over it, or the track would cover
    // the thumb.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].rect, track);
    EXPECT_FLOAT_EQ(fills[1].rect.y, c.thumb_y);
    EXPECT_FLOAT_EQ(fills[1].rect.h, c.thumb_h);
  }
}

}  // namespace
}  // namespace ferrow::ui
