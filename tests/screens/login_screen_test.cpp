// The sign-in screen on the real screen stack, driven frame by frame with
// scripted input and a platform whose requests the test finishes by hand.
#include <utility>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/account_screens.hpp"
#include "ferrow/screens/login_screen.hpp"
#include "ferrow/session/account/account_api.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/test_platform.hpp"
#include "ferrow/ui/panel.hpp"
#include "ferrow/ui/screen_factory.hpp"
#include "ferrow/ui/text_fit.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/session/platform_services.hpp"

#include "station_test_support.hpp"

namespace ferrow::test::login_screen_test {
namespace {

namespace scr = screens;
namespace as = screens::auth_state;
using gfx::Key;
using session::JsonValue;

// Runs the sign-in screen on a real screen stack and checks what the player's input leads to: its
// state, its requests and the actions it queues. A Rig owns the platform, the harness and the
// screen's tags; its helpers turn clicks, keys and typed text into frames. Requests stay open
// until a test answers them by index, and the screen takes the answer on the next frame. Besides
// the state table, tests cover key hints, bursts of typing, the timing of Discord polls, text that
// must fit the panel, and small windows.
constexpr std::uint8_t kCloseTop = 13;
// These numbers must equal what tag() returns for the matching actions, since the tests compare
// recorded tags and not action types.
constexpr std::uint8_t kEscape = 14;
constexpr std::uint8_t kSignedIn = 23;
constexpr std::uint8_t kGuestSignedIn = 35;

// The sign-in screen as the only screen, with a test platform.
class Rig {
 public:
  // The platform is attached before the screen enters the stack, so it is there from the first
  // frame on.
  explicit Rig(gfx::Point size = ScreenHarness::kDefaultSize, std::string auth_url = "https://auth.test")
      : harness(size) {
    harness.platform = &platform;
    auto made = std::make_unique<scr::LoginScreen>(std::move(auth_url), "https://router.test");
    // The stack takes ownership below; this plain pointer is for looking at the screen and stays
    // good while it is on the stack.
    screen = made.get();
    harness.stack().enter_root(std::move(made));
  }

  // The layout depends on the window size alone, so it holds the rectangles of both forms,
  // whichever of them is showing.
  [[nodiscard]] scr::LoginLayout layout() const { return scr::login_layout(harness.size()); }

  // Returns the actions of this frame and also adds their tags to the running list, so a test can
  // check either the content or the whole sequence.
  std::vector<ui::UiAction> frame(const FrameInput& input = {}, float dt = ScreenHarness::kFrameDt) {
    std::vector<ui::UiAction> queued = harness.frame(input, dt);
    for (const ui::UiAction& action : queued) tags.push_back(action.tag());
    return queued;
  }
  // The whole text arrives in one frame and goes to the entry that has the focus.
  void type(std::u32string text) {
    FrameInput input;
    input.typed = std::move(text);
    frame(input);
  }
  void press(std::vector<Key> keys) { frame(FrameInput::press(std::move(keys))); }
  // Clicks the middle of the rectangle, so rounding at the edges plays no part.
  void click(const gfx::Rect& rect) {
    frame(FrameInput::click({rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f}));
  }
  // Types the user name and the password into the sign-in form.
  void fill_sign_in(std::u32string user, std::u32string pass) {
    click(layout().username);
    type(std::move(user));
    click(layout().password);
    type(std::move(pass));
  }
  // Request `i` answers `reply`; a frame takes it.
  void answer(std::size_t i, JsonValue reply) {
    platform.complete(i, std::move(reply));
    frame();
  }
  // Gives a marker text in place of a message when the state is another one, so a wrong state
  // shows up as a readable mismatch.
  [[nodiscard]] std::string failure() const {
    const auto* failed = std::get_if<as::Failed>(&screen->state());
    return failed != nullptr ? failed->message : std::string("<not failed>");
  }

