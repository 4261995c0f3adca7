// The drop-zone picker through the screen harness: its rows, the selection
// cycle, one request per launch with its telemetry, and the buttons.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/drop_picker_screen.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"

#include "match_flow_fixtures.hpp"
#include "station_test_support.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::test::drop_picker_test {
namespace {

using screens::DropPickerScreen;
using ui::UiAction;
namespace act = ui::ui_action;
namespace msg = proto::client_msg;

// At 1280 x 720: the panel is (280, 90, 720, 540); under the map's name,
// option i spans y 184 + 64 i to 240 + 64 i from x 320 to 960 (six fit);
// CONFIRM (800, 570, 180, 40) and BACK (660, 570, 120, 40).
constexpr gfx::Point kSecondRegion{640.0f, 334.0f};
// Both points lie 10 pixels in from the top-left corner of their button.
constexpr gfx::Point kConfirm{810.0f, 580.0f};
constexpr gfx::Point kBack{670.0f, 580.0f};

// Keeps the session commands in order and drops other actions. A test that must see nothing at all
// therefore checks the frame's own result for empty instead of calling this.
std::vector<proto::ClientMessage> commands_of(const std::vector<UiAction>& actions) {
  std::vector<proto::ClientMessage> commands;
  for (const auto& action : actions) {
    if (const auto* command = action.get_if<act::SendSessionCommand>())
      commands.push_back(proto::boxed(command->message));
  }
  return commands;
}

// Ids start at 501 and names at 1, so the region at index 1 is "Region 2" with id 502. The
// expected messages and log fields below are worked out from this.
std::vector<proto::DiscoveredRegionSummary> regions(std::size_t count) {
  std::vector<proto::DiscoveredRegionSummary> list;
  for (std::size_t i = 0; i < count; ++i)
    list.push_back({proto::RegionId{501 + i}, "Region " + std::to_string(i + 1), {}, {}, 0});
  return list;
}

std::string repeated_words(std::string_view word, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += word;
  return text;
}

// Repeats the map and the 4 that open_with gives the screen, so a sent message is compared whole
// and only the target differs from test to test.
msg::InitiatePartyDrop drop_to(proto::DropTarget target) {
  return {4, MapTemplate::IndustrialComplex, 1, std::move(target)};
}

// The harness owns the screen through its stack; `picker_` is just a view of it. Once the overlay
// has closed, or the harness has been replaced, the pointer must not be used until a new screen is
// opened.
class DropPicker : public ::testing::Test {
 protected:
  void open(std::size_t region_count = 3, std::string label = "Main Gate", bool pending = true) {
    open_with(regions(region_count), std::move(label), pending);
  }
  void open_with(std::vector<proto::DiscoveredRegionSummary> list, std::string label = "Main Gate",
                 bool pending = true) {
    // Starts from a fresh harness, so a test can open the picker again in a loop without the
    // previous screen or selection. Anything set on the harness, such as the social snapshot, must
    // therefore be set after opening.
    harness_ = ScreenHarness{};
    harness_.stack().enter_root(probe_root());
    auto screen = std::make_unique<DropPickerScreen>(MapTemplate::IndustrialComplex, std::move(list),
                                                     std::move(label), false, 4, pending);
    // Taken before the move below, which leaves `screen` null.
    picker_ = screen.get();
    // A fatal failure here returns from this helper only; the calling test carries on.
    ASSERT_TRUE(harness_.stack().push_overlay(std::move(screen)));
  }
  [[nodiscard]] bool open_still() const { return harness_.stack().contains(ui::ScreenKind::DropPicker); }

  ScreenHarness harness_;
  DropPickerScreen* picker_ = nullptr;
};

TEST_F(DropPicker, ShowsTheDefaultFirstThenEachRegion) {
  // An empty label has to fall back to "Map Default" instead of leaving a blank row.
  for (const auto& [label, shown] : std::vector<std::pair<std::string, std::string>>{
           {"Main Gate", "Main Gate"}, {"", "Map Default"}}) {
    SCOPED_TRACE(shown);
    open(3, label);
    (void)harness_.frame({});
    std::vector<std::string> labels;
    for (const auto& text : harness_.draw().all<gfx::RecordingCanvas::Text>()) {
      // Option labels are picked out by their text size. The title is drawn at that size too, so
      // it is excluded by its wording.
      if (text.size == 22 && text.text != "SELECT DROP ZONE") labels.push_back(text.text);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{shown, "Region 1", "Region 2", "Region 3"}));
    EXPECT_TRUE(drawn_text(harness_.draw(), "Map: Industrial Complex").has_value());
  }
}

