// The training-zone connect screen with hand-finished router requests.
#include "ferrow/screens/intro_connect_screen.hpp"
#include <utility>

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/test_platform.hpp"

#include "match_flow_fixtures.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/session/platform_services.hpp"

namespace ferrow::test {
namespace {

namespace act = ui::ui_action;
using screens::IntroConnectScreen;
using session::JsonValue;

// Runs the connect screen against a test platform that records its router requests and leaves each
// one open until a test completes or fails it by index. An answer takes effect on a later frame,
// so tests answer, run a frame and then look at the screen's state, its drawing or the collected
// actions. Time passes only through the step given to each frame, which lets the retry delay be
// measured without real waiting. The later tests check how long failure reasons are wrapped,
// placed and scrolled.
constexpr gfx::Point kButtonCentre{640.0f, 440.0f};  // (cx, cy + 80) at 1280 x 720

// A screen at the root of its own harness, with its platform. The platform is declared before the
// harness that points to it, so it is destroyed after the harness.
struct Intro {
  TestPlatform platform;
  ScreenHarness harness;
  // Not owned: the harness's stack holds the screen.
  IntroConnectScreen* screen = nullptr;
  // Collects the actions of all frames and is not cleared, so a size of 1 means one action since
  // the start, not one in the last frame.
  std::vector<ui::UiAction> actions;

