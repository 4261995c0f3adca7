// The tutorial choice's cards driven by pointer, keys and accept.
#include "ferrow/screens/tutorial_choice_screen.hpp"
#include <utility>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"

#include "match_flow_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test::tutorial_choice_screen_test {
namespace {

namespace act = ui::ui_action;
using screens::TutorialChoiceScreen;

// At 1280 x 720 the panel lies at (290,135) with s = 1.
constexpr gfx::Point kCard0Body{450.0f, 300.0f};
// With the panel's left edge at 290 and a card inset of 20, card 0 spans x 310 to 630 and card 1
// spans 650 to 970, so 450 and 810 fall on the cards and 640 falls between them.
constexpr gfx::Point kCard1Body{810.0f, 300.0f};
constexpr gfx::Point kGap{640.0f, 300.0f};
constexpr gfx::Point kButton0{450.0f, 470.0f};
constexpr gfx::Point kButton1{810.0f, 470.0f};

// The screen under test as the root of a harness stack, with the actions of its frames gathered in
// order. The stack owns the screen; `screen` is a borrowed pointer, good while that root stays in
// place.
struct Choice {
  ScreenHarness harness;
  TutorialChoiceScreen* screen = nullptr;
  std::vector<ui::UiAction> actions;

  explicit Choice(std::optional<std::string> token = "tok", bool guest = false,
                  gfx::Point size = ScreenHarness::kDefaultSize)
      : harness(size) {
    auto made = std::make_unique<TutorialChoiceScreen>(std::move(token), "Ada", "https://router.test", guest);
    screen = made.get();
    harness.stack().enter_root(std::move(made));
  }
  void frame(const FrameInput& input = {}, float dt = ScreenHarness::kFrameDt) {
    for (ui::UiAction& action : harness.frame(input, dt)) actions.push_back(std::move(action));
  }
  static FrameInput at(gfx::Point p) {
    FrameInput input;
    input.pointer = p;
    return input;
  }
};

TEST(TutorialChoice, ChoicesQueueTheirActions) {
  struct Row {
    const char* name;
    bool guest;
    FrameInput input;
    int tag;
  };
  // Return with nothing hovered takes the standard card, and what that queues depends on the
  // player: 37 with an account, 24 for a guest. Accelerated queues 36 for both and carries the
  // difference in `is_guest`.
  const std::vector<Row> rows = {
      {"enter before any hover: standard, account", false, FrameInput::press({gfx::Key::Return}), 37},
      {"enter: standard, guest", true, FrameInput::press({gfx::Key::Return}), 24},
      {"standard button, account", false, FrameInput::click(kButton0), 37},
      {"accelerated button, account", false, FrameInput::click(kButton1), 36},
      {"accelerated button, guest", true, FrameInput::click(kButton1), 36},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Choice c(std::string("tok"), row.guest);
    c.frame(row.input);
    // Stops the test on a mismatch, because the lines below index `actions[0]`.
    ASSERT_EQ(tags_of(c.actions), (std::vector<int>{row.tag}));
    if (const auto* skip = c.actions[0].get_if<act::SkipTutorial>()) {
      EXPECT_EQ(skip->is_guest, row.guest);
      EXPECT_EQ(skip->access_token, "tok");
      EXPECT_EQ(skip->display_name, "Ada");
      EXPECT_EQ(skip->router_url, "https://router.test");
    } else if (const auto* guest = c.actions[0].get_if<act::StartTrainingGuest>()) {
      EXPECT_EQ(guest->access_token, "tok");
      EXPECT_EQ(guest->router_url, "https://router.test");
    }
  }
}

TEST(TutorialChoice, AtMostOneActionPerScreen) {
  Choice c;
  // One frame holds both a click on accelerated and a Return; the two together must queue one
  // choice, not one each.
  FrameInput both = FrameInput::click(kButton1);
  both.keys = {gfx::Key::Return};
  c.frame(both);
  c.frame(FrameInput::click(kButton0));
  // A full second later, so this Return counts as a press of its own. It still adds nothing, since
  // the screen has already chosen.
  c.frame(FrameInput::press({gfx::Key::Return}), 1.0f);
  EXPECT_EQ(tags_of(c.actions), (std::vector<int>{36}));
}

// A refused try does not use up the screen's single choice: one Return gives one choose_standard
// warning, and two clicks on accelerated give two more.
TEST(TutorialChoice, WithoutATokenNothingIsQueuedAndEachTryWarns) {
  log::ScopedCapture capture;
  Choice c(std::nullopt);
  c.frame(FrameInput::press({gfx::Key::Return}));
  c.frame(FrameInput::click(kButton1));
  c.frame(FrameInput::click(kButton1));
  EXPECT_TRUE(c.actions.empty());
  constexpr std::string_view kTarget = "ferrow_client_lib::screen::tutorial_choice_screen";
  EXPECT_EQ(
      capture.sink().find(kTarget, "TutorialChoiceScreen::choose_standard called in PreAuth state").size(),
      1U);
  EXPECT_EQ(
      capture.sink().find(kTarget, "TutorialChoiceScreen::choose_accelerated called in PreAuth state").size(),
      2U);
}

TEST(TutorialChoice, HighlightFollowsPointerKeysAndTab) {
  struct Step {
    FrameInput input;
    std::uint8_t selected;
  };
  FrameInput axis_left;
  axis_left.movement = {-1.0f, 0.0f};
  // The steps share one screen, so each expected value rests on the step before it and the order
  // matters. Entering at the gap first gives the pointer a position to move from, which the hover
  // in the second step needs.
  const std::vector<Step> steps = {
      {Choice::at(kGap), 0},                    // the pointer comes in
      {Choice::at(kCard1Body), 1},              // hover
      {Choice::at(kGap), 1},                    // the gap keeps it
      {FrameInput::click(kCard0Body), 0},       // a click on the body only highlights
      {FrameInput::press({gfx::Key::Tab}), 1},  // Tab switches
      {FrameInput::press({gfx::Key::Tab}), 0},
      {FrameInput::press({gfx::Key::Right}), 1},  // arrows as the axis
      {FrameInput::press({gfx::Key::Left}), 0},
      {FrameInput::press({gfx::Key::Right}), 1},
      {axis_left, 0},
  };
  Choice c;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    c.frame(steps[i].input);
    EXPECT_EQ(c.screen->selected(), steps[i].selected) << "step " << i;
  }
  EXPECT_TRUE(c.actions.empty());
}