  // Declared before the harness and therefore destroyed after it, because the harness holds a
  // pointer to it.
  TestPlatform platform;
  ScreenHarness harness;
  scr::LoginScreen* screen = nullptr;
  std::vector<std::uint8_t> tags;  // every action queued so far, in order
};

std::string state_name(const scr::AuthState& state) {
  // Indexed by the variant's position, so the names must stand in the same order as the
  // alternatives of AuthState; a new alternative needs its name at the same place.
  static constexpr std::string_view kNames[] = {
      "Idle", "Authenticating", "GuestPending", "DiscordStarting", "DiscordWaiting", "SignedIn", "Failed"};
  return std::string(kNames[state.index()]);
}

// Starts a Discord sign-in and answers the authorize request with `reply`.
void enter_discord_wait(Rig& rig, JsonValue reply) {
  // Expects a Rig that has sent nothing yet, since the answer goes to request 0.
  rig.click(rig.layout().discord);
  rig.answer(0, std::move(reply));
}

// A frame long enough for the first poll to fall due.
constexpr float kPastFirstPoll = scr::kFirstPollDelay + 0.5f;

// The state value is what later polls must send back.
const JsonValue kAuthorize = {{"authorize_url", "https://discord.test/a"}, {"state", "s1"}};

// Each case runs on a fresh Rig and is then compared in full: end state, failure text, all queued
// tags and all requested addresses. An empty list is therefore a check too, namely that nothing
// was queued or sent.
TEST(LoginScreen, EdgeCaseTable) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> run;
    std::string state;
    std::string message;  // the failure text, when the state is Failed
    std::vector<std::uint8_t> tags;
    std::vector<std::string> urls;  // the requests sent, in order
  };
  const std::vector<Case> cases = {
      {"enter on the empty form plays as a guest, the highlighted first choice",
       [](Rig& r) { r.press({Key::Return}); },
       "GuestPending",
       "",
       {},
       {"https://auth.test/guest"}},
      {"enter with a password but no user name sends nothing",
       [](Rig& r) {
         // The typed password means the form is no longer empty, so Enter tries to log in instead
         // of playing as a guest, and the missing name is caught before a request is made.
         r.click(r.layout().password);
         r.type(U"secret");
         r.press({Key::Return});
       },
       "Failed",
       "Username and password required",
       {},
       {}},
      {"keypad enter submits too",
       [](Rig& r) {
         r.fill_sign_in(U"pilot", U"pw");
         r.press({Key::KpEnter});
       },
       "Authenticating",
       "",
       {},
       {"https://auth.test/login"}},
      {"a 7-byte password and the same confirmation is too short",
       [](Rig& r) {
         // The entries typed in the sign-in form carry over to the register form, so only the
         // confirmation is typed there.
         r.fill_sign_in(U"pilot", U"1234567");
         r.click(r.layout().register_button);
         r.click(r.layout().register_confirm);
         r.type(U"1234567");
         r.click(r.layout().create);
       },
       "Failed",
       "Password must be at least 8 characters",
       {},
       {}},
      {"a 7-byte password and another confirmation: equality is checked first",
       [](Rig& r) {
         // Breaks both rules at once, too short and not equal, so the message tells which check
         // comes first.
         r.fill_sign_in(U"pilot", U"1234567");
         r.click(r.layout().register_button);
         r.click(r.layout().register_confirm);
         r.type(U"7654321");
         r.press({Key::Return});
       },
       "Failed",
       "Passwords do not match",
       {},
       {}},
      {"while logging in, typing, Tab, Enter and clicks change nothing",
       [](Rig& r) {
         // The login request is never answered in this case, so all the input that follows meets a
         // screen that is still authenticating.
         r.fill_sign_in(U"pilot", U"secret");
         r.click(r.layout().login);
         r.type(U"xyz");
         r.press({Key::Tab, Key::Return});
         r.click(r.layout().guest);
         r.click(r.layout().register_button);
         EXPECT_EQ(r.screen->username(), "pilot");
         EXPECT_EQ(r.screen->password(), "secret");
         // The password entry got the focus while the form was filled in; Tab must not have moved
         // it.
         EXPECT_EQ(r.screen->focus(), scr::LoginField::Password);
       },
       "Authenticating",
       "",
       {},
       {"https://auth.test/login"}},
      {"REGISTER keeps the entries; Escape in Register empties only the confirmation and backs out one level",
       [](Rig& r) {
         r.fill_sign_in(U"pilot", U"secret12");
         r.click(r.layout().register_button);
         EXPECT_EQ(r.screen->mode(), scr::LoginMode::Register);
         r.click(r.layout().register_confirm);
         r.type(U"secret12");
         r.press({Key::Escape});
         EXPECT_EQ(r.screen->mode(), scr::LoginMode::SignIn);
         EXPECT_EQ(r.screen->username(), "pilot");
         EXPECT_EQ(r.screen->password(), "secret12");
         EXPECT_EQ(r.screen->confirm_password(), "");
         // The confirmation entry does not exist in the sign-in form, so the focus has to move to
         // one that does.
         EXPECT_EQ(r.screen->focus(), scr::LoginField::Password);
       },
       "Idle",
       "",
       {},
       {}},
      {"Escape in SignIn only asks for the pause menu",
       [](Rig& r) { r.press({Key::Escape}); },
       "Idle",
       "",
       {kEscape},
       {}},
      {"a guest sign-in queues the guest action",
       [](Rig& r) {
         r.click(r.layout().guest);
         // A token alone is enough for a guest; the name may be missing from the reply.
         r.answer(0, {{"access_token", "T"}});
       },
       "SignedIn",
       "",
       {kGuestSignedIn},
       {"https://auth.test/guest"}},
      {"a guest reply with only a display name fails",
       [](Rig& r) {
         r.click(r.layout().guest);
         // The reverse of the case above: without a token the reply is useless, whatever else it
         // holds.
         r.answer(0, {{"display_name", "N"}});
       },
       "Failed",
       "Invalid guest response",
       {},
       {"https://auth.test/guest"}},
      {"a named sign-in queues the sign-in action",
       [](Rig& r) {
         r.fill_sign_in(U"pilot", U"secret");
         r.click(r.layout().login);
         r.answer(0, {{"access_token", "T"}, {"display_name", "Other"}});
       },
       "SignedIn",
       "",
       {kSignedIn},
       {"https://auth.test/login"}},
      {"a refused registration shows the service's error",
       [](Rig& r) {
         r.fill_sign_in(U"pilot", U"secret12");
         r.click(r.layout().register_button);
         r.click(r.layout().register_confirm);
         r.type(U"secret12");
         r.press({Key::Return});
         // A reply that arrived but says no: the text comes from its error member, not from the
         // transport.
         r.answer(0, {{"success", false}, {"error", "taken"}});
       },
       "Failed",
       "taken",
       {},
       {"https://auth.test/register"}},
      {"a transport error is shown as the task made it",
       [](Rig& r) {
         r.click(r.layout().guest);
         // Fails the request itself instead of answering it, so the text takes the path of a
         // transport error.
         r.platform.fail(0, "connection refused");
         r.frame();
       },
       "Failed",
       "connection refused",
       {},
       {"https://auth.test/guest"}},
      {"Escape while waiting for Discord only cancels the wait",
       [](Rig& r) {
         enter_discord_wait(r, kAuthorize);
         // The list of tags must stay empty: here Escape ends the wait and does not also ask for
         // the pause menu.
         r.press({Key::Escape});
       },
       "Idle",
       "",
       {},
       {"https://auth.test/oauth/discord/authorize"}},
      {"an authorize reply without a URL fails",
       [](Rig& r) {
         // With no address to open, the reply's own error text becomes the failure message.
         enter_discord_wait(r, {{"error", "provider down"}});
       },
       "Failed",
       "provider down",
       {},
       {"https://auth.test/oauth/discord/authorize"}},
      {"a poll that completes without a display name fails",
       [](Rig& r) {
         enter_discord_wait(r, kAuthorize);
         // One long frame carries the clock past the first poll's delay, so the poll is sent as
         // request 1.
         r.frame({}, kPastFirstPoll);
         // A Discord sign-in needs the name from the service, as the player typed none, so a token
         // alone does not complete it.
         r.answer(1, {{"status", "complete"}, {"access_token", "T"}});
       },
       "Failed",
       "Invalid response from server",
       {},
       {"https://auth.test/oauth/discord/authorize", "https://auth.test/oauth/discord/poll"}},
      {"an expired poll ends the wait",
       [](Rig& r) {
         enter_discord_wait(r, kAuthorize);
         r.frame({}, kPastFirstPoll);
         r.answer(1, {{"status", "expired"}});
       },
       "Failed",
       "Login session expired. Please try again.",
       {},
       {"https://auth.test/oauth/discord/authorize", "https://auth.test/oauth/discord/poll"}},
      {"a platform callback signs in at once; the action follows next frame",
       [](Rig& r) {
         // The first text cannot be parsed and the second lacks the display name; both are passed
         // over without ending the wait, and the third is complete.
         r.platform.auth_callbacks = {"not json", R"({"access_token":"T"})",
                                      R"({"access_token":"T","display_name":"N"})"};
         enter_discord_wait(r, kAuthorize);
         for (int i = 0; i < 3; ++i) r.frame();  // one callback a frame; the third signs in
         // The third callback has already changed the state, but its action is queued by the next
         // frame's update.
         EXPECT_TRUE(r.tags.empty());
         r.frame();
         EXPECT_EQ(r.platform.opened_urls, std::vector<std::string>{"https://discord.test/a"});
       },
       "SignedIn",
       "",
       {kSignedIn},
       {"https://auth.test/oauth/discord/authorize"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    c.run(rig);
    EXPECT_EQ(state_name(rig.screen->state()), c.state);
    // The message is compared only here, because failure() gives its marker text for the other
    // states.
    if (c.state == "Failed") {
      EXPECT_EQ(rig.failure(), c.message);
    }
    EXPECT_EQ(rig.tags, c.tags);
    std::vector<std::string> urls;
    for (const auto& request : rig.platform.requests) urls.push_back(request.url);
    EXPECT_EQ(urls, c.urls);
  }
}

// The sign-in form names its keys above the guest button: Enter plays as a
// guest while the form is empty and signs in once something is typed.
TEST(LoginScreen, TheSignInFormNamesItsKeys) {
  Rig rig;
  // Draws the screen afresh on each call and returns the first text that starts with the key name,
  // or nothing when no such line is drawn.
  const auto hint_drawn = [&rig]() -> std::optional<std::string> {
    for (const auto& text : rig.harness.draw().all<gfx::RecordingCanvas::Text>()) {
      if (text.text.starts_with("Enter: ")) return text.text;
    }
    return std::nullopt;
  };
  rig.frame();
  EXPECT_EQ(hint_drawn(), std::optional<std::string>("Enter: Play as guest | Tab: Fields | ESC: Menu"));
  const scr::LoginLayout layout = rig.layout();
  // The hint has to fit between the top of the form and the guest button, touching neither text
  // nor button.
  EXPECT_GE(layout.sign_in_hint.y, layout.y0);
  EXPECT_LE(layout.sign_in_hint.y + layout.sign_in_hint.h, layout.guest.y);
  // No click comes first: an entry has the focus when the form opens, and typed text is enough to
  // change what Enter does.
  rig.type(U"pilot");
  EXPECT_EQ(hint_drawn(), std::optional<std::string>("Enter: Login | Tab: Fields | ESC: Menu"));
}

// The register form names its keys, as the account upgrade form does, under
// its buttons and above the failure box.
TEST(LoginScreen, TheRegisterFormNamesItsKeys) {
  Rig rig;
  rig.click(rig.layout().register_button);
  const scr::LoginLayout layout = rig.layout();
  std::optional<gfx::Point> hint;
  for (const auto& text : rig.harness.draw().all<gfx::RecordingCanvas::Text>()) {
    if (text.text == "Tab: Switch fields | Enter: Submit | ESC: Back") hint = text.baseline;
  }
  ASSERT_TRUE(hint);
  // The line has to fit between the bottom edge of the create button and the top of the failure
  // box, so a failure text cannot cover it.
  EXPECT_GT(hint->y, layout.create.y + layout.create.h);
  EXPECT_LT(hint->y, layout.failure.y);
  // Back leads to the sign-in form, whose keys differ, so the register hint must be gone from the
  // next drawing.
  rig.click(layout.back);
  for (const auto& text : rig.harness.draw().all<gfx::RecordingCanvas::Text>()) {
    EXPECT_NE(text.text, "Tab: Switch fields | Enter: Submit | ESC: Back");
  }
}

TEST(LoginScreen, SignInActionsCarryTokenNameAndRouter) {
  Rig rig;
  rig.fill_sign_in(U"pilot", U"secret");
  rig.click(rig.layout().login);
  EXPECT_EQ(rig.platform.requests.at(0).body, (JsonValue{{"password", "secret"}, {"username", "pilot"}}));
  // Completed directly and not through answer(), which would drop the frame's actions that are
  // examined here.
  rig.platform.complete(0, {{"access_token", "T"}, {"display_name", "Other"}});
  const std::vector<ui::UiAction> named = rig.frame();
  ASSERT_EQ(named.size(), 1U);
  const auto* signed_in = named[0].get_if<ui::ui_action::SignedIn>();
  ASSERT_NE(signed_in, nullptr);
  EXPECT_EQ(signed_in->access_token, "T");
  // The name typed by the player wins over the one in the reply, "Other".
  EXPECT_EQ(signed_in->display_name, "pilot");
  EXPECT_EQ(signed_in->router_url, "https://router.test");

  // A second Rig, so that its requests count from 0 again and no earlier state is left over.
  Rig guest;
  guest.click(guest.layout().guest);
  guest.platform.complete(0, {{"access_token", "G"}});
  const std::vector<ui::UiAction> queued = guest.frame();
  ASSERT_EQ(queued.size(), 1U);
  // A guest goes to the tutorial choice instead of queueing SignedIn, and is marked as a guest for
  // the steps after it.
  const auto* choice = queued[0].get_if<ui::ui_action::ShowTutorialChoice>();
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->access_token, "G");
  // The reply held no name, so the fixed one is filled in.
  EXPECT_EQ(choice->display_name, "Guest");
  EXPECT_TRUE(choice->is_guest);
}

TEST(LoginScreen, RequestsKeepTheBaseUrlAsGivenAndSendANullOrigin) {
  Rig rig(ScreenHarness::kDefaultSize, "https://auth.test/");
  rig.click(rig.layout().discord);
  // The guest button does nothing while another sign-in is under way, so the Discord attempt is
  // failed first to get back to a form that takes clicks.
  rig.platform.fail(0, "x");
  rig.frame();
  rig.click(rig.layout().guest);
  ASSERT_EQ(rig.platform.requests.size(), 2U);
  // The origin member must be present with a null value; leaving it out would make a different
  // body.
  EXPECT_EQ(rig.platform.requests[0].body, (JsonValue{{"action", "login"}, {"origin", nullptr}}));
  // The base address ends in a slash and the path begins with one, and neither is trimmed, which
  // gives the double slash.
  EXPECT_EQ(rig.platform.requests[1].url, "https://auth.test//guest");
}

// A burst typed within one frame, as the window layer records it: Tab moves
// on with exactly what was typed before it, and Enter sends what was typed.
TEST(LoginScreen, ABurstWithTabAndEnterFillsEachEntryInOrder) {
  Rig rig;
  gfx::InputState window;
  // The tab and the carriage return stand for the Tab and Enter keys in the middle of the text, so
  // their place among the characters must survive until the screen reads them.
  test::type_burst(window, U"habituser1\tsecretpass1\r");
  // Passes the recorded window input straight to the harness, so these actions do not reach the
  // Rig's list of tags.
  rig.harness.frame(window);
  EXPECT_EQ(rig.screen->username(), "habituser1");
  EXPECT_EQ(rig.screen->password(), "secretpass1");
  ASSERT_EQ(rig.platform.requests.size(), 1U);
  EXPECT_EQ(rig.platform.requests[0].body,
            (JsonValue{{"password", "secretpass1"}, {"username", "habituser1"}}));
}

TEST(LoginScreen, ABurstFillsTheRegistrationFormInOrder) {
  Rig rig;
  rig.click(rig.layout().register_button);
  // The burst must meet the register form: in the sign-in form the second tab would lead
  // elsewhere.
  ASSERT_EQ(rig.screen->mode(), scr::LoginMode::Register);
  gfx::InputState window;
  test::type_burst(window, U"newpilot\tsecretpass1\tsecretpass1\r");
  rig.harness.frame(window);
  EXPECT_EQ(rig.screen->username(), "newpilot");
  EXPECT_EQ(rig.screen->password(), "secretpass1");
  EXPECT_EQ(rig.screen->confirm_password(), "secretpass1");
  ASSERT_EQ(rig.platform.requests.size(), 1U);
  // The confirmation is compared on the client and is not part of the body.
  EXPECT_EQ(rig.platform.requests[0].body, (JsonValue{{"password", "secretpass1"}, {"username", "newpilot"}}));
}

TEST(LoginScreen, PasswordEntriesTakeSixtyFourBytes) {
  Rig rig;
  rig.click(rig.layout().password);
  rig.type(std::u32string(40, U'p'));
  EXPECT_EQ(rig.screen->password().size(), 40U);
  // 40 + 23 = 63 bytes, one short of the limit, which sets up the two characters that follow.
  rig.type(std::u32string(23, U'q'));
  ASSERT_EQ(rig.screen->password().size(), 63U);
  rig.type(U"\u00e9z");  // two bytes do not fit at 63; one does
  // The letter that does not fit is left out whole, not cut in half, and the one after it is still
  // tried.
  EXPECT_EQ(rig.screen->password(), std::string(40, 'p') + std::string(23, 'q') + "z");
  rig.click(rig.layout().username);
  rig.type(std::u32string(40, U'u'));
  // The user name has a smaller limit: of 40 typed characters 32 stay.
  EXPECT_EQ(rig.screen->username().size(), 32U);
}

// The Discord wait with polls that never finish the sign-in, at one frame a
// second: the first poll 5 s after the authorize reply, then one every 2 s,
// 150 in all, and the time-out when the 151st falls due.
TEST(DiscordSignIn, WeirdStatusForeverTimesOutAfter150Polls) {
  Rig rig;
  // The browser start fails here, which must not end the wait: polling goes on just the same.
  rig.platform.open_url_default = false;
  // Whole seconds keep the screen's clock exact.
  const gfx::Rect& discord = rig.layout().discord;
  rig.frame(FrameInput::click({discord.x + 1.0f, discord.y + 1.0f}), 1.0f);
  rig.platform.complete(0, kAuthorize);
  rig.frame({}, 1.0f);
  ASSERT_EQ(state_name(rig.screen->state()), "DiscordWaiting");
  std::vector<double> poll_times;  // seconds after the authorize reply was taken
  const double start = rig.harness.time();
  // The time-out is expected after 305 s, so 400 is only a stop in case the wait never ends.
  for (int second = 0; second < 400 && std::holds_alternative<as::DiscordWaiting>(rig.screen->state());
       ++second) {
    // A higher count after the frame means that a poll was sent in it. It is answered at once, so
    // no poll is still open when the next one falls due.
    const std::size_t before = rig.platform.requests.size();
    rig.frame({}, 1.0f);
    if (rig.platform.requests.size() > before) {
      poll_times.push_back(rig.harness.time() - start);
      // An unknown status neither finishes nor fails the sign-in, so the screen keeps asking.
      rig.platform.complete(rig.platform.requests.size() - 1, {{"status", "weird"}});
    }
  }
  ASSERT_EQ(poll_times.size(), scr::kMaxPolls);
  EXPECT_DOUBLE_EQ(poll_times.front(), 5.0);
  // The first poll at 5 s and 149 more at 2 s each: 5 + 298 = 303.
  EXPECT_DOUBLE_EQ(poll_times.back(), 303.0);
  // Two seconds later the 151st poll would be due, and the wait ends instead of sending it.
  EXPECT_DOUBLE_EQ(rig.harness.time() - start, 305.0);
  EXPECT_EQ(rig.failure(), "Login timed out. Please try again.");
  // Request 0 was the authorize request; the others are polls, and each must carry the state it
  // returned.
  for (std::size_t i = 1; i < rig.platform.requests.size(); ++i)
    EXPECT_EQ(rig.platform.requests[i].body, (JsonValue{{"state", "s1"}}));
  EXPECT_EQ(rig.platform.opened_urls.size(), 1U);  // a failed browser start is not retried
}

// An authorize reply with no state member still starts the wait, and the poll sends the member as
// empty text instead of leaving it out.
TEST(DiscordSignIn, WaitWithoutStatePollsWithAnEmptyState) {
  Rig rig;
  enter_discord_wait(rig, {{"authorize_url", "https://discord.test/a"}});
  rig.frame({}, kPastFirstPoll);
  ASSERT_EQ(rig.platform.requests.size(), 2U);
  EXPECT_EQ(rig.platform.requests[1].body, (JsonValue{{"state", ""}}));
}

// An address as long as the account service may send, of the characters
// addresses hold, capitals included.
std::string longest_address() {
  std::string url = "https://discord.test/api/oauth2/authorize?client_id=1234567890123456&redirect_uri=https%3A%2F%2F"
                    "auth.test%2Foauth%2Fdiscord%2Fcallback&response_type=code&scope=identify%20email&state=";
  const std::string_view tail = "Zq8Xw3Mv9KpL2NbR7TyH5GdF1SaJ4EcW6UoI0";
  while (url.size() < session::account::kMaxAuthorizeUrlBytes) url += tail;
  // The loop may run past the limit by part of a tail, so the address is cut back to exactly the
  // longest length.
  url.resize(session::account::kMaxAuthorizeUrlBytes);
  return url;
}

// When the browser did not open, the address is shown whole, wrapped within
// the form, with the waiting lines under it, inside the panel.
TEST(DiscordSignIn, ShowsTheWholeAddressWhenTheBrowserDidNotOpen) {
  const std::string typical =
      "https://discord.test/api/oauth2/authorize?client_id=1234567890123456&redirect_uri=https%3A%2F%2Fauth.test"
      "%2Foauth%2Fdiscord%2Fcallback&response_type=code&scope=identify&state=9f2c4e6a8b0d1f3e5a7c9b1d3f5e7a9c";
  // Pairs short, typical and longest addresses with several window sizes, since the line breaks
  // and the room in the panel depend on both.
  const struct {
    std::string url;
    gfx::Point window;
  } cases[] = {
      {"https://discord.test/a", {1280.0f, 720.0f}}, {typical, {1024.0f, 600.0f}},
      {typical, {1920.0f, 1080.0f}},                  {longest_address(), {1024.0f, 600.0f}},
      {longest_address(), {1280.0f, 720.0f}},         {longest_address(), {1920.0f, 1080.0f}},
  };
  const gfx::Font font = gfx::Font::ui();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.url.size() << " bytes at " << c.window.x << "x" << c.window.y);
    Rig rig(c.window);
    rig.platform.open_url_default = false;
    enter_discord_wait(rig, {{"authorize_url", c.url}, {"state", "s1"}});
    rig.frame();
    const scr::LoginLayout layout = rig.layout();
    const gfx::RecordingCanvas& canvas = rig.harness.draw();
    std::string joined;
    float last_url_line = 0.0f;
    std::optional<float> waiting;
    std::optional<float> cancel;
    for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) {
      // Relies on the drawing order: once this line has been seen, the filter below takes no more
      // text as part of the address.
      if (text.text.starts_with("Waiting for Discord authorization")) waiting = text.baseline.y;
      if (text.text == "(Press Escape to cancel)") cancel = text.baseline.y;
      // The address's blue lines in the form, under the gold notice and above the waiting line.
      if (!(text.color == gfx::Color{0.392f, 0.627f, 1.0f, 1.0f}) || text.baseline.x != layout.fx || waiting) {
        continue;
      }
      joined += text.text;
      last_url_line = text.baseline.y;
      EXPECT_LE(gfx::measure_text(text.text, font, 12).width, layout.fw) << text.text;
    }
    // The pieces are joined with nothing between them, so this also proves that wrapping neither
    // adds, drops nor repeats a character.
    EXPECT_EQ(joined, c.url);
    ASSERT_TRUE(waiting && cancel);
    // The waiting lines follow the last address line by 18 and 38 px instead of standing at a
    // fixed height, so a longer address moves them down.
    EXPECT_EQ(*waiting, last_url_line + 18.0f);
    EXPECT_EQ(*cancel, last_url_line + 38.0f);
    EXPECT_LE(*cancel, layout.panel.y + layout.panel.h - 8.0f);
    EXPECT_NE(drawn_text(canvas, "Could not open browser. Visit this URL:"), std::nullopt);
  }
}