  explicit Intro(bool is_guest = false) {
    // The platform is in place before the screen enters the stack and can make its first request.
    harness.platform = &platform;
    auto made = std::make_unique<IntroConnectScreen>("tok", "Ada", "https://router.test", is_guest);
    screen = made.get();
    harness.stack().enter_root(std::move(made));
  }
  void frame(const FrameInput& input = {}, float dt = ScreenHarness::kFrameDt) {
    for (ui::UiAction& action : harness.frame(input, dt)) actions.push_back(std::move(action));
  }
  template <class Done>
  bool run_until(Done done, float limit, float dt = 0.05f) {
    // Limit and dt are simulated seconds: 3.0 at 0.05 is about 60 frames. The condition is tested
    // before each frame, so nothing runs if it already holds.
    for (float t = 0.0f; t < limit; t += dt) {
      if (done()) return true;
      frame({}, dt);
    }
    // Looks once more, because the last frame may have met the condition after the loop's last
    // test.
    return done();
  }
  [[nodiscard]] bool failed() const {
    return std::holds_alternative<screens::intro_state::Failed>(screen->state());
  }
  // Fails every request with the row's answer until the screen gives up.
  void fail_all(const std::function<void(std::size_t)>& answer) {
    frame();
    for (std::size_t i = 0; i < 8 && !failed(); ++i) {
      answer(i);
      frame();
      run_until([&] { return failed() || platform.requests.size() > i + 1; }, 3.0f);
    }
  }
};

TEST(IntroConnect, TicketAtTheFirstAttemptIsHandedOverOnce) {
  Intro intro;
  intro.frame();
  ASSERT_EQ(intro.platform.requests.size(), 1U);
  EXPECT_EQ(intro.platform.requests[0].body, (JsonValue{{"instance_type", "intro"}}));
  intro.platform.complete(0, {{"address", "10.0.0.1:7000"}, {"token", "t1"}});
  // Several frames follow the answer, so a ticket handed over on every frame would give more than
  // one action.
  for (int i = 0; i < 5; ++i) intro.frame();
  ASSERT_EQ(intro.actions.size(), 1U);
  const auto* connect = intro.actions[0].get_if<act::ConnectDirect>();
  ASSERT_NE(connect, nullptr);
  EXPECT_EQ(connect->address, "10.0.0.1:7000");
  EXPECT_EQ(connect->token, "t1");
  const auto line = find_text(intro.harness.draw(), "Training zone ready! Connecting...");
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->color, (gfx::Color{0.314f, 0.863f, 0.392f, 1.0f}));
}

TEST(IntroConnect, FailingRouterIsAskedFiveTimesThenThePanelShowsTheLastError) {
  struct Row {
    const char* name;
    bool parse_failure;
    std::string message;
  };
  for (const Row& row : {Row{"request error", false, "HTTP 503: busy"},
                         Row{"reply without a token", true, "Missing 'token' in response"}}) {
    SCOPED_TRACE(row.name);
    Intro intro;
    intro.frame();
    for (std::size_t attempt = 1; attempt <= 5; ++attempt) {
      // Request indexes start at 0 and attempts at 1, so attempt n is answered as request n - 1.
      ASSERT_EQ(intro.platform.requests.size(), attempt);
      if (row.parse_failure) {
        // The request itself succeeds here but the reply has no token; it is retried like a failed
        // request, and its own message ends up on the panel.
        intro.platform.complete(attempt - 1, {{"address", "a:1"}});
      } else {
        intro.platform.fail(attempt - 1, row.message);
      }
      intro.frame({}, 0.05f);
      // The fifth failure is final, so there is no countdown and no further request to wait for.
      if (attempt == 5) break;
      EXPECT_TRUE(
          has_text(intro.harness.draw(), fmt::format("Retrying in 1s... (attempt {}/5)", attempt + 1)));
      const double failed_at = intro.harness.time();
      ASSERT_TRUE(intro.run_until([&] { return intro.platform.requests.size() == attempt + 1; }, 3.0f));
      // Time advances in steps of 0.05, so the retry can be seen up to one step late; 0.06 leaves
      // room for that.
      EXPECT_NEAR(intro.harness.time() - failed_at, 1.0, 0.06);
    }
    ASSERT_TRUE(intro.failed());
    EXPECT_EQ(std::get<screens::intro_state::Failed>(intro.screen->state()).message, row.message);
    EXPECT_TRUE(has_text(intro.harness.draw(), row.message));
  }
}

TEST(IntroConnect, AuthenticationErrorShowsThePanelAtOnce) {
  // The word is found in any mix of letter case, alone or after a status.
  for (const char* text : {"unauthorized", "HTTP 401: UnAuthorized"}) {
    Intro intro;
    intro.frame();
    intro.platform.fail(0, text);
    intro.frame();
    EXPECT_TRUE(intro.failed()) << text;
    // The condition never holds, so this runs the full two seconds, well past the one-second delay
    // after which a retry would have shown up.
    intro.run_until([] { return false; }, 2.0f);
    EXPECT_EQ(intro.platform.requests.size(), 1U);
  }
}

TEST(IntroConnect, StartInShipIsQueuedOnceByAClickInsideTheButton) {
  for (const bool guest : {true, false}) {
    SCOPED_TRACE(guest ? "guest" : "account");
    Intro intro(guest);
    // The button's place is clicked while the first request is still open, which must queue
    // nothing.
    intro.frame(FrameInput::click(kButtonCentre));  // not failed yet
    EXPECT_TRUE(intro.actions.empty());
    intro.platform.fail(0, "unauthorized");
    intro.frame();
    ASSERT_TRUE(intro.failed());
    // The button covers 300 x 40 around its centre: x from 490 up to 790 and y from 420 up to 460.
    // The points lie one unit left of it, on its right edge, one unit above it and on its bottom
    // edge.
    for (const gfx::Point outside : {gfx::Point{489.0f, 440.0f}, gfx::Point{790.0f, 440.0f},
                                     gfx::Point{640.0f, 419.0f}, gfx::Point{640.0f, 460.0f}}) {
      intro.frame(FrameInput::click(outside));
    }
    EXPECT_TRUE(intro.actions.empty());
    // The top left corner counts as inside. This click queues the action, and the two that follow
    // must add none.
    intro.frame(FrameInput::click({490.0f, 420.0f}));
    intro.frame(FrameInput::click(kButtonCentre));
    intro.frame(FrameInput::click(kButtonCentre));
    ASSERT_EQ(intro.actions.size(), 1U);
    const auto* ship = intro.actions[0].get_if<act::StartInShip>();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->access_token, "tok");
    EXPECT_EQ(ship->display_name, "Ada");
    EXPECT_EQ(ship->router_url, "https://router.test");
    EXPECT_EQ(ship->is_guest, guest);
  }
}

