// The loading gate driven frame by frame with hand-finished router requests
// and scripted connect attempts.
#include "ferrow/screens/loading_gate_screen.hpp"
#include <utility>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/connect_error.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/test_platform.hpp"
#include "ferrow/ui/text_fit.hpp"

#include "match_flow_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/map_data.hpp"

#include "loading_gate_fixture.hpp"

namespace ferrow::test {
namespace {

using namespace loading_gate;  // NOLINT(google-build-using-namespace)

// Drives a LoadingGateScreen one frame at a time and checks its phases, router requests, connect
// attempts, queued actions, log events and drawn text. Each test builds a Gate from a request; the
// test platform records what the screen sends. Answers come by index through complete, fail or
// finish_instance, or are scripted ahead in instance_results. The screen takes an answer on a
// later frame, so tests answer, run a frame and then check. Actions pile up in the fixture over
// all frames, so counts cover the whole run unless a test clears them.
TEST(LoadingGate, DirectGateConnectsAtOnceAndLaterAttemptsAreRetries) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  // No frame has run yet: a direct request has no router step, so connecting is entered as soon as
  // the screen goes onto the stack.
  EXPECT_EQ(phases_entered(g.capture.sink()), (std::vector<std::string>{"connecting"}));
  g.frame();
  ASSERT_EQ(g.platform.instance_connects.size(), 1U);
  EXPECT_EQ(g.platform.instance_connects[0].address, "127.0.0.1:7000");
  EXPECT_EQ(g.platform.instance_connects[0].token, "t0");
  // A time-out is transient, so the gate backs off and tries again by itself; the 3 s limit below
  // leaves room for that wait.
  g.platform.finish_instance(0, fail(std::string(kTimedOut)));
  ASSERT_TRUE(g.run_until([&] { return g.platform.instance_connects.size() == 2; }, 3.0f));
  EXPECT_EQ(g.field_values("connection attempt", "reason"), (std::vector<std::string>{"initial", "retry"}));
}

// An address that cannot be a game server's fails the gate before any
// attempt, with its reason on the panel and in the log, whether the player
// gave it (direct mode) or the router did; a long one is quoted by its start
// and its length alone.
TEST(LoadingGate, AnAddressThatIsNoHostAndPortFailsAtOnceWithItsReason) {
  // from_router picks who supplies the address. The reason is the whole panel text, and the
  // expected log text is cut out of it further down.
  struct Row {
    const char* name;
    std::string address;
    bool from_router;
    std::string reason;
  };
  // The last row packs two addresses into one string, split at the bar below. The one with a space
  // in its host is refused, so the reason quotes only the part before the bar.
  const std::vector<Row> rows = {
      {"100 KB", std::string(100'000, 'a'), false,
       "The server address is too long (100000 bytes; a host and port take at most 259): \"" +
           std::string(32, 'a') + "\"…."},
      {"no port", "game.example.net", false,
       R"(The server address is not a host and port: "game.example.net".)"},
      {"a word for a port", "127.0.0.1:http", false,
       R"(The server address is not a host and port: "127.0.0.1:http".)"},
      {"from the router", "bad host:7000|wss://social.test/ws", true,
       R"(The server address is not a host and port: "bad host:7000".)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The intro check is skipped for the router row, so request 0 is already the instance request
    // and can be answered with an address.
    Gate g = row.from_router ? Gate(after_login(true)) : Gate(ui::gate_request::Direct{row.address, "t0"});
    if (row.from_router) {
      g.frame();
      ASSERT_EQ(g.platform.requests.size(), 1U);
      const std::size_t bar = row.address.find('|');
      g.platform.complete(0, {{"address", row.address.substr(0, bar)},
                              {"ws_address", row.address.substr(bar + 1)},
                              {"token", "t1"}});
    }
    // Two frames are enough for both kinds of row: within them a router row takes its reply and
    // refuses the address, and a direct row simply stays failed for any frame left over.
    g.frame();
    g.frame();
    ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
    EXPECT_TRUE(g.platform.instance_connects.empty()) << "nothing to connect to";
    const screens::GateFailure& failure = g.gate->phase().failure;
    EXPECT_EQ(failure.message, row.reason);
    EXPECT_EQ(failure.label, "invalid_address");
    EXPECT_FALSE(failure.retryable) << "the same address fails the same way";
    // Exactly one, although more than one frame has run: failing is announced once and not
    // repeated on each frame spent in the failed phase.
    EXPECT_EQ(g.count<act::JoinFailed>(), 1);
    // Cuts the fixed opening and the closing full stop off the panel text. The opening is 22
    // characters and 23 with the full stop, so substr(22, size - 23) turns the "no port" reason
    // into: not a host and port: "game.example.net".
    const std::string why =
        row.reason.substr(std::string_view("The server address is ").size(),
                          row.reason.size() - std::string_view("The server address is .").size());
    const auto logged = g.capture.sink().find("ferrow_client_lib::screen::loading_gate_screen",
                                              "server address refused: " + why);
    ASSERT_EQ(logged.size(), 1U);
    EXPECT_EQ(logged[0].level, log::Level::Warn);
    EXPECT_TRUE(has_text(g.harness.draw(), "Connection Error"));
    EXPECT_FALSE(has_text(g.harness.draw(), "Press ENTER to retry"));
  }
}

// Only the JSON boolean false leads to the tutorial. The text "false", a missing member and a
// reply that is no object all count as a finished intro, so an odd reply sends the player on to
// the hideout.
TEST(LoadingGate, IntroStatusReplyChoosesTutorialOrHideout) {
  struct Row {
    const char* name;
    JsonValue reply;
    bool tutorial;
  };
  const std::vector<Row> rows = {
      {"false", {{"has_completed_intro", false}}, true},
      {"true", {{"has_completed_intro", true}}, false},
      {"the text false", {{"has_completed_intro", "false"}}, false},
      {"member missing", JsonValue::object(), false},
      {"not an object", JsonValue::array({false}), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Gate g(after_login(false));
    g.frame();
    ASSERT_EQ(g.platform.requests.size(), 1U);
    EXPECT_EQ(g.platform.requests[0].url, "https://router.test/intro-status");
    g.platform.complete(0, row.reply);
    // One frame both takes the reply and acts on it: the tutorial action or the hideout request is
    // out by its end.
    g.frame();
    if (row.tutorial) {
      ASSERT_EQ(g.actions.size(), 1U);
      const auto* choice = g.actions[0].get_if<act::ShowTutorialChoice>();
      ASSERT_NE(choice, nullptr);
      EXPECT_EQ(choice->access_token, "tok");
      EXPECT_EQ(choice->display_name, "Ada");
      EXPECT_EQ(choice->router_url, kRouter);
      EXPECT_FALSE(choice->is_guest);
      // The gate leaves the choice to the player here, so it must not have asked for an instance
      // on its own.
      EXPECT_EQ(g.platform.requests.size(), 1U);
    } else {
      EXPECT_TRUE(g.actions.empty());
      ASSERT_EQ(g.platform.requests.size(), 2U);
      EXPECT_EQ(g.platform.requests[1].url, "https://router.test/instance");
      EXPECT_EQ(g.platform.requests[1].body, (JsonValue{{"instance_type", "hideout"}}));
    }
  }
}

// A failed intro check does not fail the gate and is not tried again: it costs one warning, and
// the hideout request goes out in the frame that takes the failure.
TEST(LoadingGate, FailedIntroStatusWarnsOnceAndAsksForTheHideout) {
  Gate g(after_login(false));
  g.frame();
  g.platform.fail(0, "HTTP 500: down");
  g.frame();
  const auto warnings =
      g.capture.sink().find("ferrow_client_lib::screen::loading_gate_screen",
                            "Intro status check failed: HTTP 500: down, proceeding to hideout");
  EXPECT_EQ(warnings.size(), 1U);
  ASSERT_EQ(g.platform.requests.size(), 2U);
  EXPECT_EQ(g.platform.requests[1].body, (JsonValue{{"instance_type", "hideout"}}));
}

// A router's reason is kept whole for the panel, but no log line carries more
// than about a kibibyte of it: the intro status warning, and the hideout
// request's lines on each attempt and after the last.
TEST(LoadingGate, LogLinesCarryAtMostAKibibyteOfTheReason) {
  constexpr std::size_t kLogBytes = 1100;  // the line's own words and 256 characters of the reason
  // 10 + 1990 = 2000 characters, well over kLogBytes, so a log line that carried the reason uncut
  // would break the limit. The panel must still get all of it.
  const std::string reason = "HTTP 500: " + std::string(1990, 'r');
  Gate g(after_login(false));
  g.frame();
  // GoogleTest collects standard output from here until GetCapturedStdout. It starts before the
  // first failure is handed in, so the intro warning is among the printed lines.
  testing::internal::CaptureStdout();
  g.platform.fail(0, reason);
  g.frame();
  // Request 0 was the intro status check, so hideout attempt n sits at index n, and n + 1 requests
  // exist once it has been sent.
  for (std::size_t attempt = 1; attempt <= 5; ++attempt) {
    ASSERT_TRUE(g.run_until([&] { return g.platform.requests.size() == attempt + 1; }, 3.0f));
    g.platform.fail(attempt, reason);
    g.frame({}, 0.05f);
  }
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
  EXPECT_EQ(g.gate->phase().failure.message, reason);
  std::size_t lines = 0;
  for (std::size_t start = 0; start < printed.size();) {
    // The last line may lack a newline; find then gives npos and min brings the end back to the
    // text's size. For "ab\ncd" the pieces are 0 to 2 and 3 to 5, and the next start, 6, ends the
    // loop.
    const std::size_t end = std::min(printed.find('\n', start), printed.size());
    EXPECT_LE(end - start, kLogBytes) << printed.substr(start, 80);
    ++lines;
    start = end + 1;
  }
  // A floor on the line count, since the length check in the loop would pass on empty output too.
  EXPECT_GE(lines, 5U);
  // The captured events are held to the same bound as the printed lines, so the reason is cut in
  // the message itself.
  for (const auto& event : g.capture.sink().events()) EXPECT_LE(event.message.size(), kLogBytes);
}

// Hideout and match requests alike: five requests, each retry 1.0 s after the
// failure before it, then the last error with a retry offer.
TEST(LoadingGate, FailingRouterIsAskedFiveTimesOneSecondApart) {
  struct Row {
    const char* name;
    ui::LoadingGateRequest request;
    const char* instance_type;
  };
  std::vector<Row> rows;
  rows.push_back({"hideout", after_login(true), "hideout"});
  rows.push_back({"match", match_request(), "match"});
  // Taken by non-const reference because the request is moved out of the row; only the name and
  // the instance type are used after that.
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    Gate g(std::move(row.request));
    g.frame();
    for (std::size_t attempt = 1; attempt <= 5; ++attempt) {
      // The gate sends exactly one request for each attempt, so the one waiting for an answer is
      // at index attempt - 1.
      ASSERT_EQ(g.platform.requests.size(), attempt);
      EXPECT_EQ(g.platform.requests.back().body.at("instance_type"), row.instance_type);
      g.platform.fail(attempt - 1, "HTTP 503: busy");
      g.frame({}, 0.05f);
      // The fifth failure has no wait after it, so the countdown and timing checks below apply to
      // the first four only.
      if (attempt == 5) break;
      // The countdown names the attempt to come, not the one that failed: after the first failure
      // it reads "attempt 2/5".
      EXPECT_TRUE(has_text(g.harness.draw(), fmt::format("Retrying in 1s... (attempt {}/5)", attempt + 1)));
      // Read after the frame that took the failure, because the back-off runs from there.
      const double failed_at = g.harness.time();
      ASSERT_TRUE(g.run_until([&] { return g.platform.requests.size() == attempt + 1; }, 3.0f));
      // The request can only go out on a frame, and frames here are 0.05 s long, so 0.06 allows
      // one frame of overshoot and some rounding.
      EXPECT_NEAR(g.harness.time() - failed_at, 1.0, 0.06);
    }
    ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
    EXPECT_EQ(g.gate->phase().failure.label, "resolve_budget_exhausted");
    EXPECT_EQ(g.gate->phase().failure.message, "HTTP 503: busy");
    EXPECT_TRUE(g.gate->phase().failure.retryable);
    EXPECT_TRUE(has_text(g.harness.draw(), "Press ENTER to retry"));
    // Three times the back-off passes without another request: once the budget is spent the gate
    // waits for the player.
    g.run_for(3.0f);
    EXPECT_EQ(g.platform.requests.size(), 5U);

    // Enter does what it says: the router is asked again, with five more tries.
    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::Return}));
    g.frame();
    // Enter on a retryable failure starts over inside the same gate; it must not send the player
    // back. The actions were cleared before the key, so the count covers just these two frames.
    EXPECT_EQ(g.count<act::CancelLoadingGate>(), 0);
    EXPECT_EQ(g.phase(), LoadingPhaseKind::Resolving);
    // Five requests from the first round and the first one of the new round.
    ASSERT_EQ(g.platform.requests.size(), 6U);
    EXPECT_EQ(g.platform.requests.back().body.at("instance_type"), row.instance_type);
  }
}