// The longest address the client takes, of wide characters only, still shows
// whole at the smallest window, every line inside the panel and the waiting
// line under it.
TEST(DiscordSignIn, TheLongestAddressShowsWholeAtTheSmallestWindow) {
  Rig rig({1024.0f, 600.0f});
  rig.platform.open_url_default = false;
  // The fixed start is 21 characters long, so the whole address has exactly the largest length. A
  // wide letter fits fewer times on a line and so needs the most lines.
  const std::string url = "https://discord.test/" + std::string(session::account::kMaxAuthorizeUrlBytes - 21, 'W');
  enter_discord_wait(rig, {{"authorize_url", url}, {"state", "s1"}});
  rig.frame();
  const scr::LoginLayout layout = rig.layout();
  std::string joined;
  bool waiting = false;
  for (const auto& text : rig.harness.draw().all<gfx::RecordingCanvas::Text>()) {
    if (text.text.starts_with("Waiting for Discord authorization")) {
      waiting = true;
      // The cancel line stands 20 px below this one, so the room checked here includes it.
      EXPECT_LE(text.baseline.y + 20.0f, layout.panel.y + layout.panel.h - 8.0f);
      break;
    }
    if (text.color == gfx::Color{0.392f, 0.627f, 1.0f, 1.0f} && text.baseline.x == layout.fx) {
      // Collected only up to the waiting line, where the loop stops; the address must be complete
      // by then.
      joined += text.text;
      EXPECT_LE(text.baseline.y, layout.panel.y + layout.panel.h - 8.0f) << text.text;
    }
  }
  EXPECT_TRUE(waiting);
  EXPECT_EQ(joined, url);
}