// A reason of several lines is shown whole (as it entered the client),
// wrapped inside the window, with the button below its last line, where a
// click still starts the hideout path.
TEST(IntroConnect, LongReasonIsShownWholeAboveTheButton) {
  for (const gfx::Point size : {gfx::Point{1024.0f, 600.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    SCOPED_TRACE(size.x);
    const std::string reason = "HTTP 401: " + long_failure_message(300);
    TestPlatform platform;
    ScreenHarness harness(size);
    harness.platform = &platform;
    harness.stack().enter_root(std::make_unique<IntroConnectScreen>("tok", "Ada", "https://router.test", false));
    (void)harness.frame({});
    platform.fail(0, reason);
    (void)harness.frame({});
    const gfx::RecordingCanvas& canvas = harness.draw();
    const auto title = find_text(canvas, "DEPLOYMENT FAILED");
    const std::vector<gfx::Region> buttons = regions_of(canvas, gfx::RegionKind::Button);
    ASSERT_TRUE(title.has_value());
    ASSERT_EQ(buttons.size(), 1U);
    const gfx::Rect button = buttons[0].rect;
    // Only the reason's lines lie between the title and the button, so they can be joined and
    // compared with the whole reason. Spaces are left out of the comparison because wrapping
    // changes them.
    const std::vector<std::string> lines = texts_between(canvas, title->baseline.y, button.y);
    ASSERT_GT(lines.size(), 1U);
    // The router's reason is a long message: shown whole.
    EXPECT_EQ(without_spaces(joined(lines)), without_spaces(reason));
    const ui::FontMeasure measure(gfx::Font::ui());
    for (const auto& drawn : canvas.all<gfx::RecordingCanvas::Text>()) {
      // A text's right end is its start plus its measured width at the drawn size; it must not
      // pass the window's width.
      EXPECT_GE(drawn.baseline.x, 0.0f) << drawn.text;
      EXPECT_LE(drawn.baseline.x + measure.width(drawn.text, drawn.size), size.x) << drawn.text;
      EXPECT_LT(drawn.baseline.y, size.y) << drawn.text;
    }
    const auto last = find_text(canvas, lines.back());
    ASSERT_TRUE(last.has_value());
    EXPECT_FLOAT_EQ(button.y, last->baseline.y + 50.0f);
    // Half of the 300 x 40 button is added to its corner, so the click lands on the centre
    // wherever the reason's length has pushed it.
    std::vector<ui::UiAction> actions = harness.frame(FrameInput::click({button.x + 150.0f, button.y + 20.0f}));
    ASSERT_EQ(actions.size(), 1U);
    EXPECT_NE(actions[0].get_if<act::StartInShip>(), nullptr);
  }
}

// The gallery's long reasons, taken from the router's reply as the screen
// takes it: whole, up to the 2000th character, after the client's status.
TEST(IntroConnect, RouterReasonsKeepTheLongMessageBound) {
  for (const std::string_view fixture : {"failed-300", "failed-2000"}) {
    SCOPED_TRACE(fixture);
    const std::unique_ptr<IntroConnectScreen> screen = intro_connect_fixture(fixture);
    ASSERT_NE(screen, nullptr);
    const std::string reason = long_failure_message(fixture == "failed-300" ? 300 : 2000);
    const screens::IntroFailureLayout placed = screen->failure_layout(gfx::Font::ui(), {1920.0f, 1080.0f});
    // The layout's lines hold the whole wrapped reason, including any that do not fit the window.
    EXPECT_EQ(without_spaces(joined(placed.message.lines)), without_spaces("HTTP 401: " + reason));
  }
}

TEST(IntroConnect, TheScrolledFixtureShowsTheReasonsLastLineAtEverySize) {
  const std::unique_ptr<IntroConnectScreen> screen = intro_connect_fixture("failed-2000-end");
  ASSERT_NE(screen, nullptr);
  const std::string reason = long_failure_message(2000);
  for (const gfx::Point size :
       {gfx::Point{1024.0f, 600.0f}, gfx::Point{1280.0f, 720.0f}, gfx::Point{1920.0f, 1080.0f}}) {
    SCOPED_TRACE(size.x);
    const screens::IntroFailureLayout placed = screen->failure_layout(gfx::Font::ui(), size);
    // At 1920 x 1080 the whole reason fits; at the smaller sizes it is scrolled.
    EXPECT_EQ(placed.message.first > 0, size.x < 1920.0f);
    // The visible part starts at line first and holds shown lines; when their sum equals the
    // number of lines, the last line is in view.
    EXPECT_EQ(placed.message.first + placed.message.shown, placed.message.lines.size());
    EXPECT_TRUE(reason.ends_with(placed.message.lines.back()));
  }
}

TEST(IntroConnect, WelcomeLineMovesUpOnThePanelAndEscapeOpensTheMenu) {
  Intro intro;
  intro.frame();
  auto welcome = find_text(intro.harness.draw(), "Welcome, Ada");
  ASSERT_TRUE(welcome.has_value());
  EXPECT_FLOAT_EQ(welcome->baseline.y, 320.0f);
  EXPECT_TRUE(has_text(intro.harness.draw(), "Press ESC for menu"));
  intro.platform.fail(0, "unauthorized");
  intro.frame();
  welcome = find_text(intro.harness.draw(), "Welcome, Ada");
  ASSERT_TRUE(welcome.has_value());
  // The line stands 30 higher than the 320 it had while connecting.
  EXPECT_FLOAT_EQ(welcome->baseline.y, 290.0f);
  intro.frame(FrameInput::press({gfx::Key::Escape}));
  // The list covers the whole test, so this also shows that the failure queued no action of its
  // own.
  EXPECT_EQ(tags_of(intro.actions), (std::vector<int>{14}));
}

}  // namespace
}  // namespace ferrow::test