// An HTTP 401 spends no retries on any of the three paths. The rows spell the prefix "HTTP",
// "http" and "Http", so the match must ignore case.
TEST(LoadingGate, AuthenticationErrorOfAnyRouterRequestFailsAtOnce) {
  struct Row {
    const char* name;
    std::string error;
  };
  for (const Row& row : {Row{"hideout", "HTTP 401: Unauthorized"}, Row{"match", "http 401: no"},
                         Row{"join-hideout", "Http 401: expired"}}) {
    SCOPED_TRACE(row.name);
    // Made for each row, but only the join-hideout row moves the pending half into its request and
    // finishes it through the completer. The other two are answered through the platform.
    auto [pending, completer] = session::PendingJson::make({});
    ui::LoadingGateRequest request = after_login(true);
    if (std::string_view(row.name) == "match") request = match_request();
    if (std::string_view(row.name) == "join-hideout")
      request = ui::gate_request::PendingHideout{std::move(pending)};
    Gate g(std::move(request));
    g.frame();
    if (std::string_view(row.name) == "join-hideout") {
      // Finished after the first frame, so the gate has seen the request still pending before the
      // error arrives.
      completer.finish(fail(row.error));
    } else {
      g.platform.fail(0, row.error);
    }
    g.frame();
    ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
    EXPECT_EQ(g.gate->phase().failure.label, "resolve_hard_reject");
    EXPECT_FALSE(g.gate->phase().failure.retryable);
    EXPECT_EQ(g.field_values("connection hard-failed", "reason"),
              (std::vector<std::string>{"resolve_hard_reject"}));
    EXPECT_FALSE(has_text(g.harness.draw(), "Press ENTER to retry"));
    g.run_for(2.0f);
    // At most one: the join-hideout request was started outside the gate, the others sent their
    // single request. Two seconds is twice the router back-off, so a retry would have shown by
    // now.
    EXPECT_LE(g.platform.requests.size(), 1U);
  }
}