TEST_F(DropPicker, AcceptWithoutMovingDropsAtTheMapDefaultAndLogsIt) {
  open();
  // Installed after the picker is open, so it collects what is logged from the launch on.
  log::ScopedCapture capture;
  const std::vector<UiAction> actions = harness_.frame(FrameInput::press({gfx::Key::Return}));
  EXPECT_EQ(commands_of(actions), (std::vector<proto::ClientMessage>{drop_to(proto::drop_target::MapDefault{})}));
  const auto events = capture.sink().find(DropPickerScreen::kTelemetryTarget, "drop picker launch");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].field("map_type"), "IndustrialComplex");
  EXPECT_EQ(events[0].field("drop_target"), "MapDefault");
  // With the map default there is no region, and the field is left out altogether instead of being
  // logged empty.
  EXPECT_EQ(events[0].field("region_id"), std::nullopt);
  // No social snapshot is set in this test, and the size is then reported as 1.
  EXPECT_EQ(events[0].field("party_size"), "1");
  EXPECT_EQ(events[0].field("outcome"), "requested");
  // The launch frame leaves the overlay up; it goes on the frame after. Tests that expect it
  // closed need that extra frame.
  EXPECT_TRUE(open_still());
  (void)harness_.frame({});
  EXPECT_FALSE(open_still());
}

TEST_F(DropPicker, ASelectedRegionIsSentWithItsIdAndThePartySize) {
  open();
  session::SocialSnapshot social;
  // Three members, which the party_size field below must report. The message itself is still
  // expected to equal the one sent without a party.
  social.party = proto::PartyState{1, 1, {{1, "a", {}}, {2, "b", {}}, {3, "c", {}}}, 4};
  harness_.social = social;
  log::ScopedCapture capture;
  (void)harness_.frame(FrameInput::click(kSecondRegion));
  // The click at y 334 lands in option 2, which spans 312 to 368. Option 0 is the default, so
  // option 2 is the region at index 1.
  EXPECT_EQ(picker_->selection(), 1u);
  EXPECT_EQ(commands_of(harness_.frame(FrameInput::press({gfx::Key::Return}))),
            (std::vector<proto::ClientMessage>{drop_to(proto::drop_target::Region{proto::RegionId{502}})}));
  const auto events = capture.sink().find(DropPickerScreen::kTelemetryTarget, "drop picker launch");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].field("drop_target"), "Region(502)");
  EXPECT_EQ(events[0].field("region_id"), "502");
  EXPECT_EQ(events[0].field("party_size"), "3");
}

// Enter confirms the highlighted zone.
TEST_F(DropPicker, EnterSendsTheHighlightedZone) {
  open();
  (void)harness_.frame(FrameInput::press({gfx::Key::Down}));
  (void)harness_.frame(FrameInput::press({gfx::Key::Down}));
  // The first press goes from the default to index 0, the second to index 1.
  EXPECT_EQ(picker_->selection(), 1u);
  EXPECT_EQ(commands_of(harness_.frame(FrameInput::press({gfx::Key::Return}))),
            (std::vector<proto::ClientMessage>{drop_to(proto::drop_target::Region{proto::RegionId{502}})}));
}

