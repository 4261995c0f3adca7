// The account upgrade form on the real screen stack with a platform whose
// requests the test finishes by hand.
#include "ferrow/screens/account_upgrade_screen.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/test_platform.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/session/platform_services.hpp"

namespace ferrow::test {
namespace {

namespace scr = screens;
namespace us = screens::upgrade_state;
using gfx::Key;
using session::JsonValue;

// The values action.tag() gives for the two actions the form can end with here. Tests compare them
// with the whole list a frame returns, so an extra action fails as well.
constexpr std::uint8_t kCloseTop = 13;
constexpr std::uint8_t kAccountUpdated = 33;

// Opens the form as an overlay on a plain root screen and drives it through harness frames. Input
// goes in by frame(), click() and type(); results come back as the returned tags, the requests
// collected in platform and the screen's state. Nothing is answered until a test calls complete()
// or fail() on the platform.
class UpgradeRig {
 public:
  explicit UpgradeRig(std::string display_name = "Guest-1", gfx::Point size = ScreenHarness::kDefaultSize)
      : harness(size) {
    harness.platform = &platform;
    harness.stack().enter_root(ui::make_placeholder_screen(ui::ScreenKind::Game, "game"));
    auto made =
        std::make_unique<scr::AccountUpgradeScreen>("https://auth.test", "GUEST", std::move(display_name));
    // Taken before the move, because made is null once the stack owns the screen. Use the pointer
    // while the form is still on the stack.
    screen = made.get();
    harness.stack().push_overlay(std::move(made));
  }
  [[nodiscard]] scr::UpgradeLayout layout() const {
    return scr::AccountUpgradeScreen::layout(harness.size());
  }
  // Runs exactly one frame and keeps just the tags of its actions. Tests that need an action's
  // payload call harness.frame() directly.
  std::vector<std::uint8_t> frame(const FrameInput& input = {}) {
    std::vector<std::uint8_t> tags;
    for (const ui::UiAction& action : harness.frame(input)) tags.push_back(action.tag());
    return tags;
  }
  // Presses 2 px inside the top-left corner, so the point is in the rectangle whatever its size.
  void click(const gfx::Rect& r) { frame(FrameInput::click({r.x + 2.0f, r.y + 2.0f})); }
  void type(std::u32string text) {
    FrameInput input;
    input.typed = std::move(text);
    frame(input);
  }
  // Takes four frames: each click moves the focus, and the text goes in on the frame after it. The
  // callsign keeps the offered name, and the focus ends in the confirmation field.
  void fill(std::u32string password, std::u32string confirm) {
    click(layout().password);
    type(std::move(password));
    click(layout().confirm);
    type(std::move(confirm));
  }
  // In any other state this returns a marker text, so a failed comparison prints it instead of
  // reading through a null pointer.
  [[nodiscard]] std::string failure() const {
    const auto* failed = std::get_if<us::Failed>(&screen->state());
    return failed != nullptr ? failed->message : "<not failed>";
  }
  // The root counts as one screen and the form as the second.
  [[nodiscard]] bool on_stack() const { return harness.stack().size() == 2; }