TEST(LoadingGate, TransientConnectFailuresGiveFiveAttemptsThenTheBudgetMessage) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  // Six failures for five attempts: a sixth attempt would find a scripted result as well, and the
  // connect count below would show it.
  for (int i = 0; i < 6; ++i) g.platform.instance_results.emplace_back(fail(std::string(kTimedOut)));
  ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::Failed; }, 25.0f));
  EXPECT_EQ(g.platform.instance_connects.size(), 5U);
  const screens::GateFailure& failure = g.gate->phase().failure;
  // Taken from the classifier instead of written out, so the test pins how the gate puts the
  // message together and not the wording of the error.
  const std::string sentence = session::ConnectError::classify(kTimedOut).user_message();
  EXPECT_EQ(failure.message, "Could not reach the server after 5 attempts. " + sentence);
  EXPECT_EQ(failure.label, "budget_exhausted");
  EXPECT_EQ(failure.attempts, 5U);
  EXPECT_TRUE(failure.retryable);
}

TEST(LoadingGate, RejectedTokenFailsAtOnceWithTheRejectionLabel) {
  const std::string text = "Connection rejected: token expired";
  // The expected label comes from the same classifier, so this checks that the gate passes it on
  // unchanged to both log events.
  const std::string label(session::ConnectError::classify(text).label());
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  g.platform.instance_results.emplace_back(fail(text));
  // Half a second of frames, so that a second attempt would have a chance to start; the connect
  // count must still be one.
  g.run_for(0.5f);
  ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
  EXPECT_EQ(g.platform.instance_connects.size(), 1U);
  EXPECT_FALSE(g.gate->phase().failure.retryable);
  EXPECT_EQ(g.gate->phase().failure.message, session::ConnectError::classify(text).user_message());
  // Comparing with a one-element list also proves that the event was logged only once.
  EXPECT_EQ(g.field_values("connection rejection", "reason"), (std::vector<std::string>{label}));
  EXPECT_EQ(g.field_values("connection hard-failed", "reason"), (std::vector<std::string>{label}));
  EXPECT_EQ(g.field_values("connection hard-failed", "attempts"), (std::vector<std::string>{"1"}));
}