TEST(TutorialChoice, ARestingPointerNeverOverridesTheKeys) {
  // PLAY AS GUEST lay where the ACCELERATED card appears; the pointer rests there.
  Choice c(std::string("tok"), true);
  // The first position the screen sees is no movement, so a pointer already on card 1 does not
  // pick it. The second frame repeats the point to show that resting there does not count either.
  c.frame(Choice::at(kCard1Body));
  c.frame(Choice::at(kCard1Body));
  EXPECT_EQ(c.screen->selected(), TutorialChoiceScreen::kStandard) << "the recommended card";
  FrameInput right = FrameInput::press({gfx::Key::Right});
  right.pointer = kCard1Body;
  c.frame(right);
  EXPECT_EQ(c.screen->selected(), TutorialChoiceScreen::kAccelerated);
  FrameInput left = FrameInput::press({gfx::Key::Left});
  left.pointer = kCard1Body;
  c.frame(left);
  EXPECT_EQ(c.screen->selected(), TutorialChoiceScreen::kStandard) << "Left moves the highlight back";
  FrameInput tab = FrameInput::press({gfx::Key::Tab});
  tab.pointer = kCard1Body;
  c.frame(tab);
  c.frame(tab, 1.0f);
  EXPECT_EQ(c.screen->selected(), TutorialChoiceScreen::kStandard) << "Tab twice";
  FrameInput enter = FrameInput::press({gfx::Key::Return});
  enter.pointer = kCard1Body;
  // Return follows the highlight and not the pointer: accelerated, under the pointer, would give
  // 36, while standard gives a guest 24.
  c.frame(enter, 1.0f);
  EXPECT_EQ(tags_of(c.actions), (std::vector<int>{24})) << "a new guest starts training";
}