  // Declared before harness and so destroyed after it, which keeps the pointer stored in
  // harness.platform valid for the harness's whole life. The rig must stay where it was built for
  // the same reason.
  TestPlatform platform;
  ScreenHarness harness;
  scr::AccountUpgradeScreen* screen = nullptr;
};

TEST(AccountUpgrade, CheckTable) {
  struct Case {
    const char* name;
    std::string display_name;
    std::u32string password;
    std::u32string confirm;
    std::string failure;  // empty: the request is sent
  };
  // Each row breaks the rule it is named for. The second breaks two: 7 characters are too few and
  // the two entries differ, so the length message shows which check comes first. "Ab" comes with a
  // good password, leaving the name as the sole reason to refuse.
  const Case cases[] = {
      {"a 2-byte callsign", "Ab", U"secret-pw", U"secret-pw", "Username must be 3-32 characters"},
      {"length before equality", "Ace", U"1234567", U"7654321", "Password must be at least 8 characters"},
      {"different confirmation", "Ace", U"12345678", U"87654321", "Passwords do not match"},
      {"valid", "Ace", U"12345678", U"12345678", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each row, so no request or failure carries over to the next.
    UpgradeRig rig(c.display_name);
    rig.fill(c.password, c.confirm);
    rig.frame(FrameInput::press({Key::Return}));
    if (c.failure.empty()) {
      // Fatal on a mismatch, since the next lines index requests[0].
      ASSERT_EQ(rig.platform.requests.size(), 1U);
      EXPECT_EQ(rig.platform.requests[0].url, "https://auth.test/upgrade-guest");
      // The confirmation is compared in the form and is not part of the body; the token is the one
      // the rig gave the constructor.
      EXPECT_EQ(rig.platform.requests[0].body,
                (JsonValue{{"new_username", "Ace"}, {"password", "12345678"}, {"token", "GUEST"}}));
    } else {
      EXPECT_EQ(rig.failure(), c.failure);
      EXPECT_TRUE(rig.platform.requests.empty());
    }
  }
}

// The offered callsign cleared with ten quick Backspaces and a new one typed,
// all within one frame: every Backspace counts, before what follows it.
TEST(AccountUpgrade, ABurstClearsTheCallsignAndFillsTheForm) {
  UpgradeRig rig("Guest-1001");
  // FrameInput has separate fields for text and keys. A burst must keep both in one sequence, so
  // it is written into an InputState instead.
  gfx::InputState window;
  // "Guest-1001" has ten characters, one for each Backspace; a lost one would leave a "G" in front
  // of the new name. No field is clicked first, so this also relies on the callsign having the
  // focus when the form opens.
  test::type_burst(window, U"\b\b\b\b\b\b\b\b\b\bupgraded1");
  rig.harness.frame(window);
  EXPECT_EQ(rig.screen->callsign(), "upgraded1");
  // The first Tab moves from the callsign to the password, the second to the confirmation, and the
  // final return submits, all inside one frame.
  test::type_burst(window, U"\tpassword1\tpassword1\r");
  rig.harness.frame(window);
  ASSERT_EQ(rig.platform.requests.size(), 1U);
  EXPECT_EQ(rig.platform.requests[0].body,
            (JsonValue{{"new_username", "upgraded1"}, {"password", "password1"}, {"token", "GUEST"}}));
}

TEST(AccountUpgrade, ThirdCharacterMakesTheCallsignValid) {
  UpgradeRig rig("Ab");
  rig.fill(U"12345678", U"12345678");
  rig.frame(FrameInput::press({Key::Return}));
  EXPECT_EQ(rig.failure(), "Username must be 3-32 characters");
  rig.click(rig.layout().callsign);
  // The click keeps the existing text and the letter is added to it: "Ab" becomes "Abc", the
  // shortest name allowed. The passwords typed before the refusal are still there for the second
  // try.
  rig.type(U"c");
  rig.click(rig.layout().create);
  // One request in total, so the refused first try sent nothing.
  EXPECT_EQ(rig.platform.requests.size(), 1U);
}

// While the request is in flight the form stays: Cancel is hidden, Escape
// and the close box wait, and the success reply still reaches the client.
TEST(AccountUpgrade, PendingWaitsForTheReplyThenHandsItOver) {
  UpgradeRig rig("Ace");
  rig.fill(U"12345678", U"12345678");
  // Kept for later use: its cancel rectangle is clicked below at a time when the button is not
  // drawn.
  const scr::UpgradeLayout l = rig.layout();
  rig.click(l.create);
  ASSERT_TRUE(std::holds_alternative<us::Pending>(rig.screen->state()));
  // A 32 px square whose right edge is 12 px from the panel's (44 - 32) and whose top is 10 px
  // below the panel's top.
  const gfx::Rect close_box{l.panel.rect.x + l.panel.rect.w - 44.0f, l.panel.rect.y + 10.0f, 32.0f, 32.0f};
  // Checks that the point really hits the close box. Without this, the empty result of the click
  // below could come from a miss.
  ASSERT_TRUE(
      scr::AccountUpgradeScreen::layout(rig.harness.size(), {close_box.x + 5.0f, close_box.y + 5.0f}, true)
          .panel.close_clicked);
  EXPECT_TRUE(rig.frame(FrameInput::click({close_box.x + 5.0f, close_box.y + 5.0f})).empty());
  EXPECT_TRUE(rig.frame(FrameInput::press({Key::Escape})).empty());
  EXPECT_TRUE(rig.frame(FrameInput::click({l.cancel.x + 2.0f, l.cancel.y + 2.0f})).empty());
  // Text and Return while the request is pending: the callsign must not change and no second
  // request may go out.
  FrameInput typing;
  typing.typed = U"zz";
  typing.keys = {Key::Return};
  rig.frame(typing);
  EXPECT_EQ(rig.screen->callsign(), "Ace");
  EXPECT_EQ(rig.platform.requests.size(), 1U);
  std::vector<std::string> texts;
  for (const auto& t : rig.harness.draw().all<gfx::RecordingCanvas::Text>()) texts.push_back(t.text);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Cancel"), 0);
  // Matches the beginning alone; what is drawn after the dots is left open.
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                          [](const std::string& t) { return t.starts_with("Creating account... "); }));
  ASSERT_TRUE(rig.on_stack());

