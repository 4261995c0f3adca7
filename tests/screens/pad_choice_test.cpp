// The extraction pad's choice overlay: its keys, its buttons and close box,
// the events it takes, and its layout on small windows.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/pad_choice_screen.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/station_fixtures.hpp"

#include "station_test_support.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::test {
namespace {

using screens::PadChoiceScreen;

const proto::ClientMessage kExtract = proto::client_msg::Interact{kFixturePad, 0};
const proto::ClientMessage kLoadCargo = proto::client_msg::OpenMenu{proto::menu_target::CargoPad{kFixturePad}};

PadChoiceScreen* open_pad(ScreenHarness& harness) {
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  auto pad = std::make_unique<PadChoiceScreen>(kFixturePad);
  PadChoiceScreen* screen = pad.get();
  EXPECT_TRUE(harness.stack().push_overlay(std::move(pad)));
  return screen;
}

TEST(PadChoice, KeysSendTheirRequestEveryTimeAndEWinsOverL) {
  ScreenHarness harness;
  open_pad(harness);
  EXPECT_EQ(game_messages(harness.frame(FrameInput::press({gfx::Key::E}))), (std::vector{kExtract}));
  // Each press sends again; the screen stays open in between.
  EXPECT_EQ(game_messages(harness.frame(FrameInput::press({gfx::Key::E}))), (std::vector{kExtract}));
  EXPECT_EQ(harness.stack().top()->type_id(), ui::ScreenKind::PadChoice);
  EXPECT_EQ(game_messages(harness.frame(FrameInput::press({gfx::Key::L}))), (std::vector{kLoadCargo}));
  EXPECT_EQ(game_messages(harness.frame(FrameInput::press({gfx::Key::E, gfx::Key::L}))), (std::vector{kExtract}));
  // A key wins over a click in the same frame, wherever the pointer is.
  FrameInput both = FrameInput::click({520.0f, 428.0f});  // on Back
  both.keys = {gfx::Key::L};
  const std::vector<ui::UiAction> actions = harness.frame(both);
  EXPECT_EQ(action_tags(actions), (std::vector<std::uint8_t>{kSendTag}));
  EXPECT_EQ(game_messages(actions), (std::vector{kLoadCargo}));
}

TEST(PadChoice, TheEThatOpenedTheDialogDoesNotExtract) {
  ScreenHarness harness;
  harness.stack().enter_root(probe_root());
  // E at the pad opens its dialog; the second E of a quick double tap comes
  // after the dialog appeared.
  (void)harness.frame(FrameInput::press({gfx::Key::E}));
  ASSERT_TRUE(harness.stack().push_overlay(std::make_unique<PadChoiceScreen>(kFixturePad)));
  EXPECT_TRUE(game_messages(harness.frame(FrameInput::press({gfx::Key::E}), 0.05f)).empty());
  EXPECT_TRUE(game_messages(harness.frame({}, 0.05f)).empty());
  // A deliberate press of Extract Self [E] extracts.
  EXPECT_EQ(game_messages(harness.frame(FrameInput::press({gfx::Key::E}), 0.5f)), (std::vector{kExtract}));
}

TEST(PadChoice, ClicksAtTheEdgesOfButtonsAndCloseBox) {
  // At 1280 x 720 the panel spans 420..860 x 200..520; the buttons stand at
  // x 510..770 and y 310, 364 and 418, 40 px high; the close box is 816..848 x 210..242.
  struct Case {
    const char* name;
    gfx::Point at;
    std::vector<std::uint8_t> tags;
    std::vector<proto::ClientMessage> messages;
  };
  const std::vector<Case> cases = {
      {"Extract Self", {520, 320}, {kSendTag}, {kExtract}},
      {"Extract Self, its last column", {769, 349}, {kSendTag}, {kExtract}},
      {"1 px right of the buttons", {770, 320}, {}, {}},
      {"the gap below Extract Self", {520, 352}, {}, {}},
      {"Load Cargo", {520, 364}, {kSendTag}, {kLoadCargo}},
      {"Back", {520, 457}, {kCloseTag}, {}},
      {"below Back", {520, 458}, {}, {}},
      {"the panel's empty area", {450, 480}, {}, {}},
      {"the title", {640, 225}, {}, {}},
      {"the close box", {816, 210}, {kCloseTag}, {}},
      {"the close box's right edge", {848, 220}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    open_pad(harness);
    harness.frame({});
    const std::vector<ui::UiAction> actions = harness.frame(FrameInput::click(c.at));
    EXPECT_EQ(action_tags(actions), c.tags);
    EXPECT_EQ(game_messages(actions), c.messages);
  }
}

TEST(PadChoice, EscapeClosesOnceAndOtherActionsDoNothing) {
  ScreenHarness harness;
  open_pad(harness);
  EXPECT_EQ(action_tags(harness.frame(FrameInput::press({gfx::Key::Escape}))),
            (std::vector<std::uint8_t>{kCloseTag}));
  EXPECT_TRUE(harness.frame(FrameInput::press({gfx::Key::I, gfx::Key::T})).empty());
}

TEST(PadChoice, TakesOnlyTheExtractionPadsMenuState) {
  PadChoiceScreen pad(kFixturePad);
  EXPECT_TRUE(pad.on_client_event(menu_update(proto::menu_state::ExtractionPad{})));
  EXPECT_FALSE(pad.on_client_event(cargo_update(cargo_state(1.0f, 12.0f, 1))));
  EXPECT_FALSE(pad.on_client_event(menu_refresh()));
}

TEST(PadChoice, OnASmallWindowThePanelShrinksButTheButtonsKeepTheirSizeCentred) {
  // 300 x 200: scale 0.625, the panel 275 x 200 at (12.5, 0).
  ScreenHarness harness({300.0f, 200.0f});
  PadChoiceScreen* pad = open_pad(harness);
  harness.frame({});
  EXPECT_EQ(pad->extract_button().rect, (gfx::Rect{20.0f, 50.0f, 260.0f, 40.0f}));
  EXPECT_EQ(pad->cargo_button().rect, (gfx::Rect{20.0f, 104.0f, 260.0f, 40.0f}));
  EXPECT_EQ(pad->back_button().rect, (gfx::Rect{20.0f, 158.0f, 260.0f, 40.0f}));
}

TEST(PadChoice, DrawsPromptButtonsAndKeyHints) {
  ScreenHarness harness;
  open_pad(harness);
  harness.frame({});
  const gfx::RecordingCanvas& canvas = harness.draw();
  // The prompt, too wide for the panel less 16 px a side, is two lines of
  // about equal length, the first at its baseline 72 px below the panel top.
  const gfx::Color dim{120.0f / 255.0f, 120.0f / 255.0f, 144.0f / 255.0f, 1.0f};
  std::vector<gfx::RecordingCanvas::Text> prompt;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    if (text.size == 14 && text.color == dim) prompt.push_back(text);
  }
  ASSERT_EQ(prompt.size(), 2U);
  EXPECT_EQ(prompt[0].text + " " + prompt[1].text, "Extract yourself, or send loot home from the field.");
  EXPECT_EQ(prompt[0].baseline.y, 272.0f);
  EXPECT_EQ(prompt[1].baseline.y, 290.0f);
  for (const auto& line : prompt) EXPECT_GE(line.baseline.x, 420.0f + 16.0f) << line.text;
  EXPECT_LE(prompt[0].text.size(), prompt[1].text.size() + 10U) << prompt[0].text << "/" << prompt[1].text;
  for (const char* label : {"Extract Self", "Load Cargo", "Back", "EXTRACTION PAD"}) {
    EXPECT_TRUE(drawn_text(canvas, label)) << label;
  }
  const gfx::Color bright{200.0f / 255.0f, 200.0f / 255.0f, 212.0f / 255.0f, 1.0f};
  const struct {
    const char* text;
    gfx::Color colour;
  } hints[] = {{"[E]", bright}, {"[L]", bright}, {"[ESC]", dim}};
  for (const auto& hint : hints) {
    const auto drawn = drawn_text(canvas, hint.text);
    ASSERT_TRUE(drawn) << hint.text;
    EXPECT_EQ(drawn->color, hint.colour) << hint.text;
    EXPECT_EQ(drawn->size, 13) << hint.text;
    // Centred in the 44 px strip at the buttons' right end (726..770),
    // or further left to end 8 px inside the button.
    EXPECT_GT(drawn->baseline.x, 715.0f) << hint.text;
    EXPECT_LT(drawn->baseline.x, 750.0f) << hint.text;
  }
}

}  // namespace
}  // namespace ferrow::test