// The pointer travelling onto the other card while a screen lies over the
// choice (the menu a window's close opens) picks nothing: back on top, the
// card the keys chose stays until the pointer moves again.
TEST(TutorialChoice, APointerThatMovedUnderAnotherScreenKeepsTheKeysCard) {
  Choice c(std::string("tok"), true);
  c.frame(Choice::at(kGap));
  ASSERT_EQ(c.screen->selected(), TutorialChoiceScreen::kStandard);
  ASSERT_TRUE(c.harness.stack().push_overlay(probe_overlay(true)));
  c.frame(Choice::at(kGap));
  c.frame(Choice::at(kCard1Body));
  c.harness.stack().pop();
  // The same point as in the last covered frame, so nothing has moved since. Compared with the
  // last point seen on top, x 640, it would pass for a move and pick card 1.
  c.frame(Choice::at(kCard1Body));
  EXPECT_EQ(c.screen->selected(), TutorialChoiceScreen::kStandard);
  c.frame(Choice::at({kCard1Body.x + 5.0f, kCard1Body.y}));
  EXPECT_EQ(c.screen->selected(), TutorialChoiceScreen::kAccelerated) << "a move on top still picks";
}

TEST(TutorialChoice, TheRestOfTheDoubleClickThatRegisteredDoesNotDeploy) {
  // CREATE ACCOUNT lay where ACCELERATED's DEPLOY NOW appears; registration
  // answers between the two clicks of a double click.
  ScreenHarness harness;
  harness.stack().enter_root(probe_root());
  (void)harness.frame(FrameInput::click(kButton1));
  harness.stack().enter_root(std::make_unique<TutorialChoiceScreen>("tok", "Ada", "https://router.test", false));
  FrameInput release = Choice::at(kButton1);
  release.left_released = true;
  EXPECT_TRUE(harness.frame(release, 0.06f).empty());
  // This press comes 0.12 s after the first click and is dropped. A click in the screen's first
  // frame does count when no other click came before it, as the button rows of
  // ChoicesQueueTheirActions show.
  EXPECT_TRUE(harness.frame(FrameInput::click(kButton1), 0.06f).empty());
  EXPECT_TRUE(harness.frame(release, 0.06f).empty());
  // A deliberate click later deploys.
  EXPECT_EQ(tags_of(harness.frame(FrameInput::click(kButton1), 1.0f)), (std::vector<int>{36}));
}

TEST(TutorialChoice, PanelShrinksOnSmallWindowsAndKeepsItsSizeOnLargeOnes) {
  struct Row {
    gfx::Point size;
    gfx::Rect card0;
  };
  // At s = 1 the panel is 700 by 450 and card 0 starts 20 right of and 80 below its corner. The
  // small window halves all of that. The large one only centres it: x is (1920 - 700) / 2 + 20 =
  // 630 and y is (1080 - 450) / 2 + 80 = 395.
  for (const Row& row : {Row{{350.0f, 225.0f}, {10.0f, 40.0f, 160.0f, 145.0f}},
                         Row{{1920.0f, 1080.0f}, {630.0f, 395.0f, 320.0f, 290.0f}}}) {
    const screens::TutorialChoiceLayout l = TutorialChoiceScreen::layout(row.size);
    EXPECT_FLOAT_EQ(l.cards[0].x, row.card0.x);
    EXPECT_FLOAT_EQ(l.cards[0].y, row.card0.y);
    EXPECT_FLOAT_EQ(l.cards[0].w, row.card0.w);
    EXPECT_FLOAT_EQ(l.cards[0].h, row.card0.h);
  }
  Choice small(std::string("tok"), false, {350.0f, 225.0f});
  const auto title = find_text(small.harness.draw(), "STANDARD DEPLOYMENT");
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->size, 8);
}

TEST(TutorialChoice, SelectedCardHasItsAccentBar) {
  Choice c;
  // Draws afresh on each call, so it shows the highlight of that moment. The bar is known by its
  // width of 3 alone, so another filled rectangle that wide would be counted too.
  const auto bars = [&] {
    std::vector<gfx::Rect> found;
    for (const auto& rect : c.harness.draw().all<gfx::RecordingCanvas::FillRect>()) {
      if (rect.rect.w == 3.0f) found.push_back(rect.rect);
    }
    return found;
  };
  ASSERT_EQ(bars().size(), 1U);
  EXPECT_EQ(bars()[0].x, 310.0f);
  c.frame(Choice::at(kGap));
  c.frame(Choice::at(kCard1Body));
  ASSERT_EQ(bars().size(), 1U);
  EXPECT_EQ(bars()[0].x, 650.0f);
}

}  // namespace
}  // namespace ferrow::test::tutorial_choice_screen_test