// A failure message wraps inside the form's failure box, whole; a word wider
// than the box is cut with "...".
TEST(LoginScreen, FailureMessageWrapsInsideThePanel) {
  std::string sentence;
  for (int i = 0; i < 12; ++i) sentence += "The account service did not answer. ";
  // Drops the space after the last sentence, since the lines joined below end without one.
  sentence.pop_back();
  // min_lines is a lower bound that proves the longer messages really wrap; whole tells whether
  // the text must survive uncut. The 300 letters in the last case form a single word, which cannot
  // be wrapped at a space.
  const struct {
    std::string message;
    bool whole;
    std::size_t min_lines;
  } cases[] = {
      {"Invalid username or password", true, 1},
      {"Invalid username or password. The account service says the name is held by another player.", true, 2},
      {sentence, true, 3},
      {std::string(300, 'W'), false, 1},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.click(rig.layout().guest);
    rig.platform.fail(0, c.message);
    rig.frame();
    const scr::LoginLayout layout = rig.layout();
    const gfx::Font font = gfx::Font::ui();
    std::vector<std::string> lines;
    for (const auto& text : rig.harness.draw().all<gfx::RecordingCanvas::Text>()) {
      // The failure's red; the backdrop's stars are texts too.
      if (!(text.color == gfx::Color{0.784f, 0.314f, 0.314f, 1.0f})) continue;
      lines.push_back(text.text);
      const gfx::TextMetrics m = gfx::measure_text(text.text, font, text.size);
      // Each line is measured at the size it was drawn in, so both its start and its end are held
      // inside the failure box.
      EXPECT_GE(text.baseline.x, layout.failure.x) << c.message;
      EXPECT_LE(text.baseline.x + m.width, layout.failure.x + layout.failure.w) << c.message;
      EXPECT_GE(text.baseline.y, layout.failure.y) << c.message;
      EXPECT_LE(text.baseline.y, layout.panel.y + layout.panel.h) << c.message;
    }
    ASSERT_GE(lines.size(), c.min_lines) << c.message;
    std::string joined;
    // Puts back the one space that each line break took, so the result can be compared with the
    // message itself.
    for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
    if (c.whole) {
      // The message as the screen holds it (the session bounds a server's text).
      EXPECT_EQ(joined, std::get<as::Failed>(rig.screen->state()).message);
    } else {
      EXPECT_TRUE(joined.ends_with("...")) << joined;
    }
  }
}

