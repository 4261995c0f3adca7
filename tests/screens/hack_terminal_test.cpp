// The hack terminal overlay: its menu request, its four states, starting a
// hack and closing, drawn at 1280 x 720.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/hack_terminal_screen.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::test::hack_terminal_test {
namespace {

using screens::HackTerminalScreen;

// Drives a terminal overlay through a ScreenHarness: station updates go in with offer, clicks and
// key presses go in with frame, and results are read from that frame's actions or from the drawn
// texts. The terminal's menu request leaves on its first frame, so tests of later actions run one
// frame before their input. Table tests build a new harness for each row, which keeps one row's
// state or close request out of the next. The last test draws into an image and samples pixels at
// the edges.
constexpr gfx::Point kStartHack{640.0f, 480.0f};
// The components are 8-bit values divided by 255: 80, 220 and 100 give 0.314, 0.863 and 0.392.
constexpr gfx::Color kGreen{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kAmber{0.902f, 0.784f, 0.196f, 1.0f};
constexpr gfx::Color kRed{0.784f, 0.314f, 0.314f, 1.0f};
constexpr gfx::Color kDim{0.471f, 0.471f, 0.565f, 1.0f};
constexpr gfx::Color kLight{0.784f, 0.784f, 0.831f, 1.0f};

// A root probe and the terminal above it; answers the terminal.
HackTerminalScreen* open_terminal(ScreenHarness& harness) {
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  auto terminal = std::make_unique<HackTerminalScreen>(kFixtureTerminal);
  // The raw pointer is taken before the move and does not own the screen; it is usable only while
  // the harness's stack keeps the overlay.
  HackTerminalScreen* screen = terminal.get();
  EXPECT_TRUE(harness.stack().push_overlay(std::move(terminal)));
  return screen;
}

TEST(HackTerminal, AsksForItsMenuOnceOnTheFirstUpdate) {
  ScreenHarness harness;
  open_terminal(harness);
  const proto::ClientMessage open =
      proto::client_msg::OpenMenu{proto::menu_target::HackTerminal{kFixtureTerminal}};
  EXPECT_EQ(game_messages(harness.frame({})), (std::vector<proto::ClientMessage>{open}));
  // No state has arrived yet, so this also shows that a terminal still waiting does not repeat its
  // request.
  EXPECT_TRUE(harness.frame({}).empty());
}

TEST(HackTerminal, EachStateShowsItsLinesAndOnlyALockedIdleDoorOffersTheButton) {
  struct Case {
    const char* name;
    // With nullopt no update is offered at all, which leaves the terminal in its connecting state.
    std::optional<std::pair<bool, bool>> state;  // door locked, hack active
    std::string heading;
    gfx::Point heading_at;
    gfx::Color heading_colour;
    std::string detail;  // empty: no second line
    gfx::Color detail_colour;
    bool button;
  };
  // The lock is looked at before the hack flag: an unlocked door reads "Door Unlocked" with the
  // flag on or off, and only a locked door tells an active hack from an idle one.
  const Case cases[] = {
      {"connecting", std::nullopt, "Connecting to terminal...", {410, 290}, gfx::kWhite, "", {}, false},
      {"unlocked",
       std::pair{false, false},
       "Door Unlocked",
       {410, 300},
       kGreen,
       "The linked door has already been opened.",
       kDim,
       false},
      {"unlocked while a hack is flagged",
       std::pair{false, true},
       "Door Unlocked",
       {410, 300},
       kGreen,
       "The linked door has already been opened.",
       kDim,
       false},
      {"hacking",
       std::pair{true, true},
       "Hack in Progress...",
       {410, 300},
       kAmber,
       "A hack event is currently underway.",
       kDim,
       false},
      {"locked",
       std::pair{true, false},
       "Door Locked",
       {410, 300},
       kRed,
       "Start a hack to unlock the linked door.",
       kLight,
       true},
  };
  for (const Case& c : cases) {
    ScreenHarness harness;
    HackTerminalScreen* terminal = open_terminal(harness);
    if (c.state) {
      EXPECT_TRUE(harness.offer(hack_terminal_update(c.state->first, c.state->second))) << c.name;
    }
    // This frame also carries off the menu request; without it the request would turn up among the
    // actions of the click below and the empty check would fail.
    harness.frame({});
    const gfx::RecordingCanvas& canvas = harness.draw();
    const auto heading = drawn_text(canvas, c.heading);
    // The optional is dereferenced next, so a missing heading has to end the test here.
    ASSERT_TRUE(heading) << c.name;
    EXPECT_EQ(heading->baseline, c.heading_at) << c.name;
    EXPECT_EQ(heading->color, c.heading_colour) << c.name;
    EXPECT_EQ(heading->size, 16) << c.name;
    if (!c.detail.empty()) {
      const auto detail = drawn_text(canvas, c.detail);
      ASSERT_TRUE(detail) << c.name;
      EXPECT_EQ(detail->baseline, (gfx::Point{410, 328})) << c.name;
      EXPECT_EQ(detail->color, c.detail_colour) << c.name;
    }
    // The drawn label and the button's enabled flag are checked separately, so that a button
    // cannot be shown but dead, or hidden but live.
    EXPECT_EQ(drawn_text(canvas, "Start Hack").has_value(), c.button) << c.name;
    EXPECT_EQ(terminal->start_button().enabled, c.button) << c.name;

    // A press where the button stands sends a hack only when it is offered.
    const std::vector<ui::UiAction> actions = harness.frame(FrameInput::click(kStartHack));
    if (c.button) {
      EXPECT_EQ(game_messages(actions),
                (std::vector<proto::ClientMessage>{proto::client_msg::StartHack{kFixtureTerminal}}))
          << c.name;
      // The order matters: the hack message goes out first, then the overlay asks to be closed,
      // both in the frame of the click.
      EXPECT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kSendTag, kCloseTag})) << c.name;
    } else {
      EXPECT_TRUE(actions.empty()) << c.name;
    }
  }
}

