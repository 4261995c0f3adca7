// The account settings overlay on the real screen stack with a platform
// whose requests the test finishes by hand.
#include "ferrow/screens/account_settings_screen.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "match_flow_fixtures.hpp"
#include "ferrow/test_support/test_platform.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/session/platform_services.hpp"

namespace ferrow::test {
namespace {

namespace scr = screens;
namespace ss = screens::settings_status;
using gfx::Key;
using scr::SettingsFocus;
using session::JsonHeader;
using session::JsonValue;

// Puts the settings overlay above a placeholder game screen and drives both frame by frame.
// Requests pile up in platform.requests until a test completes them by index; the screen picks up
// a reply in the next frame.
class SettingsRig {
 public:
  explicit SettingsRig(std::string display_name = "Vanguard", gfx::Point size = ScreenHarness::kDefaultSize)
      : harness(size) {
    // Set before the first frame, because the screens send their requests through the harness's
    // platform.
    harness.platform = &platform;
    harness.stack().enter_root(ui::make_placeholder_screen(ui::ScreenKind::Game, "game"));
    auto made =
        std::make_unique<scr::AccountSettingsScreen>("https://auth.test", "T", std::move(display_name));
    // The pointer is taken before ownership moves to the stack. It is valid only while the overlay
    // is open, so after a close tests may ask open() but must not touch screen.
    screen = made.get();
    harness.stack().push_overlay(std::move(made));
  }
  // Computed from the window size alone, so it knows nothing of a panel that has grown for a long
  // error. Tests of such errors look up the drawn buttons instead.
  [[nodiscard]] scr::SettingsLayout layout() const {
    return scr::AccountSettingsScreen::layout(harness.size());
  }
  // Runs one update and returns the actions the screens queued in it. Tests that depend on time
  // pass their own dt in seconds.
  std::vector<ui::UiAction> frame(const FrameInput& input = {}, float dt = ScreenHarness::kFrameDt) {
    return harness.frame(input, dt);
  }
  // Aims two pixels inside the top left corner, so the press is clearly within the rectangle and
  // not on its edge.
  void click(const gfx::Rect& r) { frame(FrameInput::click({r.x + 2.0f, r.y + 2.0f})); }
  // The whole text arrives in a single frame, as one burst of typing, and goes to whichever entry
  // has the focus.
  void type(std::u32string text) {
    FrameInput input;
    input.typed = std::move(text);
    frame(input);
  }
  // All keys arrive in one frame in the order given, which lets a test check what happens when two
  // keys fall together.
  void press(std::vector<Key> keys) { frame(FrameInput::press(std::move(keys))); }
  // Focuses the password section and types both entries.
  void fill_passwords(std::u32string password, std::u32string confirm) {
    click(layout().password_area);
    type(std::move(password));
    press({Key::Tab});
    type(std::move(confirm));
  }
  // Two screens means the game and the overlay. Once the overlay has closed, only the game is
  // left.
  [[nodiscard]] bool open() const { return harness.stack().size() == 2; }
  // Returns a marker when the status is of another kind, so a failed comparison prints something
  // readable.
  [[nodiscard]] std::string error() const {
    const auto* e = std::get_if<ss::Error>(&screen->status());
    return e != nullptr ? e->message : "<no error>";
  }
  [[nodiscard]] std::string success() const {
    const auto* s = std::get_if<ss::Success>(&screen->status());
    return s != nullptr ? s->message : "<no success>";
  }