// At 640 x 400 the panel shrinks by 400 / 560; the drawn buttons and the clicks agree.
TEST(LoginScreen, SmallWindowClicksFollowTheDrawnRectangles) {
  Rig rig({640.0f, 400.0f});
  const scr::LoginLayout layout = rig.layout();
  // The panel is 700 x 560 at scale 1.
  EXPECT_FLOAT_EQ(layout.panel.w, 500.0f);
  // 0.55 * 500 - 50 = 225: the form's share of the width shrinks with the panel, while the 50
  // taken off stays the same.
  EXPECT_FLOAT_EQ(layout.fw, 0.55f * 500.0f - 50.0f);
  const auto outlines = rig.harness.draw().all<gfx::RecordingCanvas::RectOutline>();
  const auto drawn = [&](const gfx::Rect& rect) {
    // Compares for exact equality, so what is drawn and what is clicked must come from the same
    // calculation.
    return std::any_of(outlines.begin(), outlines.end(), [&](const auto& o) { return o.rect == rect; });
  };
  EXPECT_TRUE(drawn(layout.guest));
  EXPECT_TRUE(drawn(layout.discord));
  EXPECT_TRUE(drawn(layout.password));
  EXPECT_TRUE(drawn(layout.register_button));
  // Just inside the right edge of the guest button; just outside it nothing happens.
  const gfx::Rect& g = layout.guest;
  // Half a pixel beyond the right edge must miss and half a pixel inside must hit, which would
  // fail if clicks still used the unscaled rectangles.
  rig.frame(FrameInput::click({g.x + g.w + 0.5f, g.y + 1.0f}));
  EXPECT_TRUE(rig.platform.requests.empty());
  rig.frame(FrameInput::click({g.x + g.w - 0.5f, g.y + 1.0f}));
  EXPECT_EQ(rig.platform.requests.size(), 1U);
}