TEST(LoadingGate, SuccessAfterOneTransientFailureIsAttemptTwoAndHandsOverOnce) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  // The test keeps its own reference, to compare the object handed over and to count disconnects
  // afterwards.
  const auto transport = std::make_shared<NullTransport>();
  // Scripted results are used in order, one for each connect attempt: the first fails, the second
  // brings the transport.
  g.platform.instance_results.emplace_back(fail(std::string(kTimedOut)));
  g.platform.instance_results.emplace_back(session::TransportPtr(transport));
  ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::LoadingWorld; }, 5.0f));
  // A further second in the loading phase, so that a hand-over repeated on later frames would show
  // in the count.
  g.run_for(1.0f);
  EXPECT_EQ(g.field_values("connection succeeded", "attempts"), (std::vector<std::string>{"2"}));
  ASSERT_EQ(g.count<act::AdoptConnection>(), 1);
  // The hand-over is expected to be the last action queued, and it must carry the very same
  // transport object, not a new one.
  EXPECT_EQ(g.actions.back().get_if<act::AdoptConnection>()->transport, transport);
  // The connection now belongs to whoever adopts it, so the gate must not have closed it.
  EXPECT_EQ(transport->disconnects, 0);
}

// The map is present in both runs, so the snapshot alone decides: with it the gate becomes ready,
// without it the gate waits in synchronizing until that phase times out.
TEST(LoadingGate, MapAndSnapshotDecideReadyOrSynchronizing) {
  for (const bool with_snapshot : {true, false}) {
    SCOPED_TRACE(with_snapshot ? "snapshot" : "no snapshot");
    Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
    MapSession session;
    session.map = std::make_shared<const MapData>();
    const proto::WorldSnapshot snapshot{};
    // The harness is given plain pointers, so the session and the snapshot are locals that stay
    // alive for all the frames of this pass.
    g.harness.session = &session;
    if (with_snapshot) g.harness.world_snapshot = &snapshot;
    g.platform.instance_results.emplace_back(session::TransportPtr(std::make_shared<NullTransport>()));
    g.frame();  // attempt
    g.frame();  // connected
    g.frame();  // handed over
    ASSERT_EQ(g.phase(), LoadingPhaseKind::LoadingWorld);
    g.frame();  // the first LoadingWorld update
    EXPECT_EQ(g.phase(), with_snapshot ? LoadingPhaseKind::Ready : LoadingPhaseKind::Synchronizing);
    // Nine frames of 0.05 s. Even a ready gate holds its screen longer than this before it lets
    // the player in.
    g.run_for(0.45f, 0.05f);
    EXPECT_EQ(g.count<act::EnterGame>(), 0);
    g.run_for(2.0f);
    if (with_snapshot) {
      // Entering happens once, although frames go on running after it.
      EXPECT_EQ(g.count<act::EnterGame>(), 1);
    } else {
      EXPECT_EQ(g.phase(), LoadingPhaseKind::Synchronizing);
      // 0.45 + 2 + 8 = 10.45 s without a snapshot, which is past the limit; the first 2.45 s were
      // not, as the phase check above shows.
      g.run_for(8.0f);
      EXPECT_EQ(g.gate->phase().failure.label, "synchronizing_timeout");
    }
  }
}