  // Declared before harness and so destroyed after it, since the harness keeps a pointer to the
  // platform.
  TestPlatform platform;
  ScreenHarness harness;
  scr::AccountSettingsScreen* screen = nullptr;
};

// Each name goes in through the constructor and is submitted with Enter. A rejected name must show
// its reason and send nothing; an accepted one must be sent trimmed.
TEST(AccountSettings, DisplayNameChecks) {
  struct Case {
    const char* name;
    std::string entry;
    std::string error;  // empty: sent
    std::string sent;
  };
  // The order of the checks shows in the rows: "  ab  " is trimmed to 2 characters and fails on
  // length, while "a b c" has 5, passes the length and fails on its blanks. The last row is 22
  // bytes with its blanks and exactly 20 without them, so the limit applies after trimming.
  const Case cases[] = {
      {"two letters with blanks", "  ab  ", "Name must be 3-20 characters", ""},
      {"blanks inside", "a b c", "Only letters, numbers, _ and - allowed", ""},
      {"a dot", "ab.c", "Only letters, numbers, _ and - allowed", ""},
      {"non-ASCII letters, digits and _", "Ünïcø_9", "", "Ünïcø_9"},
      {"trimmed and twenty bytes", " abcdefghij0123456789 ", "", "abcdefghij0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsRig rig(c.entry);
    rig.click(rig.layout().name_area);
    rig.press({Key::Return});
    if (c.error.empty()) {
      ASSERT_EQ(rig.platform.requests.size(), 1U);
      EXPECT_EQ(rig.platform.requests[0].url, "https://auth.test/account/display-name");
      EXPECT_EQ(rig.platform.requests[0].body, (JsonValue{{"display_name", c.sent}}));
    } else {
      EXPECT_EQ(rig.error(), c.error);
      EXPECT_TRUE(rig.platform.requests.empty());
    }
  }
}

// Starting from an empty name, 21 letters are typed in one frame and the last one is dropped. The
// limit holds while typing, not just on submit.
TEST(AccountSettings, NameEntryStopsAtTwentyBytes) {
  SettingsRig rig("");
  rig.click(rig.layout().name_area);
  rig.type(std::u32string(21, U'a'));
  EXPECT_EQ(rig.screen->display_name().size(), 20U);
}

TEST(AccountSettings, PasswordChecksAndSuccess) {
  {
    SettingsRig rig;
    // This entry breaks both rules, with 7 characters and a different confirmation. The length
    // error must win, so length is checked before the two are compared.
    rig.fill_passwords(U"1234567", U"other");
    rig.press({Key::Return});
    EXPECT_EQ(rig.error(), "Password must be at least 8 characters");
  }
  {
    SettingsRig rig;
    // Both entries have exactly 8 characters, the shortest length allowed, so only the comparison
    // can fail.
    rig.fill_passwords(U"12345678", U"87654321");
    rig.press({Key::Return});
    EXPECT_EQ(rig.error(), "Passwords do not match");
  }
  SettingsRig rig;
  rig.fill_passwords(U"12345678", U"12345678");
  rig.click(rig.layout().set_password);
  ASSERT_EQ(rig.platform.requests.size(), 1U);
  EXPECT_EQ(rig.platform.requests[0].url, "https://auth.test/account/set-password");
  // One Content-Type is expected here, because the test platform records the headers as the screen
  // passed them and adds none of its own.
  EXPECT_EQ(rig.platform.requests[0].headers,
            (std::vector<JsonHeader>{{"Content-Type", "application/json"}, {"Authorization", "Bearer T"}}));
  rig.platform.complete(0, JsonValue::object());
  rig.frame();
  EXPECT_EQ(rig.success(), "Password set");
  // Success must wipe both entries and drop the focus, so the password does not stay in the form.
  EXPECT_EQ(rig.screen->password(), "");
  EXPECT_EQ(rig.screen->confirm_password(), "");
  EXPECT_EQ(rig.screen->focus(), SettingsFocus::None);
  // The message is still there after 2.9 seconds and gone after another 0.2, which puts its
  // lifetime at about three seconds.
  rig.frame({}, 2.9f);
  EXPECT_EQ(rig.success(), "Password set");
  rig.frame({}, 0.2f);
  EXPECT_TRUE(std::holds_alternative<ss::Idle>(rig.screen->status()));
}

// A refused name and then an accepted one. The refusal queues no action, so the rest of the
// program keeps the old name until the service has agreed.
TEST(AccountSettings, DisplayNameReplies) {
  SettingsRig rig("Nova");
  rig.click(rig.layout().name_area);
  rig.press({Key::Return});
  rig.platform.complete(0, {{"error", "Name taken"}});
  EXPECT_TRUE(rig.frame().empty());
  EXPECT_EQ(rig.error(), "Name taken");
  // The focus stays in the entry after a refusal, so the player can correct the name right away.
  EXPECT_EQ(rig.screen->focus(), SettingsFocus::DisplayName);

  rig.click(rig.layout().save);
  // Index 1, because the refused request stays in the list at index 0.
  rig.platform.complete(1, JsonValue::object());
  const std::vector<ui::UiAction> queued = rig.frame();
  ASSERT_EQ(queued.size(), 1U);
  const auto* changed = queued[0].get_if<ui::ui_action::DisplayNameChanged>();
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->name, "Nova");
  EXPECT_EQ(rig.success(), "Display name updated");
}

// The service's reply decides the outcome: an address is handed to the browser, an error is shown
// as it came, and a reply with neither gets a message of its own.
TEST(AccountSettings, LinkDiscordOpensTheAuthorizePage) {
  struct Case {
    const char* name;
    JsonValue reply;
    bool browser;
    std::string error;
    std::string success;
  };
  // The address is 81 characters long, 21 for the start and 60 for the letters. The error must
  // show its first 55 followed by three dots.
  const std::string long_url = "https://discord.test/" + std::string(60, 'l');
  const Case cases[] = {
      {"opened",
       {{"authorize_url", "https://discord.test/l"}, {"state", "s"}},
       true,
       "",
       "Finish linking in your browser"},
      {"browser failed",
       {{"authorize_url", long_url}},
       false,
       "Could not open browser: " + long_url.substr(0, 55) + "...",
       ""},
      {"service error", {{"error", "Already linked"}}, true, "Already linked", ""},
      {"no URL", JsonValue::object(), true, "Failed to get authorization URL", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsRig rig;
    // The answer the test platform gives when asked to open an address, so false plays a browser
    // that cannot be started.
    rig.platform.open_url_default = c.browser;
    rig.click(rig.layout().link);
    ASSERT_EQ(rig.platform.requests.size(), 1U);
    EXPECT_EQ(rig.platform.requests[0].headers,
              (std::vector<JsonHeader>{{"Content-Type", "application/json"}}));
    // The token goes in the body, which is why the headers above carry no Authorization.
    EXPECT_EQ(rig.platform.requests[0].body, (JsonValue{{"action", "link"}, {"token", "T"}}));
    rig.platform.complete(0, c.reply);
    rig.frame();
    if (c.error.empty()) {
      EXPECT_EQ(rig.success(), c.success);
    } else {
      EXPECT_EQ(rig.error(), c.error);
    }
    const bool has_url = c.reply.contains("authorize_url");
    // An address counts as opened even when the browser fails, since the attempt was made. Without
    // an address in the reply there must be no attempt at all.
    EXPECT_EQ(rig.platform.opened_urls.size(), has_url ? 1U : 0U);
  }
}

// Built without the rig, because the first press has to land on the game screen before the overlay
// exists.
TEST(AccountSettings, TheRestOfTheDoubleClickOnManageDoesNotLinkDiscord) {
  TestPlatform platform;
  ScreenHarness harness;
  harness.platform = &platform;
  harness.stack().enter_root(ui::make_placeholder_screen(ui::ScreenKind::Game, "game"));
  // MANAGE lay where LINK DISCORD appears; the settings open between the clicks.
  const gfx::Rect link = scr::AccountSettingsScreen::layout(harness.size()).link;
  const gfx::Point at{link.x + 2.0f, link.y + 2.0f};
  (void)harness.frame(FrameInput::click(at));
  harness.stack().push_overlay(std::make_unique<scr::AccountSettingsScreen>("https://auth.test", "T", "Vanguard"));
  // Letting go at the same spot. It is used after both presses, so the second one is a new press
  // and not the first still held down.
  FrameInput release;
  release.pointer = at;
  release.left_released = true;
  (void)harness.frame(release, 0.06f);
  (void)harness.frame(FrameInput::click(at), 0.06f);
  (void)harness.frame(release, 0.06f);
  // The second press follows the first within a fraction of a second, so it must not count as a
  // click on the button that has just appeared. The press after a full second does.
  EXPECT_TRUE(platform.requests.empty());
  (void)harness.frame(FrameInput::click(at), 1.0f);
  EXPECT_EQ(platform.requests.size(), 1U) << "a deliberate click links";
}

// Tab has no effect in the name section but switches between the two password entries. Escape
// works in two steps: it first leaves the entry, and closes the screen only when nothing has the
// focus.
TEST(AccountSettings, FocusKeys) {
  SettingsRig rig;
  rig.click(rig.layout().name_area);
  rig.press({Key::Tab});
  EXPECT_EQ(rig.screen->focus(), SettingsFocus::DisplayName);
  rig.click(rig.layout().password_area);
  rig.press({Key::Tab});
  EXPECT_TRUE(rig.screen->confirm_focused());
  rig.press({Key::Tab});
  EXPECT_FALSE(rig.screen->confirm_focused());
  rig.press({Key::Escape});
  EXPECT_EQ(rig.screen->focus(), SettingsFocus::None);
  EXPECT_TRUE(rig.open());
  // The second Escape closes the screen in the next update.
  rig.press({Key::Escape});
  rig.frame();
  EXPECT_FALSE(rig.open());
}

// A click on either password box puts the keyboard in that box.
TEST(AccountSettings, AClickOnAPasswordBoxFocusesThatBox) {
  SettingsRig rig;
  const gfx::Rect password = rig.layout().password_area;
  // The confirm box has no rectangle of its own in this test, so the point is worked out as 20
  // pixels below the bottom edge of the password area.
  const gfx::Point confirm_box{password.x + 10.0f, password.y + password.h + 20.0f};  // the box drawn below
  rig.click(password);
  rig.type(U"abc");
  rig.frame(FrameInput::click(confirm_box));
  EXPECT_EQ(rig.screen->focus(), SettingsFocus::Password);
  EXPECT_TRUE(rig.screen->confirm_focused());
  rig.type(U"xyz");
  EXPECT_EQ(rig.screen->password(), "abc");
  EXPECT_EQ(rig.screen->confirm_password(), "xyz");
  rig.click(password);
  EXPECT_FALSE(rig.screen->confirm_focused());
  // Coming back to the first box must keep what was typed there: "d" is added to "abc" and does
  // not replace it.
  rig.type(U"d");
  EXPECT_EQ(rig.screen->password(), "abcd");
}

// While a request is out the status line says what is under way in words,
// never the request's internal tag.
TEST(AccountSettings, TheWaitLineNamesTheRequestInWords) {
  struct Case {
    const char* name;
    std::string words;
  };
  const Case cases[] = {{"link", "Linking Discord... "},
                        {"name", "Saving display name... "},
                        {"password", "Setting password... "}};
  for (const Case& c : cases) {
    SettingsRig rig;
    // Compared as string_view, because comparing two const char pointers would compare addresses
    // and not text.
    if (std::string_view(c.name) == "link") {
      rig.click(rig.layout().link);
    } else if (std::string_view(c.name) == "name") {
      rig.click(rig.layout().name_area);
      rig.press({Key::Return});
    } else {
      // Fourteen characters, the same in both entries, so the local checks pass and a request
      // really goes out.
      rig.fill_passwords(U"hunter2hunter2", U"hunter2hunter2");
      rig.press({Key::Return});
    }
    ASSERT_TRUE(std::holds_alternative<ss::Pending>(rig.screen->status())) << c.name;
    std::vector<std::string> lines;
    for (const auto& text : rig.harness.draw().all<gfx::RecordingCanvas::Text>()) {
      if (text.text.find("...") != std::string::npos) lines.push_back(text.text);
    }
    // Exactly one drawn text may contain dots. Only its start is compared, since the line may go
    // on after the words.
    ASSERT_EQ(lines.size(), 1U) << c.name;
    EXPECT_EQ(lines.front().substr(0, c.words.size()), c.words) << c.name;
  }
}

// A request is left unanswered throughout. Clicks on the name, typing, Enter and the CLOSE button
// must all be ignored, and the box in the panel's corner is the one way out.
TEST(AccountSettings, WhilePendingOnlyTheCloseBoxActs) {
  SettingsRig rig;
  rig.click(rig.layout().link);
  ASSERT_TRUE(std::holds_alternative<ss::Pending>(rig.screen->status()));
  rig.click(rig.layout().name_area);
  FrameInput keys;
  keys.typed = U"xyz";
  keys.keys = {Key::Return};
  rig.frame(keys);
  rig.click(rig.layout().close);
  EXPECT_TRUE(rig.open());
  EXPECT_EQ(rig.screen->display_name(), "Vanguard");
  EXPECT_EQ(rig.screen->focus(), SettingsFocus::None);
  const scr::SettingsLayout l = rig.layout();
  const gfx::Point close_box{l.panel.rect.x + l.panel.rect.w - 40.0f, l.panel.rect.y + 20.0f};
  // Asks the layout itself whether the computed point hits the close box. If the panel is ever
  // rearranged, the test stops here and not at a puzzling result further down.
  ASSERT_TRUE(scr::AccountSettingsScreen::layout(rig.harness.size(), close_box, true).panel.close_clicked);
  rig.frame(FrameInput::click(close_box));
  rig.frame();  // a close is carried out by the next update
  EXPECT_FALSE(rig.open());
}

// Enter and Escape in one frame in the display name act in the order typed:
// Escape first leaves the entry and sends nothing; Enter first sends the
// name, and the Escape after it closes the screen, as its close box does
// while the request is out.
TEST(AccountSettings, EnterAndEscapeInOneFrameActInTheOrderTyped) {
  {
    SettingsRig rig("Nova");
    rig.click(rig.layout().name_area);
    // Escape takes the focus away first, so the Enter after it has no entry left to submit, and
    // the overlay stays open.
    rig.press({Key::Escape, Key::Return});
    EXPECT_TRUE(rig.platform.requests.empty());
    EXPECT_EQ(rig.screen->focus(), SettingsFocus::None);
    EXPECT_TRUE(rig.open());
  }
  SettingsRig rig("Nova");
  rig.click(rig.layout().name_area);
  rig.press({Key::Return, Key::Escape});
  ASSERT_EQ(rig.platform.requests.size(), 1U);
  // Within this frame the screen is only marked as closing, so the pointer is still good. The next
  // update removes it.
  EXPECT_TRUE(rig.screen->closing());
  rig.frame();
  EXPECT_FALSE(rig.open());
}

// Checks all six pairs of the four buttons at window sizes from very small to large, since a press
// on shared ground would set off two actions.
TEST(AccountSettings, ButtonsArePairwiseDisjointAtEverySize) {
  for (const gfx::Point size :
       {gfx::Point{320.0f, 240.0f}, gfx::Point{500.0f, 400.0f}, gfx::Point{800.0f, 600.0f},
        gfx::Point{1280.0f, 720.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    const scr::SettingsLayout l = scr::AccountSettingsScreen::layout(size);
    const gfx::Rect buttons[] = {l.save, l.link, l.set_password, l.close};
    for (std::size_t i = 0; i < 4; ++i) {
      for (std::size_t j = i + 1; j < 4; ++j) {
        const gfx::Rect& a = buttons[i];
        const gfx::Rect& b = buttons[j];
        // Two rectangles overlap when they do so on both axes. The comparisons are strict, so
        // buttons that merely touch are fine: with one ending at x = 10 and the next starting at
        // 10, 10 < 10 is false.
        const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        EXPECT_FALSE(overlap) << size.x << "x" << size.y << " buttons " << i << " and " << j;
      }
    }
  }
}

// The status lines a frame drew: the texts in the error's colour.
std::vector<gfx::RecordingCanvas::Text> error_lines(const gfx::RecordingCanvas& canvas) {
  // Error lines are recognised by colour alone. If the screen draws errors in another colour, this
  // returns an empty list and the tests below fail.
  std::vector<gfx::RecordingCanvas::Text> lines;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
    if (text.color == gfx::Color::from_rgba8(200, 80, 80)) lines.push_back(text);
  }
  return lines;
}

// The button whose label is `label`.
std::optional<gfx::Rect> button_labelled(const gfx::RecordingCanvas& canvas, std::string_view label) {
  // Finds the label first and then the button region that contains the start of its baseline. The
  // result is nullopt if the text was not drawn or lies in no button.
  const auto text = find_text(canvas, label);
  if (!text) return std::nullopt;
  for (const gfx::Region& region : regions_of(canvas, gfx::RegionKind::Button)) {
    if (ui::rect_contains(region.rect, text->baseline)) return region.rect;
  }
  return std::nullopt;
}

// A long error is shown whole: the panel grows down by its lines, which keep
// inside the panel, under the password entries and above CLOSE.
TEST(AccountSettings, LongErrorIsShownWholeAboveClose) {
  struct Row {
    std::size_t characters;
    gfx::Point size;
  };
  // The longer message gets the larger window, because it must fit without scrolling; the same
  // length in the small window is the scrolling test's case.
  for (const Row& row : {Row{300, {1024.0f, 600.0f}}, Row{2000, {1920.0f, 1080.0f}}}) {
    SCOPED_TRACE(row.characters);
    const std::string reason = long_failure_message(row.characters);
    SettingsRig rig("Vanguard", row.size);
    // Sets the state directly, without a request, so that an error of any length can be shown.
    rig.screen->preview(SettingsFocus::None, false, "", ss::Error{reason});
    rig.frame();
    const gfx::RecordingCanvas& canvas = rig.harness.draw();
    const std::vector<gfx::RecordingCanvas::Text> lines = error_lines(canvas);
    ASSERT_GT(lines.size(), 1U);
    std::vector<std::string> texts;
    for (const auto& line : lines) texts.push_back(line.text);
    // Wrapping swallows the blanks at line ends, so both sides are compared without spaces. This
    // shows that no word is lost, repeated or out of order.
    EXPECT_EQ(without_spaces(joined(texts)), without_spaces(reason));
    const std::vector<gfx::Region> panels = regions_of(canvas, gfx::RegionKind::Panel);
    const auto close = button_labelled(canvas, "CLOSE");
    const auto confirm = find_text(canvas, "Confirm Password");
    ASSERT_TRUE(!panels.empty() && close && confirm);
    // Taken from the last panel region recorded in the frame, as the game screen below could have
    // recorded one as well.
    const gfx::Rect panel = panels.back().rect;
    const ui::FontMeasure measure(gfx::Font::ui());
    for (const auto& line : lines) {
      EXPECT_GE(line.baseline.x, panel.x);
      EXPECT_LE(line.baseline.x + measure.width(line.text, line.size), panel.x + panel.w);
      // The baseline minus the font size stands for the top of the line, which must lie below the
      // label of the last password entry.
      EXPECT_GT(line.baseline.y - static_cast<float>(line.size), confirm->baseline.y) << line.text;
      EXPECT_LT(line.baseline.y, close->y) << line.text;
    }
    EXPECT_LE(panel.y + panel.h, row.size.y);
    // Clicks the button where it was drawn, not where layout() puts it, so the test fails if
    // drawing and hit testing disagree once the panel has grown.
    rig.frame(FrameInput::click({close->x + 10.0f, close->y + 10.0f}));
    rig.frame();  // a close is carried out by the next update
    EXPECT_FALSE(rig.open());
  }
}

// An error longer than the window lets the panel grow scrolls: a page of its
// lines with a scroll bar, Down moving it a line.
TEST(AccountSettings, ErrorLongerThanTheWindowScrolls) {
  // 2000 characters need more height than this window can give the panel, so some lines must be
  // hidden.
  SettingsRig rig("Vanguard", {1024.0f, 600.0f});
  rig.screen->preview(SettingsFocus::None, false, "", ss::Error{long_failure_message(2000)});
  rig.frame();
  const std::vector<gfx::RecordingCanvas::Text> page = error_lines(rig.harness.draw());
  const std::vector<gfx::Region> lists = regions_of(rig.harness.draw(), gfx::RegionKind::List);
  ASSERT_EQ(lists.size(), 1U);
  EXPECT_GT(lists[0].hidden, 0U);
  // The comparison after the key press reads the second line of this page, so the page must have
  // more than one.
  ASSERT_GT(page.size(), 2U);
  rig.press({Key::Down});
  const std::vector<gfx::RecordingCanvas::Text> next = error_lines(rig.harness.draw());
  ASSERT_EQ(next.size(), page.size());
  // Scrolling by one line brings the second line to the top. The first baseline and the number of
  // lines stay the same, so the text moves and the page does not.
  EXPECT_EQ(next[0].text, page[1].text);
  EXPECT_EQ(next[0].baseline, page[0].baseline);
}

// Where CLOSE used to cover SET PASSWORD (25 px below SET PASSWORD's top at
// the design size): one press sets the password and leaves the overlay open.
TEST(AccountSettings, PressAtTheOldOverlapDoesOneThing) {
  SettingsRig rig;
  rig.fill_passwords(U"12345678", U"12345678");
  const scr::SettingsLayout l = rig.layout();
  // A fixed point relative to the panel, not taken from a button's rectangle. It must land on SET
  // PASSWORD and on nothing else: one request goes out and the overlay stays open.
  rig.frame(FrameInput::click({l.panel.rect.x + 100.0f, l.panel.rect.y + 370.0f}));
  EXPECT_EQ(rig.platform.requests.size(), 1U);
  EXPECT_TRUE(rig.open());
  rig.platform.complete(0, JsonValue::object());
  rig.frame();
  EXPECT_EQ(rig.success(), "Password set");
}

}  // namespace
}  // namespace ferrow::test