// The pause menu's Resume button over the sign-in screen's Discord button.
class PauseMenuStandIn final : public ui::Screen {
 public:
  // Spans x 540 to 740 and y 280 to 320, so it holds the point 640, 300 that the test clicks.
  static constexpr gfx::Rect kResume{540.0f, 280.0f, 200.0f, 40.0f};
  [[nodiscard]] ui::ScreenKind type_id() const override { return ui::ScreenKind::PauseMenu; }
  [[nodiscard]] bool is_overlay() const override { return true; }
  ui::ScreenTransition update(ui::ScreenContext& /*ctx*/, float /*dt*/) override {
    return ui::screen_transition::None{};
  }
  void handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& /*action*/) override {}
  // Only queues the request to close and leaves the stack as it is, so the overlay is still on top
  // for the rest of the frame.
  void handle_clicks(ui::ScreenContext& ctx) override {
    const gfx::TextInput& input = ctx.input();
    if (input.left_pressed && ui::rect_contains(kResume, {input.pointer_x, input.pointer_y}))
      ctx.actions.push_back(ui::ui_action::CloseTop{});
  }
  void draw(ui::DrawContext& ctx) override { ctx.canvas.draw_rect(kResume, gfx::kWhite); }
  // Tells the stack that input ends here, so a click on this overlay is not meant for the screen
  // below it.
  [[nodiscard]] bool captures_input() const override { return true; }
  [[nodiscard]] bool is_transparent() const override { return true; }
};