TEST(HackTerminal, StartHackButtonSpansItsRectangleAtScaleOne) {
  ScreenHarness harness;
  HackTerminalScreen* terminal = open_terminal(harness);
  harness.offer(hack_terminal_update(true, false));
  harness.frame({});
  // The button is centred on the window: 640 - 180 / 2 = 550. Its far edges are 550 + 180 = 730
  // and 466 + 32 = 498.
  EXPECT_EQ(terminal->start_button().rect, (gfx::Rect{550, 466, 180, 32}));
  // The misses are tried before the hit, because a hit also asks for the overlay to close.
  EXPECT_TRUE(harness.frame(FrameInput::click({730, 480})).empty());  // the right edge is outside
  EXPECT_TRUE(harness.frame(FrameInput::click({600, 498})).empty());  // so is the bottom edge
  // The top left corner belongs to the button, so left and top edges are inside while right and
  // bottom edges are outside.
  EXPECT_EQ(action_tags(harness.frame(FrameInput::click({550, 466}))),
            (std::vector<std::uint8_t>{kSendTag, kCloseTag}));
}

TEST(HackTerminal, ClosesOnInteractEscapeAndTheCloseBox) {
  struct Case {
    const char* name;
    FrameInput input;
    std::size_t closes;
  };
  const Case cases[] = {
      {"E", FrameInput::press({gfx::Key::E}), 1},
      {"Escape", FrameInput::press({gfx::Key::Escape}), 1},
      {"close box", FrameInput::click({850, 225}), 1},
      {"Space", FrameInput::press({gfx::Key::Space}), 0},
  };
  for (const Case& c : cases) {
    ScreenHarness harness;
    open_terminal(harness);
    // Sends the menu request ahead of the tested input, so that the tags compared below come from
    // that input alone.
    harness.frame({});
    // The door is locked and idle, so Start Hack is on offer; the Space row thereby also shows
    // that Space does not press it.
    harness.offer(hack_terminal_update(true, false));
    // The parentheses pick the count constructor: 1 gives a list of one close tag and 0 gives an
    // empty list. Braces would make a list of two values instead.
    EXPECT_EQ(action_tags(harness.frame(c.input)), std::vector<std::uint8_t>(c.closes, kCloseTag)) << c.name;
  }
}