  // Answers request 0. The screen takes the answer up in the next frame, which is why the output
  // capture can start after this call.
  rig.platform.complete(0, {{"success", true}, {"access_token", "NEW"}});
  testing::internal::CaptureStdout();
  const std::vector<ui::UiAction> queued = rig.harness.frame({});
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(queued.size(), 1U);
  EXPECT_EQ(queued[0].tag(), kAccountUpdated);
  const auto* updated = queued[0].get_if<ui::ui_action::AccountUpdated>();
  ASSERT_NE(updated, nullptr);
  EXPECT_EQ(updated->access_token, "NEW");
  // The reply carries no name, so this one comes from the form.
  EXPECT_EQ(updated->display_name, "Ace");
  EXPECT_EQ(printed, "Account upgrade successful for user Ace\n");
  // The form leaves the stack in the same frame that reports the update.
  EXPECT_FALSE(rig.on_stack());
}

TEST(AccountUpgrade, FailedReplyKeepsTheFormUsable) {
  UpgradeRig rig("Ace");
  rig.fill(U"12345678", U"12345678");
  rig.click(rig.layout().create);
  rig.platform.fail(0, "HTTP 500");
  testing::internal::CaptureStderr();
  rig.frame();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Account upgrade failed: HTTP 500\n");
  EXPECT_EQ(rig.failure(), "HTTP 500");
  // The close action is handed back to the caller and not carried out here: the form is still open
  // for the Cancel click that follows, which returns the same action again.
  EXPECT_EQ(rig.frame(FrameInput::press({Key::Escape})), std::vector<std::uint8_t>{kCloseTop});
  EXPECT_EQ(rig.frame(FrameInput::click({rig.layout().cancel.x + 2.0f, rig.layout().cancel.y + 2.0f})),
            std::vector<std::uint8_t>{kCloseTop});
}

// Enter and Escape in one frame over a filled form act in the order typed:
// Escape first backs out and sends nothing; Enter first sends the request,
// and the form, which waits for the answer, closes once it is in.
TEST(AccountUpgrade, EnterAndEscapeInOneFrameActInTheOrderTyped) {
  {
    SCOPED_TRACE("Escape, then Enter");
    UpgradeRig rig("Ace");
    rig.fill(U"12345678", U"12345678");
    EXPECT_EQ(rig.frame(FrameInput::press({Key::Escape, Key::Return})), std::vector<std::uint8_t>{kCloseTop});
    EXPECT_TRUE(rig.platform.requests.empty());
  }
  for (const bool upgraded : {true, false}) {
    SCOPED_TRACE(upgraded ? "Enter, then Escape; upgraded" : "Enter, then Escape; refused");
    UpgradeRig rig("Ace");
    rig.fill(U"12345678", U"12345678");
    // Return is handled first and puts the form in its pending state, so the Escape after it
    // yields no action. It is remembered, as closing() shows, and takes effect once the answer
    // arrives.
    EXPECT_TRUE(rig.frame(FrameInput::press({Key::Return, Key::Escape})).empty());
    ASSERT_EQ(rig.platform.requests.size(), 1U);
    EXPECT_TRUE(rig.screen->closing());
    EXPECT_TRUE(rig.frame().empty()) << "it waits for the answer";
    // Both streams are captured to keep the messages out of the test's output. GoogleTest allows
    // one capture per stream at a time, so each must be ended before the loop comes round again.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    if (upgraded) {
      rig.platform.complete(0, {{"success", true}, {"access_token", "NEW"}});
      // An upgrade that went through is still reported after the Escape, and no separate close
      // action comes with it.
      EXPECT_EQ(rig.frame(), std::vector<std::uint8_t>{kAccountUpdated});
      EXPECT_FALSE(rig.on_stack());
    } else {
      rig.platform.fail(0, "HTTP 500");
      // A refusal after Escape closes the form, where FailedReplyKeepsTheFormUsable, without the
      // Escape, has it stay open with the error.
      EXPECT_EQ(rig.frame(), std::vector<std::uint8_t>{kCloseTop});
    }
    (void)testing::internal::GetCapturedStdout();
    (void)testing::internal::GetCapturedStderr();
  }
}