TEST(LoginScreen, ResumeOverTheDiscordButtonDoesNotStartASignIn) {
  Rig rig;
  // A precondition: if the Discord button did not lie under this point, the test would prove
  // nothing.
  ASSERT_TRUE(ui::rect_contains(rig.layout().discord, {640.0f, 300.0f}));
  rig.harness.stack().push_overlay(std::make_unique<PauseMenuStandIn>());
  rig.frame(FrameInput::click({640.0f, 300.0f}));
  // The click does its work once, in the overlay; a sign-in started by the same click would show
  // as a request below.
  EXPECT_EQ(rig.tags, std::vector<std::uint8_t>{kCloseTop});
  EXPECT_TRUE(rig.platform.requests.empty());
  EXPECT_TRUE(std::holds_alternative<as::Idle>(rig.screen->state()));
}

TEST(LoginScreen, SpinnerTurnsFourTimesASecond) {
  EXPECT_EQ(scr::spinner_frame(0.0f), "|");
  // Each of the four signs stands for a quarter of a second: 0.26 s is in the second quarter, 0.99
  // s in the fourth, and 1.0 s starts again with the first.
  EXPECT_EQ(scr::spinner_frame(0.26f), "/");
  EXPECT_EQ(scr::spinner_frame(0.5f), "-");
  EXPECT_EQ(scr::spinner_frame(0.99f), "\\");
  EXPECT_EQ(scr::spinner_frame(1.0f), "|");
}