// Enter is the Start Hack button's key, named in the hint: it starts a hack
// only where the button is offered.
TEST(HackTerminal, EnterStartsTheHackWhereTheButtonIsOffered) {
  struct Case {
    const char* name;
    std::optional<std::pair<bool, bool>> state;  // door locked, hack active
    bool starts;
  };
  const Case cases[] = {
      {"connecting", std::nullopt, false},
      {"unlocked", std::pair{false, false}, false},
      {"hacking", std::pair{true, true}, false},
      {"locked", std::pair{true, false}, true},
  };
  for (const Case& c : cases) {
    ScreenHarness harness;
    open_terminal(harness);
    harness.frame({});
    if (c.state) harness.offer(hack_terminal_update(c.state->first, c.state->second));
    // Runs a frame with the new state in place before the hint is read and Enter is pressed.
    harness.frame({});
    if (c.starts) {
      const auto hint = drawn_text(harness.draw(), "[ENTER] Start Hack  |  [E/ESC] Close");
      ASSERT_TRUE(hint) << c.name;
      // 466 is the top edge of the button's rectangle, and y grows downwards.
      EXPECT_LT(hint->baseline.y, 466.0f) << c.name;  // above the button
    }
    const std::vector<ui::UiAction> actions = harness.frame(FrameInput::press({gfx::Key::Return}));
    if (c.starts) {
      EXPECT_EQ(game_messages(actions),
                (std::vector<proto::ClientMessage>{proto::client_msg::StartHack{kFixtureTerminal}}))
          << c.name;
      EXPECT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kSendTag, kCloseTag})) << c.name;
    } else {
      EXPECT_TRUE(actions.empty()) << c.name;
    }
  }
}

TEST(HackTerminal, OtherStationsStatesPassToTheScreensBelow) {
  ScreenHarness harness;
  auto root = probe_root();
  // Kept from before the move so that the event count of the screen under the terminal can be read
  // later.
  ProbeScreen* below = root.get();
  harness.stack().enter_root(std::move(root));
  ASSERT_TRUE(harness.stack().push_overlay(std::make_unique<HackTerminalScreen>(kFixtureTerminal)));
  // False means that no screen on the stack took the update: the terminal let it through and the
  // probe only counted it.
  EXPECT_FALSE(harness.offer(recycler_update(salvage_list(2))));
  EXPECT_FALSE(harness.offer(menu_refresh()));
  EXPECT_EQ(below->events, 2);
  EXPECT_TRUE(harness.offer(hack_terminal_update(true, false)));
  // The count stays at 2 because the terminal took its own update and the probe never saw it.
  EXPECT_EQ(below->events, 2);
}

using HackTerminalPixels = gfx::testing::SizedDrawingTest<1280, 720>;

TEST_F(HackTerminalPixels, PanelAndStartHackButtonAtScaleOne) {
  ScreenHarness harness;
  open_terminal(harness);
  harness.offer(hack_terminal_update(true, false));
  harness.frame({});
  // A black start gives the samples outside the panel a known value of 0, 0, 0 under the veil.
  canvas().clear(gfx::kBlack);
  harness.draw(canvas());
  const gfx::Image image = snapshot();
  using gfx::testing::rgb_near;
  // The border (style 0) on the panel's edges; the veil outside them.
  EXPECT_TRUE(rgb_near(image, 390, 300, 60, 90, 160));
  // Each edge is fixed by two neighbouring pixels, one on the border and one just outside. Columns
  // 390 to 889 and rows 210 to 509 make a panel of 500 x 300, centred in 1280 x 720.
  EXPECT_TRUE(rgb_near(image, 389, 300, 0, 0, 0));
  EXPECT_TRUE(rgb_near(image, 889, 300, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 890, 300, 0, 0, 0));
  EXPECT_TRUE(rgb_near(image, 500, 210, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 500, 209, 0, 0, 0));
  EXPECT_TRUE(rgb_near(image, 500, 509, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 500, 510, 0, 0, 0));
  // The button's green border inside its rectangle; the panel body just outside.
  EXPECT_TRUE(rgb_near(image, 550, 480, 100, 255, 100));
  // The same pairing for the button: columns 550 to 729 and rows 466 to 497 are 180 x 32 pixels,
  // which agrees with the rectangle that takes clicks.
  EXPECT_TRUE(rgb_near(image, 549, 480, 15, 15, 25));
  EXPECT_TRUE(rgb_near(image, 729, 480, 100, 255, 100));
  EXPECT_TRUE(rgb_near(image, 730, 480, 15, 15, 25));
  EXPECT_TRUE(rgb_near(image, 560, 466, 100, 255, 100));
  EXPECT_TRUE(rgb_near(image, 560, 465, 15, 15, 25));
  EXPECT_TRUE(rgb_near(image, 560, 497, 100, 255, 100));
  EXPECT_TRUE(rgb_near(image, 560, 498, 15, 15, 25));
}

}  // namespace
}  // namespace ferrow::test::hack_terminal_test