TEST(AccountUpgrade, PasswordTakesSixtyFourBytesAndTheHintSitsInsideThePanel) {
  UpgradeRig rig;
  rig.click(rig.layout().password);
  // 70 one-byte characters arrive in one frame; 64 are kept and the last 6 dropped.
  rig.type(std::u32string(70, U'p'));
  EXPECT_EQ(rig.screen->password().size(), 64U);
  const scr::UpgradeLayout l = rig.layout();
  bool hint = false;
  for (const auto& t : rig.harness.draw().all<gfx::RecordingCanvas::Text>()) {
    if (t.text != "Tab: Switch fields | Enter: Submit | ESC: Cancel") continue;
    hint = true;
    // In the panel's bottom strip, under the Cancel button.
    EXPECT_GT(t.baseline.y, l.cancel.y + l.cancel.h);
    EXPECT_LT(t.baseline.y, l.panel.rect.y + l.panel.rect.h);
  }
  // The position checks run only when the hint is found, so its absence has to fail here.
  EXPECT_TRUE(hint);
}

// Cancel's label keeps room inside its button's border, as the other buttons'
// labels do, instead of filling it; the hint under it keeps clear of it.
TEST(AccountUpgrade, CancelsLabelKeepsRoomInsideItsButton) {
  // The border is taken off each side before the room is measured, so 6 px means clear space
  // between the ink and the border's inner edge.
  constexpr float kBorder = 2.0f;
  constexpr float kLeastRoom = 6.0f;
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    UpgradeRig rig("Guest-1", size);
    rig.frame();
    const scr::UpgradeLayout l = rig.layout();
    const gfx::RecordingCanvas& canvas = rig.harness.draw();
    std::optional<gfx::RecordingCanvas::Text> label;
    std::optional<gfx::RecordingCanvas::Text> hint;
    for (const auto& t : canvas.all<gfx::RecordingCanvas::Text>()) {
      if (t.text == "Cancel") label = t;
      if (t.text.starts_with("Tab: Switch fields")) hint = t;
    }
    ASSERT_TRUE(label.has_value());
    ASSERT_TRUE(hint.has_value());
    const gfx::TextMetrics ink = gfx::measure_text(label->text, gfx::Font::ui(), label->size);
    // The baseline less offset_y gives the top of the ink. With a baseline at 100 and an offset of
    // 12 the ink begins at 88, and adding its height gives the bottom used below.
    const float top = label->baseline.y - ink.offset_y;
    EXPECT_GE(top - (l.cancel.y + kBorder), kLeastRoom);
    EXPECT_GE(l.cancel.y + l.cancel.h - kBorder - (top + ink.height), kLeastRoom);
    EXPECT_GE(label->baseline.x - (l.cancel.x + kBorder), kLeastRoom);
    EXPECT_GE(l.cancel.x + l.cancel.w - kBorder - (label->baseline.x + ink.width), kLeastRoom);
    const gfx::TextMetrics hint_ink = gfx::measure_text(hint->text, gfx::Font::ui(), hint->size);
    // Measured from the hint's ink, not its baseline, as tall letters reach up towards the button.
    EXPECT_GE(hint->baseline.y - hint_ink.offset_y, l.cancel.y + l.cancel.h + 2.0f);
  }
}

}  // namespace
}  // namespace ferrow::test