TEST(LoginScreen, GalleryFixturesBuildTheirStates) {
  // The register fixture is idle as well, because the form being shown is a mode and not part of
  // the state.
  const std::pair<const char*, const char*> fixtures[] = {{"idle", "Idle"},
                                                          {"register", "Idle"},
                                                          {"authenticating", "Authenticating"},
                                                          {"discord-waiting", "DiscordWaiting"},
                                                          {"failed", "Failed"}};
  for (const auto& [fixture, state] : fixtures) {
    auto screen = login_fixture(fixture);
    ASSERT_NE(screen, nullptr) << fixture;
    ScreenHarness harness;
    // Read before the screen is moved into the stack, which owns it from then on.
    scr::LoginScreen* login = screen.get();
    harness.stack().enter_root(std::move(screen));
    // The fixture's state must survive a frame, since a gallery screen that moved on by itself
    // would not show what it is named for.
    harness.frame({});
    EXPECT_EQ(state_name(login->state()), state) << fixture;
  }
  // An unknown name gives no screen, not some default one, so a misspelt name is noticed.
  EXPECT_EQ(login_fixture("unknown"), nullptr);
}

TEST(LoginScreen, FactoryBuildsItFromTheLoginRequest) {
  ui::PlaceholderScreenFactory factory;
  scr::register_account_screens(factory);
  std::unique_ptr<ui::Screen> built =
      factory.make(ui::screen_request::Login{"https://auth.test", "https://router.test"});
  // Checks the type behind the base pointer; ownership stays with the pointer the factory
  // returned, which goes to the stack below.
  auto* login = ui::screen_as<scr::LoginScreen>(*built);
  ASSERT_NE(login, nullptr);
  ScreenHarness harness;
  TestPlatform platform;
  harness.platform = &platform;
  harness.stack().enter_root(std::move(built));
  const gfx::Rect guest = scr::login_layout(harness.size()).guest;
  harness.frame(FrameInput::click({guest.x + 1.0f, guest.y + 1.0f}));
  ASSERT_EQ(platform.requests.size(), 1U);
  // Both addresses in the request are plain texts, so swapping them would still compile; the
  // address of the guest request shows that the first one is used for accounts.
  EXPECT_EQ(platform.requests[0].url, "https://auth.test/guest");
}

}  // namespace
}  // namespace ferrow::test::login_screen_test