// The default and the regions form one ring, with nullopt standing for the default. With three
// regions the order is default, 0, 1, 2 and back to the default; with none the ring is the default
// alone, and a press stays on it.
TEST_F(DropPicker, TheSelectionCyclesThroughTheDefaultAndTheRegions) {
  struct Row {
    std::string name;
    std::size_t regions;
    std::vector<gfx::Key> keys;
    std::optional<std::size_t> selection;
  };
  const std::vector<Row> rows = {
      {"up from the default", 3, {gfx::Key::Up}, 2},
      {"down from the last region", 3, {gfx::Key::Up, gfx::Key::Down}, std::nullopt},
      {"down twice", 3, {gfx::Key::Down, gfx::Key::Down}, 1},
      {"no regions", 0, {gfx::Key::Up}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    open(row.regions);
    for (const gfx::Key key : row.keys) (void)harness_.frame(FrameInput::press({key}));
    EXPECT_EQ(picker_->selection(), row.selection);
  }
}

// The game loop hands a capturing menu the held direction keys every frame:
// the selection steps once per press, with the down arrow's own press too.
TEST_F(DropPicker, AHeldDirectionStepsOncePerPress) {
  // Movement without a key press, as when S is held.
  FrameInput down;
  down.movement = {0.0f, 1.0f};
  FrameInput arrow = FrameInput::press({gfx::Key::Down});
  // The arrow's first frame carries both the key press and the movement. Counting each of them
  // would move the selection two steps.
  arrow.movement = down.movement;
  // A frame with no movement is what ends one press and lets the next one count.
  const FrameInput rest;
  struct Row {
    std::string name;
    std::vector<FrameInput> frames;
    std::optional<std::size_t> selection;
  };
  // Thirty held frames give one step, from the default to index 0. In the second row the repeated
  // frame adds nothing, and the rest frame makes the last one a new press, which ends at index 1.
  const std::vector<Row> rows = {
      {"S held for half a second", std::vector<FrameInput>(30, down), 0},
      {"S pressed twice", {down, down, rest, down}, 1},
      {"the down arrow held", {arrow, down, down}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    open();
    for (const FrameInput& frame : row.frames) (void)harness_.frame(frame);
    EXPECT_EQ(picker_->selection(), row.selection);
  }
}

TEST_F(DropPicker, ClicksSelectConfirmSendsOnceAndBackSendsNothing) {
  open();
  // Selecting a zone by click queues no action; a launch takes CONFIRM or an accept.
  EXPECT_TRUE(harness_.frame(FrameInput::click(kSecondRegion)).empty());
  EXPECT_TRUE(open_still());
  // CONFIRM and an accept in the same frame: one request.
  FrameInput both = FrameInput::click(kConfirm);
  // Adds the key to the click, so the screen sees two ways to launch in one frame.
  both.keys = {gfx::Key::Return};
  EXPECT_EQ(commands_of(harness_.frame(both)),
            (std::vector<proto::ClientMessage>{drop_to(proto::drop_target::Region{proto::RegionId{502}})}));
  // The closing frame must not send the request again.
  EXPECT_TRUE(harness_.frame({}).empty());
  EXPECT_FALSE(open_still());

  open();
  EXPECT_TRUE(harness_.frame(FrameInput::click(kBack)).empty());
  EXPECT_TRUE(harness_.frame({}).empty());  // the way back is taken by the next update
  EXPECT_FALSE(open_still());

  // Built without a pending choice, it closes at once.
  open(3, "Main Gate", false);
  // One frame is enough here, and the accept in that same frame is ignored, unlike a pending
  // picker, which sends and then closes a frame later.
  EXPECT_TRUE(harness_.frame(FrameInput::press({gfx::Key::Return})).empty());
  EXPECT_FALSE(open_still());
}

// A name too wide for its option takes a second line inside the option before
// it is cut; one that fits keeps its single line at the option's middle.
TEST_F(DropPicker, ANameTooWideForItsOptionTakesASecondLineBeforeACut) {
  // `whole` tells whether the entire name must be readable across its lines or may end in an
  // ellipsis.
  struct Row {
    std::string name;
    std::size_t lines;
    bool whole;
  };
  for (const Row& row :
       {Row{"Rail Depot", 1, true},
        Row{"Northern Reclamation Yard and the Flooded Pump Stations of the Old Rail Depot", 2, true},
        Row{repeated_words("Pumping ", 20), 2, false}}) {
    // Only the first 20 characters go into the trace, so a failure on a long name stays legible.
    SCOPED_TRACE(row.name.substr(0, 20));
    std::vector<proto::DiscoveredRegionSummary> list = regions(1);
    list[0].name = row.name;
    open_with(std::move(list));
    (void)harness_.frame({});
    // Option 0 is the default, so the only region is option 1.
    const gfx::Rect option = picker_->option_rects(harness_.size()).at(1);
    const gfx::RecordingCanvas& canvas = harness_.draw();
    std::vector<gfx::RecordingCanvas::Text> lines;
    for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
      // Texts are matched to the option by their baseline point, which leaves out the title, the
      // map's name and the other options.
      if (ui::rect_contains(option, text.baseline)) lines.push_back(text);
    }
    // Fatal because the checks below read the first and last line, which must exist.
    ASSERT_EQ(lines.size(), row.lines);
    std::string all;
    const ui::FontMeasure measure(gfx::Font::ui());
    for (const auto& line : lines) {
      all += line.text;
      EXPECT_LE(line.baseline.x + measure.width(line.text, line.size), option.x + option.w) << line.text;
      // Ink is estimated from the text size: 0.8 of it above the baseline and 0.25 below. At size
      // 22 that is 17.6 up and 5.5 down, and both have to stay inside the option.
      EXPECT_GT(line.baseline.y - 0.8f * static_cast<float>(line.size), option.y) << line.text;
      EXPECT_LT(line.baseline.y + 0.25f * static_cast<float>(line.size), option.y + option.h) << line.text;
    }
    if (row.whole) {
      // Spaces are removed from both sides because the one at the line break need not be drawn
      // with either line.
      EXPECT_EQ(without_spaces(all), without_spaces(row.name));
    } else {
      EXPECT_TRUE(lines.back().text.ends_with("...")) << lines.back().text;
    }
    if (row.lines == 1) {
      // At 1280 x 720 option 1 starts at y 248 and is 56 high, so its baseline is 248 + 28 + 8 =
      // 284.
      EXPECT_FLOAT_EQ(lines[0].baseline.y, option.y + option.h / 2.0f + 8.0f);
    }
  }
}

TEST_F(DropPicker, ManyRegionsScrollUnderAScrollBarAndEachCanBeChosen) {
  open(20);
  (void)harness_.frame({});
  const std::vector<gfx::Rect> options = picker_->option_rects(harness_.size());
  // There are 21 options, the default and twenty regions, but only the six that fit get a
  // rectangle.
  EXPECT_EQ(options.size(), 6u);
  // The buttons start at y 570. The sixth option ends at 560, and a seventh would run from 568 to
  // 624, across them.
  for (const gfx::Rect& rect : options) EXPECT_LE(rect.y + rect.h, 570.0f);
  std::size_t cues = 0;
  for (const auto& mark : harness_.draw().region_marks()) {
    if (mark.region && mark.region->kind == gfx::RegionKind::Cue) ++cues;
  }
  EXPECT_EQ(cues, 1u);
  // Up from the default: the last region, scrolled into view.
  (void)harness_.frame(FrameInput::press({gfx::Key::Up}));
  EXPECT_EQ(picker_->selection(), 19u);
  // Region index 19 is option 20. Six rows ending there start at 20 - 5 = 15, which is also the
  // furthest the list can scroll.
  EXPECT_EQ(picker_->first_shown(), 15u);
  EXPECT_TRUE(drawn_text(harness_.draw(), "Region 20").has_value());
  // The wheel scrolls three rows a unit, never past either end.
  FrameInput wheel;
  wheel.wheel = 1.0f;
  (void)harness_.frame(wheel);
  // One unit up takes the first row from 15 to 12.
  EXPECT_EQ(picker_->first_shown(), 12u);
  wheel.wheel = 100.0f;
  (void)harness_.frame(wheel);
  // A hundred units would be 300 rows, so the start is held at 0.
  EXPECT_EQ(picker_->first_shown(), 0u);
  wheel.wheel = -100.0f;
  (void)harness_.frame(wheel);
  // Held at 15, where six rows still fill the list. Scrolling has not touched the selection, so
  // the launch below sends the region at index 19, whose id is 501 + 19 = 520.
  EXPECT_EQ(picker_->first_shown(), 15u);
  // CONFIRM is CONFIRM, not a region under it.
  EXPECT_EQ(commands_of(harness_.frame(FrameInput::click(kConfirm))),
            (std::vector<proto::ClientMessage>{drop_to(proto::drop_target::Region{proto::RegionId{520}})}));
}

// Twelve regions at every size: the options fill the room between the map's
// name and the buttons with as many whole options as it holds, the scroll bar
// ends with the last option, and a name too long for the option keeps its ink
// inside it, clear of its border.
TEST_F(DropPicker, TheOptionsFillTheirRoomAndTheirScrollBarEndsWithThem) {
  // An option is 56 high and the next one starts 64 below its top, which leaves a gap of 8 between
  // them.
  constexpr float kPitch = 64.0f;
  constexpr float kOption = 56.0f;
  constexpr float kBorder = 2.0f;
  constexpr float kClear = 4.0f;
  for (const gfx::Point size :
       {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    // Built by hand instead of through open(), which would go back to the default size. `picker_`
    // is not set here, so everything is read from the canvas.
    harness_ = ScreenHarness{size};
    harness_.stack().enter_root(probe_root());
    ASSERT_TRUE(harness_.stack().push_overlay(drop_picker_fixture("regions-12")));
    (void)harness_.frame({});
    const gfx::RecordingCanvas& canvas = harness_.draw();
    std::vector<gfx::Rect> rows;
    std::optional<gfx::Rect> bar;
    for (const auto& mark : canvas.region_marks()) {
      // Rows are collected in drawing order, top to bottom, so the first and last entries are the
      // ends of the visible list.
      if (mark.region && mark.region->kind == gfx::RegionKind::ListRow) rows.push_back(mark.region->rect);
      if (mark.region && mark.region->kind == gfx::RegionKind::Cue) bar = mark.region->rect;
    }
    // Fatal, since the first and last row and the bar are dereferenced below.
    ASSERT_FALSE(rows.empty());
    ASSERT_TRUE(bar.has_value());
    // Takes the first button drawn. If there were none, the empty rectangle has y 0 and the check
    // that the last option ends above it fails.
    const gfx::Rect buttons = [&] {
      for (const auto& mark : canvas.region_marks()) {
        if (mark.region && mark.region->kind == gfx::RegionKind::Button) return mark.region->rect;
      }
      return gfx::Rect{};
    }();
    const gfx::Rect& last = rows.back();
    // No room left for one more option under the last, and none taken from the buttons.
    EXPECT_LE(last.y + last.h, buttons.y);
    // One more option would end past the top of the buttons. At 1280 x 720 the last one starts at
    // 504 and ends at 560, and the next would end at 504 + 64 + 56 = 624, beyond 570.
    EXPECT_GT(last.y + kPitch + kOption, buttons.y);
    EXPECT_FLOAT_EQ(bar->y, rows.front().y);
    // The bar covers exactly the visible rows, from the top of the first to the bottom of the
    // last, not the leftover space beneath them.
    EXPECT_FLOAT_EQ(bar->y + bar->h, last.y + last.h);
    // The last option is the selected long name.
    std::size_t lines = 0;
    for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
      if (!ui::rect_contains(last, text.baseline)) continue;
      ++lines;
      // Uses the measured ink of this very text, not an estimate from its size. `offset_y` is the
      // distance from the baseline up to the top of the ink.
      const gfx::TextMetrics ink = gfx::measure_text(text.text, gfx::Font::ui(), text.size);
      const float top = text.baseline.y - ink.offset_y;
      // Border and clearance add up to 6, so the ink must lie between 6 and 50 below the top of
      // the 56-high option.
      EXPECT_GE(top, last.y + kBorder + kClear) << text.text;
      EXPECT_LE(top + ink.height, last.y + kOption - kBorder - kClear) << text.text;
    }
    // Without this, a last option with no text at all would pass, because the loop would have had
    // nothing to check.
    EXPECT_GE(lines, 1U);
  }
}

}  // namespace
}  // namespace ferrow::test::drop_picker_test