TEST(LoadingGate, HardFailElapsedIsTheTimeSinceTheFirstAttempt) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  // Three transient failures and then a rejection, so the gate ends on its fourth attempt with
  // three back-off waits behind it.
  for (int i = 0; i < 3; ++i) g.platform.instance_results.emplace_back(fail(std::string(kTimedOut)));
  g.platform.instance_results.emplace_back(fail(std::string("Connection rejected: expired")));
  g.frame({}, 0.05f);
  // The first attempt starts in the frame just run, so the clock read here is the start that the
  // logged time should count from.
  const double first_attempt = g.harness.time();
  ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::Failed; }, 20.0f));
  const double waited = g.harness.time() - first_attempt;
  const std::vector<std::string> values = g.field_values("connection hard-failed", "value_seconds");
  ASSERT_EQ(values.size(), 1U);
  // Shows that real waiting took place; otherwise a time counted from the last attempt could pass
  // the comparison below as well.
  EXPECT_GT(waited, 2.0);  // three back-off waits
  EXPECT_NEAR(std::stod(values[0]), waited, 0.06);
}

// The failure message's lines as a frame drew them: between the title and the key line below.
std::vector<std::string> drawn_message(const gfx::RecordingCanvas& canvas, std::string_view key_line) {
  // The title and the key line serve as the upper and lower edge of the message, so the caller
  // must name a key line that this kind of failure shows.
  const auto title = find_text(canvas, "Connection Error");
  const auto key = find_text(canvas, key_line);
  // A missing edge gives an empty list, which the callers' checks on the line count turn into a
  // failed test.
  if (!title || !key) return {};
  return texts_between(canvas, title->baseline.y, key->baseline.y);
}

// A reason is shown whole, wrapped in its column inside the window, the key
// lines below its last line; a router's reply is shown as it entered.
TEST(LoadingGate, FailureShowsTheWholeReasonInsideTheWindow) {
  struct Row {
    const char* name;
    std::string reason;
    gfx::Point size;
    bool from_router = false;
  };
  const std::string unbroken(300, 'x');
  // The unbroken reason has no space to wrap at and must be split inside the word. The 2100 row is
  // over the bound for a router's text, so the panel shows it cut.
  for (const Row& row : {Row{"300 in words", long_failure_message(300), {1024.0f, 600.0f}},
                         Row{"300 unbroken", unbroken, {1024.0f, 600.0f}},
                         Row{"300 at full size", long_failure_message(300), {1920.0f, 1080.0f}},
                         Row{"2000 at full size", long_failure_message(2000), {1920.0f, 1080.0f}},
                         Row{"router reply", long_failure_message(300), {1280.0f, 720.0f}, true},
                         Row{"router reply of 2000", long_failure_message(2000), {1920.0f, 1080.0f}, true},
                         Row{"router reply of 2100", long_failure_message(2100), {1920.0f, 1080.0f}, true}}) {
    SCOPED_TRACE(row.name);
    // Both requests carry their failure from the start, as an already finished join or as an
    // opening failure, so a single frame reaches the failed phase.
    Gate g(row.from_router
               ? ui::LoadingGateRequest{ui::gate_request::PendingHideout{
                     session::PendingJson::finished(fail(row.reason))}}
               : ui::LoadingGateRequest{ui::gate_request::Direct{"127.0.0.1:7000", "t", lost_link(row.reason)}},
           row.size);
    g.frame();
    ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
    const gfx::RecordingCanvas& canvas = g.harness.draw();
    // A failed party join's Enter leads home; its line stands where a retry's would.
    const std::string_view key_line = row.from_router ? "Press ENTER to return to your hideout" : "Press ENTER to retry";
    const std::vector<std::string> lines = drawn_message(canvas, key_line);
    ASSERT_FALSE(lines.empty());
    // Spaces are left out of the comparison because wrapping drops the one at each line break. A
    // router's text is compared after bounding, a lost link's text as given.
    EXPECT_EQ(without_spaces(joined(lines)),
              without_spaces(row.from_router
                                 ? session::bounded_display_text(row.reason, session::TextKind::Description)
                                 : row.reason));
    // A router's reason is a long message: kept whole up to that bound.
    if (row.from_router && row.reason.size() <= 2000) {
      EXPECT_EQ(without_spaces(joined(lines)), without_spaces(row.reason));
    }
    const ui::FontMeasure measure(gfx::Font::ui());
    for (const std::string& line : lines) EXPECT_LE(measure.width(line, 16), LoadingGateScreen::kMessageWidth);
    // Covers all text on the screen, not just the message: each piece must start and end within
    // the window's width.
    for (const auto& drawn : canvas.all<gfx::RecordingCanvas::Text>()) {
      EXPECT_GE(drawn.baseline.x, 0.0f) << drawn.text;
      EXPECT_LE(drawn.baseline.x + measure.width(drawn.text, drawn.size), row.size.x) << drawn.text;
      // Text stands on its baseline and rises above it, so the baseline has to be more than the
      // font size below the top edge.
      EXPECT_GT(drawn.baseline.y, static_cast<float>(drawn.size)) << drawn.text;
      EXPECT_LT(drawn.baseline.y, row.size.y) << drawn.text;
    }
    const auto last = find_text(canvas, lines.back());
    const auto key = find_text(canvas, key_line);
    const auto escape = find_text(canvas, "Press ESC to return to main menu");
    ASSERT_TRUE(last && key && escape);
    // The key lines are placed from the last message line, not at a fixed height, so a longer
    // reason pushes them down instead of running into them.
    EXPECT_FLOAT_EQ(key->baseline.y, last->baseline.y + 40.0f);
    EXPECT_FLOAT_EQ(escape->baseline.y, last->baseline.y + 70.0f);
  }
}

// A reason longer than the window holds shows a page of its lines with a
// scroll bar; Down moves it a line, the wheel three, and its last page ends
// the reason.
TEST(LoadingGate, ReasonLongerThanTheWindowScrollsToItsEnd) {
  const std::string reason = long_failure_message(2000);
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t", lost_link(reason)}, {1024.0f, 600.0f});
  g.frame();
  std::vector<std::string> page = drawn_message(g.harness.draw(), "Press ENTER to retry");
  const std::vector<gfx::Region> lists = regions_of(g.harness.draw(), gfx::RegionKind::List);
  ASSERT_EQ(lists.size(), 1U);
  // The list region reports lines outside the page, which proves that this window really is too
  // small for the reason.
  EXPECT_GT(lists[0].hidden, 0U);
  ASSERT_GT(page.size(), 3U);
  std::vector<std::string> seen = page;
  // The loop ends when Down no longer changes the page; 200 is only a stop in case that never
  // happens.
  for (int step = 0; step < 200; ++step) {
    g.frame(FrameInput::press({gfx::Key::Down}));
    const std::vector<std::string> next = drawn_message(g.harness.draw(), "Press ENTER to retry");
    ASSERT_EQ(next.size(), page.size());
    if (next == page) break;
    EXPECT_TRUE(std::equal(next.begin(), next.end() - 1, page.begin() + 1));
    // Only the line that came into view is added, so by the end this list holds each line of the
    // reason once.
    seen.push_back(next.back());
    page = next;
  }
  EXPECT_EQ(without_spaces(joined(seen)), without_spaces(reason));
  FrameInput wheel;
  wheel.wheel = 1.0f;
  g.frame(wheel);
  const std::vector<std::string> back = drawn_message(g.harness.draw(), "Press ENTER to retry");
  ASSERT_FALSE(back.empty());
  // The last page starts at line count minus page size, and the wheel goes back three. With 30
  // lines and a page of 20 it started at index 10 and now starts at 7.
  EXPECT_EQ(back.front(), seen[seen.size() - page.size() - 3]);
}

// Unlike a direct gate, this one starts in resolving; the router's ticket moves it on, and each
// phase is recorded once as it is entered.
TEST(LoadingGate, ConnectingIsRecordedOnEveryEntry) {
  Gate g(after_login(true));
  g.frame();
  g.platform.complete(0, ticket("t1"));
  g.frame();
  EXPECT_EQ(phases_entered(g.capture.sink()), (std::vector<std::string>{"resolving", "connecting"}));
}

TEST(LoadingGate, LoadingWorldShowsItsProgressAndChunkCount) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  g.platform.instance_results.emplace_back(session::TransportPtr(std::make_shared<NullTransport>()));
  g.frame();
  g.frame();
  g.frame();
  ASSERT_EQ(g.phase(), LoadingPhaseKind::LoadingWorld);
  // The expected bar depends on the time spent in this phase, so 10 s are run in steps of 0.1 s.
  g.run_for(10.0f, 0.1f);
  // Set after the last frame: the count is read while drawing, so no update is needed for it to
  // show.
  g.harness.map_chunks_received = 7;
  const gfx::RecordingCanvas& canvas = g.harness.draw();
  EXPECT_TRUE(has_text(canvas, "7 chunks received"));
  EXPECT_TRUE(has_text(canvas, "Press ESC to cancel"));
  bool bar = false;
  for (const auto& rect : canvas.all<gfx::RecordingCanvas::FillRect>()) {
    // The width test leaves out any full 400 px rectangle at the same corner, so only a partly
    // filled bar is measured.
    if (rect.rect.x == 440.0f && rect.rect.y == 390.0f && rect.rect.w < 400.0f) {
      bar = true;
      // After 10 s the fill should be 1 - 1/e = 0.632 of the 400 px, about 252.8 px; 1 px of slack
      // covers the frame steps.
      EXPECT_NEAR(rect.rect.w, 400.0f * (1.0f - std::exp(-1.0f)), 1.0f);
    }
  }
  // Without this flag the test would pass when no bar was drawn at all.
  EXPECT_TRUE(bar);
}

}  // namespace
}  // namespace ferrow::test
