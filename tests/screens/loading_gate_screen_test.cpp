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

namespace ferrow::test {
namespace {

namespace act = ui::ui_action;
using screens::LoadingGateScreen;
using screens::LoadingPhaseKind;
using session::JsonValue;

constexpr std::string_view kRouter = "https://router.test";
constexpr std::string_view kTimedOut = "QUIC connection failed: timed out";

ui::gate_request::AfterLogin after_login(bool skip_intro_check) {
  return {std::string(kRouter), "tok", "Ada", skip_intro_check};
}
ui::gate_request::Match match_request() {
  return {std::string(kRouter), "tok", "abandoned_settlement", 0};
}
JsonValue ticket(std::string_view token) {
  return {{"address", "127.0.0.1:7000"}, {"token", std::string(token)}};
}

struct Gate {
  log::ScopedCapture capture;
  TestPlatform platform;
  ScreenHarness harness;
  LoadingGateScreen* gate = nullptr;
  std::vector<ui::UiAction> actions;

  explicit Gate(ui::LoadingGateRequest request, gfx::Point size = ScreenHarness::kDefaultSize) : harness(size) {
    harness.platform = &platform;
    auto screen = std::make_unique<LoadingGateScreen>(std::move(request));
    gate = screen.get();
    harness.stack().enter_root(std::move(screen));
  }

  void frame(const FrameInput& input = {}, float dt = ScreenHarness::kFrameDt) {
    for (ui::UiAction& action : harness.frame(input, dt)) actions.push_back(std::move(action));
  }
  // Frames of `dt` until `done` holds or `limit` seconds have run; answers whether it held.
  template <class Done>
  bool run_until(Done done, float limit = 40.0f, float dt = 0.05f) {
    for (float t = 0.0f; t < limit; t += dt) {
      if (done()) return true;
      frame({}, dt);
    }
    return done();
  }
  void run_for(float seconds, float dt = 0.05f) {
    for (float t = 0.0f; t + dt / 2.0f < seconds; t += dt) frame({}, dt);
  }
  [[nodiscard]] LoadingPhaseKind phase() const { return gate->phase().kind; }
  [[nodiscard]] std::vector<std::string> field_values(std::string_view message,
                                                      std::string_view field) const {
    std::vector<std::string> values;
    for (const log::Event& event : capture.sink().find(session::connection_metrics::kTarget, message))
      values.push_back(event.field(field).value_or(""));
    return values;
  }
  template <class T>
  [[nodiscard]] int count() const {
    int n = 0;
    for (const auto& action : actions) n += action.get_if<T>() != nullptr ? 1 : 0;
    return n;
  }
};

TEST(LoadingGate, DirectGateConnectsAtOnceAndLaterAttemptsAreRetries) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  EXPECT_EQ(phases_entered(g.capture.sink()), (std::vector<std::string>{"connecting"}));
  g.frame();
  ASSERT_EQ(g.platform.instance_connects.size(), 1U);
  EXPECT_EQ(g.platform.instance_connects[0].address, "127.0.0.1:7000");
  EXPECT_EQ(g.platform.instance_connects[0].token, "t0");
  g.platform.finish_instance(0, fail(std::string(kTimedOut)));
  ASSERT_TRUE(g.run_until([&] { return g.platform.instance_connects.size() == 2; }, 3.0f));
  EXPECT_EQ(g.field_values("connection attempt", "reason"), (std::vector<std::string>{"initial", "retry"}));
}

// An address that cannot be a game server's fails the gate before any
// attempt, with its reason on the panel and in the log, whether the player
// gave it (direct mode) or the router did; a long one is quoted by its start
// and its length alone.
TEST(LoadingGate, AnAddressThatIsNoHostAndPortFailsAtOnceWithItsReason) {
  struct Row {
    const char* name;
    std::string address;
    bool from_router;
    std::string reason;
  };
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
    Gate g = row.from_router ? Gate(after_login(true)) : Gate(ui::gate_request::Direct{row.address, "t0"});
    if (row.from_router) {
      g.frame();
      ASSERT_EQ(g.platform.requests.size(), 1U);
      const std::size_t bar = row.address.find('|');
      g.platform.complete(0, {{"address", row.address.substr(0, bar)},
                              {"ws_address", row.address.substr(bar + 1)},
                              {"token", "t1"}});
    }
    g.frame();
    g.frame();
    ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
    EXPECT_TRUE(g.platform.instance_connects.empty()) << "nothing to connect to";
    const screens::GateFailure& failure = g.gate->phase().failure;
    EXPECT_EQ(failure.message, row.reason);
    EXPECT_EQ(failure.label, "invalid_address");
    EXPECT_FALSE(failure.retryable) << "the same address fails the same way";
    EXPECT_EQ(g.count<act::JoinFailed>(), 1);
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
    g.frame();
    if (row.tutorial) {
      ASSERT_EQ(g.actions.size(), 1U);
      const auto* choice = g.actions[0].get_if<act::ShowTutorialChoice>();
      ASSERT_NE(choice, nullptr);
      EXPECT_EQ(choice->access_token, "tok");
      EXPECT_EQ(choice->display_name, "Ada");
      EXPECT_EQ(choice->router_url, kRouter);
      EXPECT_FALSE(choice->is_guest);
      EXPECT_EQ(g.platform.requests.size(), 1U);
    } else {
      EXPECT_TRUE(g.actions.empty());
      ASSERT_EQ(g.platform.requests.size(), 2U);
      EXPECT_EQ(g.platform.requests[1].url, "https://router.test/instance");
      EXPECT_EQ(g.platform.requests[1].body, (JsonValue{{"instance_type", "hideout"}}));
    }
  }
}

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
  const std::string reason = "HTTP 500: " + std::string(1990, 'r');
  Gate g(after_login(false));
  g.frame();
  testing::internal::CaptureStdout();
  g.platform.fail(0, reason);
  g.frame();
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
    const std::size_t end = std::min(printed.find('\n', start), printed.size());
    EXPECT_LE(end - start, kLogBytes) << printed.substr(start, 80);
    ++lines;
    start = end + 1;
  }
  EXPECT_GE(lines, 5U);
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
  for (Row& row : rows) {
    SCOPED_TRACE(row.name);
    Gate g(std::move(row.request));
    g.frame();
    for (std::size_t attempt = 1; attempt <= 5; ++attempt) {
      ASSERT_EQ(g.platform.requests.size(), attempt);
      EXPECT_EQ(g.platform.requests.back().body.at("instance_type"), row.instance_type);
      g.platform.fail(attempt - 1, "HTTP 503: busy");
      g.frame({}, 0.05f);
      if (attempt == 5) break;
      EXPECT_TRUE(has_text(g.harness.draw(), fmt::format("Retrying in 1s... (attempt {}/5)", attempt + 1)));
      const double failed_at = g.harness.time();
      ASSERT_TRUE(g.run_until([&] { return g.platform.requests.size() == attempt + 1; }, 3.0f));
      EXPECT_NEAR(g.harness.time() - failed_at, 1.0, 0.06);
    }
    ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
    EXPECT_EQ(g.gate->phase().failure.label, "resolve_budget_exhausted");
    EXPECT_EQ(g.gate->phase().failure.message, "HTTP 503: busy");
    EXPECT_TRUE(g.gate->phase().failure.retryable);
    EXPECT_TRUE(has_text(g.harness.draw(), "Press ENTER to retry"));
    g.run_for(3.0f);
    EXPECT_EQ(g.platform.requests.size(), 5U);

    // Enter does what it says: the router is asked again, with five more tries.
    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::Return}));
    g.frame();
    EXPECT_EQ(g.count<act::CancelLoadingGate>(), 0);
    EXPECT_EQ(g.phase(), LoadingPhaseKind::Resolving);
    ASSERT_EQ(g.platform.requests.size(), 6U);
    EXPECT_EQ(g.platform.requests.back().body.at("instance_type"), row.instance_type);
  }
}

TEST(LoadingGate, AuthenticationErrorOfAnyRouterRequestFailsAtOnce) {
  struct Row {
    const char* name;
    std::string error;
  };
  for (const Row& row : {Row{"hideout", "HTTP 401: Unauthorized"}, Row{"match", "http 401: no"},
                         Row{"join-hideout", "Http 401: expired"}}) {
    SCOPED_TRACE(row.name);
    auto [pending, completer] = session::PendingJson::make({});
    ui::LoadingGateRequest request = after_login(true);
    if (std::string_view(row.name) == "match") request = match_request();
    if (std::string_view(row.name) == "join-hideout")
      request = ui::gate_request::PendingHideout{std::move(pending)};
    Gate g(std::move(request));
    g.frame();
    if (std::string_view(row.name) == "join-hideout") {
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
    EXPECT_LE(g.platform.requests.size(), 1U);
  }
}

TEST(LoadingGate, TransientConnectFailuresGiveFiveAttemptsThenTheBudgetMessage) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  for (int i = 0; i < 6; ++i) g.platform.instance_results.emplace_back(fail(std::string(kTimedOut)));
  ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::Failed; }, 25.0f));
  EXPECT_EQ(g.platform.instance_connects.size(), 5U);
  const screens::GateFailure& failure = g.gate->phase().failure;
  const std::string sentence = session::ConnectError::classify(kTimedOut).user_message();
  EXPECT_EQ(failure.message, "Could not reach the server after 5 attempts. " + sentence);
  EXPECT_EQ(failure.label, "budget_exhausted");
  EXPECT_EQ(failure.attempts, 5U);
  EXPECT_TRUE(failure.retryable);
}

TEST(LoadingGate, RejectedTokenFailsAtOnceWithTheRejectionLabel) {
  const std::string text = "Connection rejected: token expired";
  const std::string label(session::ConnectError::classify(text).label());
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  g.platform.instance_results.emplace_back(fail(text));
  g.run_for(0.5f);
  ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
  EXPECT_EQ(g.platform.instance_connects.size(), 1U);
  EXPECT_FALSE(g.gate->phase().failure.retryable);
  EXPECT_EQ(g.gate->phase().failure.message, session::ConnectError::classify(text).user_message());
  EXPECT_EQ(g.field_values("connection rejection", "reason"), (std::vector<std::string>{label}));
  EXPECT_EQ(g.field_values("connection hard-failed", "reason"), (std::vector<std::string>{label}));
  EXPECT_EQ(g.field_values("connection hard-failed", "attempts"), (std::vector<std::string>{"1"}));
}

TEST(LoadingGate, SuccessAfterOneTransientFailureIsAttemptTwoAndHandsOverOnce) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  const auto transport = std::make_shared<NullTransport>();
  g.platform.instance_results.emplace_back(fail(std::string(kTimedOut)));
  g.platform.instance_results.emplace_back(session::TransportPtr(transport));
  ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::LoadingWorld; }, 5.0f));
  g.run_for(1.0f);
  EXPECT_EQ(g.field_values("connection succeeded", "attempts"), (std::vector<std::string>{"2"}));
  ASSERT_EQ(g.count<act::AdoptConnection>(), 1);
  EXPECT_EQ(g.actions.back().get_if<act::AdoptConnection>()->transport, transport);
  EXPECT_EQ(transport->disconnects, 0);
}

TEST(LoadingGate, MapAndSnapshotDecideReadyOrSynchronizing) {
  for (const bool with_snapshot : {true, false}) {
    SCOPED_TRACE(with_snapshot ? "snapshot" : "no snapshot");
    Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
    MapSession session;
    session.map = std::make_shared<const MapData>();
    const proto::WorldSnapshot snapshot{};
    g.harness.session = &session;
    if (with_snapshot) g.harness.world_snapshot = &snapshot;
    g.platform.instance_results.emplace_back(session::TransportPtr(std::make_shared<NullTransport>()));
    g.frame();  // attempt
    g.frame();  // connected
    g.frame();  // handed over
    ASSERT_EQ(g.phase(), LoadingPhaseKind::LoadingWorld);
    g.frame();  // the first LoadingWorld update
    EXPECT_EQ(g.phase(), with_snapshot ? LoadingPhaseKind::Ready : LoadingPhaseKind::Synchronizing);
    g.run_for(0.45f, 0.05f);
    EXPECT_EQ(g.count<act::EnterGame>(), 0);
    g.run_for(2.0f);
    if (with_snapshot) {
      EXPECT_EQ(g.count<act::EnterGame>(), 1);
    } else {
      EXPECT_EQ(g.phase(), LoadingPhaseKind::Synchronizing);
      g.run_for(8.0f);
      EXPECT_EQ(g.gate->phase().failure.label, "synchronizing_timeout");
    }
  }
}

TEST(LoadingGate, EscapeAndEnterByPhase) {
  struct Row {
    const char* name;
    bool fail_first;  // a non-retryable failure (an expired token)
    gfx::Key key;
    std::vector<int> tags;
  };
  const std::vector<Row> rows = {
      {"escape while loading opens the menu", false, gfx::Key::Escape, {14}},
      {"escape on the panel returns to sign-in", true, gfx::Key::Escape, {21}},
      {"enter on a final failure does nothing", true, gfx::Key::Return, {}},
      {"space on a final failure does nothing", true, gfx::Key::Space, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
    if (row.fail_first)
      g.platform.instance_results.emplace_back(fail(std::string("Connection rejected: expired")));
    g.run_for(0.2f);
    g.actions.clear();
    g.frame(FrameInput::press({row.key}));
    EXPECT_EQ(tags_of(g.actions), row.tags);
    EXPECT_EQ(g.phase(), row.fail_first ? LoadingPhaseKind::Failed : LoadingPhaseKind::Connecting);
  }
}

TEST(LoadingGate, EnterOnARetryableDirectFailureConnectsAgainFromScratch) {
  for (const gfx::Key key : {gfx::Key::Return, gfx::Key::Space}) {
    Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
    for (int i = 0; i < 5; ++i) g.platform.instance_results.emplace_back(fail(std::string(kTimedOut)));
    ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::Failed; }, 25.0f));
    const std::uint64_t id = g.gate->transition_id();
    g.frame(FrameInput::press({key}));
    EXPECT_EQ(g.phase(), LoadingPhaseKind::Connecting);
    EXPECT_EQ(g.gate->transition_id(), id);
    g.frame();
    ASSERT_EQ(g.platform.instance_connects.size(), 6U);
    EXPECT_EQ(g.platform.instance_connects.back().token, "t0");
    EXPECT_EQ(g.field_values("connection attempt", "reason").back(), "initial");
  }
}

// A link lost in play reopens the gate on its failure panel: the player reads
// what happened, and Enter connects to the same server with the same token;
// without a known server Enter goes back to sign-in.
TEST(LoadingGate, ALostLinkOpensOnARetryablePanelThatConnectsAgain) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0", "The connection to the game server was lost."});
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);
  EXPECT_TRUE(g.gate->phase().failure.retryable);
  EXPECT_EQ(g.gate->phase().failure.label, "connection_lost");
  EXPECT_TRUE(has_text(g.harness.draw(), "The connection to the game server was lost."));
  EXPECT_TRUE(has_text(g.harness.draw(), "Press ENTER to retry"));
  g.run_for(60.0f);  // the panel waits for the player
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);
  EXPECT_TRUE(g.platform.instance_connects.empty());

  const auto transport = std::make_shared<NullTransport>();
  g.platform.instance_results.emplace_back(session::TransportPtr(transport));
  g.frame(FrameInput::press({gfx::Key::Return}));
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Connecting);
  ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::LoadingWorld; }, 5.0f));
  ASSERT_EQ(g.platform.instance_connects.size(), 1U);
  EXPECT_EQ(g.platform.instance_connects.back().address, "127.0.0.1:7000");
  EXPECT_EQ(g.platform.instance_connects.back().token, "t0");
  ASSERT_EQ(g.count<act::AdoptConnection>(), 1);
  const auto* adopt = g.actions.back().get_if<act::AdoptConnection>();
  EXPECT_EQ(adopt->transport, transport);
  EXPECT_EQ(adopt->address, "127.0.0.1:7000");  // kept for the next loss
  EXPECT_EQ(adopt->token, "t0");
}

TEST(LoadingGate, ALostLinkWithoutAKnownServerRetriesBySigningInAgain) {
  Gate g(ui::gate_request::Direct{"", "", "The connection to the game server was lost."});
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);
  g.frame(FrameInput::press({gfx::Key::Return}));
  EXPECT_EQ(g.count<act::CancelLoadingGate>(), 1);
  EXPECT_TRUE(g.platform.instance_connects.empty());
}

// A failed join of the party leader's hideout tells the game loop once, and
// Enter takes the player back into their own hideout with their sign-in;
// without a sign-in the gate is cancelled, and a router that refused the
// sign-in itself leaves only Escape.
TEST(LoadingGate, AFailedPartyJoinReportsOnceAndEnterLeadsBackToTheOwnHideout) {
  enum class Then : std::uint8_t { Home, Cancel, Nothing };
  struct Row {
    const char* name;
    const char* error;  // the join-hideout request's failure
    bool signed_in;
    Then then;
  };
  const std::vector<Row> rows = {
      {"a router error", "HTTP 404: no such path", true, Then::Home},
      {"a lost request", "connection reset by peer", true, Then::Home},
      // The leader's party is not the player's (or no longer is): that join
      // is refused, not the sign-in.
      {"the join refused", "HTTP 403: not in that player's party", true, Then::Home},
      {"no sign-in", "HTTP 404: no such path", false, Then::Cancel},
      {"the sign-in refused", "HTTP 401: unauthorized", true, Then::Nothing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Gate g(ui::gate_request::PendingHideout{session::PendingJson::finished(fail(std::string(row.error)))});
    if (row.signed_in) {
      g.harness.access_token = "tok";
      g.harness.router_url = std::string(kRouter);
      g.harness.display_name = "Ada";
      g.harness.is_guest = true;
    }
    g.frame();
    ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
    EXPECT_EQ(g.gate->phase().failure.message, row.error);  // the router's reason
    EXPECT_EQ(g.count<act::JoinFailed>(), 1);
    g.run_for(1.0f);
    EXPECT_EQ(g.count<act::JoinFailed>(), 1);
    const auto drawn = g.harness.draw();
    EXPECT_EQ(has_text(drawn, "Press ENTER to return to your hideout"), row.then != Then::Nothing);
    EXPECT_FALSE(has_text(drawn, "Press ENTER to retry"));
    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::Return}));
    if (row.then == Then::Nothing) {
      EXPECT_TRUE(g.actions.empty());
      continue;
    }
    if (row.then == Then::Cancel) {
      EXPECT_EQ(tags_of(g.actions), (std::vector<int>{20}));
      continue;
    }
    ASSERT_EQ(g.actions.size(), 1U);
    const auto* home = g.actions[0].get_if<act::StartInShip>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->access_token, "tok");
    EXPECT_EQ(home->router_url, kRouter);
    EXPECT_EQ(home->display_name, "Ada");
    EXPECT_TRUE(home->is_guest);
  }
}

// A gate's failure for a signed-in player offers the way home to their own
// hideout, with the key the panel names: Enter where it retries nothing, H
// beside Enter's retry. Without a sign-in, or when the router refused it,
// there is no way home to offer.
TEST(LoadingGate, AFailedGateOffersTheWayHomeWhileSignedIn) {
  enum class Failure : std::uint8_t { Retryable, Final, SignInRefused };
  enum class Enter : std::uint8_t { Retries, GoesHome, Nothing };
  struct Row {
    const char* name;
    Failure failure;
    bool signed_in;
    std::vector<std::string> key_lines;  // top to bottom
    Enter enter;
    bool h_goes_home;
  };
  const std::string retry = "Press ENTER to retry";
  const std::string home = "Press ENTER to return to your hideout";
  const std::string h_home = "Press H to return to your hideout";
  const std::string escape = "Press ESC to return to main menu";
  const std::vector<Row> rows = {
      {"a retryable failure", Failure::Retryable, true, {retry, h_home, escape}, Enter::Retries, true},
      {"a final failure", Failure::Final, true, {home, escape}, Enter::GoesHome, true},
      {"a retryable failure, signed out", Failure::Retryable, false, {retry, escape}, Enter::Retries, false},
      {"a final failure, signed out", Failure::Final, false, {escape}, Enter::Nothing, false},
      {"the sign-in refused", Failure::SignInRefused, true, {escape}, Enter::Nothing, false},
  };
  const std::vector<std::string> all_lines = {retry, home, h_home, escape};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Gate g = row.failure == Failure::SignInRefused ? Gate(after_login(true))
                                                   : Gate(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
    if (row.signed_in) {
      g.harness.access_token = "tok";
      g.harness.router_url = std::string(kRouter);
      g.harness.display_name = "Ada";
    }
    switch (row.failure) {
      case Failure::Retryable:
        for (int i = 0; i < 5; ++i) g.platform.instance_results.emplace_back(fail(std::string(kTimedOut)));
        break;
      case Failure::Final:
        g.platform.instance_results.emplace_back(fail(std::string("Connection rejected: ticket already used")));
        break;
      case Failure::SignInRefused:
        g.frame();
        g.platform.fail(0, "HTTP 401: Unauthorized");
        break;
    }
    ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::Failed; }, 25.0f));

    // The panel names the keys, one line each, in order under the message.
    const gfx::RecordingCanvas& drawn = g.harness.draw();
    std::vector<std::string> shown;
    float above = find_text(drawn, "Connection Error")->baseline.y;
    for (const std::string& line : all_lines) {
      const auto found = find_text(drawn, line);
      if (!found) continue;
      shown.push_back(line);
      EXPECT_GT(found->baseline.y, above) << line;
      EXPECT_LT(found->baseline.y, ScreenHarness::kDefaultSize.y) << line;
      above = found->baseline.y;
    }
    EXPECT_EQ(shown, row.key_lines);

    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::H}));
    EXPECT_EQ(g.count<act::StartInShip>(), row.h_goes_home ? 1 : 0);
    ASSERT_EQ(g.actions.size(), row.h_goes_home ? 1U : 0U);
    if (row.h_goes_home) {
      const auto* going = g.actions[0].get_if<act::StartInShip>();
      ASSERT_NE(going, nullptr);
      EXPECT_EQ(going->access_token, "tok");
      EXPECT_EQ(going->router_url, kRouter);
      EXPECT_EQ(going->display_name, "Ada");
    }

    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::Return}));
    EXPECT_EQ(g.count<act::StartInShip>(), row.enter == Enter::GoesHome ? 1 : 0);
    EXPECT_EQ(g.phase(), row.enter == Enter::Retries ? LoadingPhaseKind::Connecting : LoadingPhaseKind::Failed);
    if (row.enter == Enter::Nothing) {
      EXPECT_TRUE(g.actions.empty());
    }
  }
}

// Going back to sign-in from a failed gate asks a guest first, as Log Out
// does (the account cannot be reached again), with SECURE ACCOUNT on Tab
// where the account service can secure it; Escape there keeps the panel. A
// named account goes at once.
TEST(LoadingGate, EscapeOnTheFailedPanelAsksAGuestFirstAsLogOutDoes) {
  struct Row {
    const char* name;
    bool guest;
    bool account_service;
  };
  for (const Row& row : {Row{"a guest", true, true}, Row{"a guest without the account service", true, false},
                         Row{"a named account", false, true}}) {
    SCOPED_TRACE(row.name);
    Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0", "The connection to the game server was lost."});
    g.harness.access_token = "tok";
    g.harness.router_url = std::string(kRouter);
    g.harness.display_name = "Guest-4821";
    g.harness.is_guest = row.guest;
    if (row.account_service) g.harness.auth_url = "https://auth.test";
    g.frame();
    ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::Escape}));
    if (!row.guest) {
      EXPECT_EQ(g.count<act::BackToSignIn>(), 1);
      continue;
    }
    EXPECT_TRUE(g.actions.empty());
    const gfx::RecordingCanvas& asked = g.harness.draw();
    EXPECT_TRUE(has_text(asked, "Log Out"));
    EXPECT_TRUE(has_text(asked, "LOG OUT"));
    EXPECT_TRUE(has_text(asked, "CANCEL"));
    EXPECT_EQ(has_text(asked, "SECURE ACCOUNT"), row.account_service);

    g.run_for(0.6f);  // not the rest of a burst of the key that asked
    g.frame(FrameInput::press({gfx::Key::Escape}));  // stays
    g.run_for(0.6f);
    EXPECT_TRUE(g.actions.empty());
    EXPECT_FALSE(has_text(g.harness.draw(), "LOG OUT"));
    EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);

    if (row.account_service) {
      g.frame(FrameInput::press({gfx::Key::Escape}));
      g.frame(FrameInput::press({gfx::Key::Tab}));
      EXPECT_EQ(g.count<act::OpenAccountUpgrade>(), 1);
      EXPECT_EQ(g.actions.size(), 1U);
      g.actions.clear();
    }
    // Enter answers the question alone: the panel's retry does not follow.
    g.frame(FrameInput::press({gfx::Key::Escape}));
    g.frame(FrameInput::press({gfx::Key::Return}));
    EXPECT_EQ(g.count<act::BackToSignIn>(), 1);
    EXPECT_EQ(g.actions.size(), 1U);
    EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);
  }
}

// After sign-in a lost link's retry asks the router for the player's hideout
// with the sign-in: the ticket the link was opened with is good once.
TEST(LoadingGate, ALostLinkAfterSignInRetriesByAskingTheRouter) {
  ui::gate_request::AfterLogin lost = after_login(false);
  lost.lost = "The connection to the game server was lost.";
  Gate g(std::move(lost));
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);
  EXPECT_EQ(g.gate->phase().failure.label, "connection_lost");
  EXPECT_TRUE(g.gate->phase().failure.retryable);
  g.run_for(60.0f);  // the panel waits for the player
  EXPECT_TRUE(g.platform.requests.empty());

  g.frame(FrameInput::press({gfx::Key::Return}));
  g.frame();
  ASSERT_EQ(g.platform.requests.size(), 1U);  // no second intro check
  EXPECT_EQ(g.platform.requests[0].url, "https://router.test/instance");
  EXPECT_EQ(g.platform.requests[0].body.at("instance_type"), "hideout");
  g.platform.complete(0, ticket("t2"));
  g.platform.instance_results.emplace_back(session::TransportPtr(std::make_shared<NullTransport>()));
  ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::LoadingWorld; }, 5.0f));
  ASSERT_EQ(g.platform.instance_connects.size(), 1U);
  EXPECT_EQ(g.platform.instance_connects[0].token, "t2");
}

// A router's token is good for one connection: a retry after the connection
// used it asks the router again.
TEST(LoadingGate, RetryAfterARouterTicketAsksTheRouterAgain) {
  struct Row {
    const char* name;
    int origin;  // 0 after sign-in, 1 match, 2 join-hideout
  };
  for (const Row& row : {Row{"after sign-in", 0}, Row{"match", 1}, Row{"join-hideout", 2}}) {
    SCOPED_TRACE(row.name);
    ui::LoadingGateRequest request = after_login(false);
    if (row.origin == 1) request = match_request();
    if (row.origin == 2)
      request = ui::gate_request::PendingHideout{session::PendingJson::finished(ticket("t1"))};
    Gate g(std::move(request));
    g.frame();
    if (row.origin == 0) {
      g.platform.complete(0, {{"has_completed_intro", true}});
      g.frame();
    }
    if (row.origin != 2) g.platform.complete(g.platform.requests.size() - 1, ticket("t1"));
    g.platform.instance_results.emplace_back(session::TransportPtr(std::make_shared<NullTransport>()));
    ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::Failed; }, 40.0f));
    EXPECT_EQ(g.gate->phase().failure.label, "loading_world_timeout");
    EXPECT_EQ(g.platform.instance_connects.at(0).token, "t1");
    ASSERT_EQ(g.count<act::AdoptConnection>(), 1);
    for (const ui::UiAction& action : g.actions) {
      if (const auto* adopt = action.get_if<act::AdoptConnection>()) {
        EXPECT_TRUE(adopt->address.empty());  // a lost link must not use the spent token again
        EXPECT_TRUE(adopt->token.empty());
      }
    }
    const std::size_t requests = g.platform.requests.size();
    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::Return}));
    if (row.origin == 2) {
      EXPECT_EQ(tags_of(g.actions), (std::vector<int>{20}));
      continue;
    }
    g.frame();
    ASSERT_EQ(g.platform.requests.size(), requests + 1);
    EXPECT_EQ(g.platform.requests.back().url, "https://router.test/instance");
    EXPECT_EQ(g.platform.requests.back().body.at("instance_type"), row.origin == 1 ? "match" : "hideout");
    g.platform.complete(requests, ticket("t2"));
    g.platform.instance_results.emplace_back(session::TransportPtr(std::make_shared<NullTransport>()));
    g.run_for(0.2f);
    ASSERT_EQ(g.platform.instance_connects.size(), 2U);
    EXPECT_EQ(g.platform.instance_connects[1].token, "t2");
  }
}

// The reported time is the frame time since the first attempt, not back-off
// time plus a phase time that already holds the waits.
TEST(LoadingGate, HardFailElapsedIsTheTimeSinceTheFirstAttempt) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  for (int i = 0; i < 3; ++i) g.platform.instance_results.emplace_back(fail(std::string(kTimedOut)));
  g.platform.instance_results.emplace_back(fail(std::string("Connection rejected: expired")));
  g.frame({}, 0.05f);
  const double first_attempt = g.harness.time();
  ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::Failed; }, 20.0f));
  const double waited = g.harness.time() - first_attempt;
  const std::vector<std::string> values = g.field_values("connection hard-failed", "value_seconds");
  ASSERT_EQ(values.size(), 1U);
  EXPECT_GT(waited, 2.0);  // three back-off waits
  EXPECT_NEAR(std::stod(values[0]), waited, 0.06);
}

// The failure message's lines as a frame drew them: between the title and the key line below.
std::vector<std::string> drawn_message(const gfx::RecordingCanvas& canvas, std::string_view key_line) {
  const auto title = find_text(canvas, "Connection Error");
  const auto key = find_text(canvas, key_line);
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
  for (const Row& row : {Row{"300 in words", long_failure_message(300), {1024.0f, 600.0f}},
                         Row{"300 unbroken", unbroken, {1024.0f, 600.0f}},
                         Row{"300 at full size", long_failure_message(300), {1920.0f, 1080.0f}},
                         Row{"2000 at full size", long_failure_message(2000), {1920.0f, 1080.0f}},
                         Row{"router reply", long_failure_message(300), {1280.0f, 720.0f}, true},
                         Row{"router reply of 2000", long_failure_message(2000), {1920.0f, 1080.0f}, true},
                         Row{"router reply of 2100", long_failure_message(2100), {1920.0f, 1080.0f}, true}}) {
    SCOPED_TRACE(row.name);
    Gate g(row.from_router
               ? ui::LoadingGateRequest{ui::gate_request::PendingHideout{
                     session::PendingJson::finished(fail(row.reason))}}
               : ui::LoadingGateRequest{ui::gate_request::Direct{"127.0.0.1:7000", "t", row.reason}},
           row.size);
    g.frame();
    ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
    const gfx::RecordingCanvas& canvas = g.harness.draw();
    // A failed party join's Enter leads home; its line stands where a retry's would.
    const std::string_view key_line = row.from_router ? "Press ENTER to return to your hideout" : "Press ENTER to retry";
    const std::vector<std::string> lines = drawn_message(canvas, key_line);
    ASSERT_FALSE(lines.empty());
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
    for (const auto& drawn : canvas.all<gfx::RecordingCanvas::Text>()) {
      EXPECT_GE(drawn.baseline.x, 0.0f) << drawn.text;
      EXPECT_LE(drawn.baseline.x + measure.width(drawn.text, drawn.size), row.size.x) << drawn.text;
      EXPECT_GT(drawn.baseline.y, static_cast<float>(drawn.size)) << drawn.text;
      EXPECT_LT(drawn.baseline.y, row.size.y) << drawn.text;
    }
    const auto last = find_text(canvas, lines.back());
    const auto key = find_text(canvas, key_line);
    const auto escape = find_text(canvas, "Press ESC to return to main menu");
    ASSERT_TRUE(last && key && escape);
    EXPECT_FLOAT_EQ(key->baseline.y, last->baseline.y + 40.0f);
    EXPECT_FLOAT_EQ(escape->baseline.y, last->baseline.y + 70.0f);
  }
}

// A reason longer than the window holds shows a page of its lines with a
// scroll bar; Down moves it a line, the wheel three, and its last page ends
// the reason.
TEST(LoadingGate, ReasonLongerThanTheWindowScrollsToItsEnd) {
  const std::string reason = long_failure_message(2000);
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t", reason}, {1024.0f, 600.0f});
  g.frame();
  std::vector<std::string> page = drawn_message(g.harness.draw(), "Press ENTER to retry");
  const std::vector<gfx::Region> lists = regions_of(g.harness.draw(), gfx::RegionKind::List);
  ASSERT_EQ(lists.size(), 1U);
  EXPECT_GT(lists[0].hidden, 0U);
  ASSERT_GT(page.size(), 3U);
  std::vector<std::string> seen = page;
  for (int step = 0; step < 200; ++step) {
    g.frame(FrameInput::press({gfx::Key::Down}));
    const std::vector<std::string> next = drawn_message(g.harness.draw(), "Press ENTER to retry");
    ASSERT_EQ(next.size(), page.size());
    if (next == page) break;
    EXPECT_TRUE(std::equal(next.begin(), next.end() - 1, page.begin() + 1));
    seen.push_back(next.back());
    page = next;
  }
  EXPECT_EQ(without_spaces(joined(seen)), without_spaces(reason));
  FrameInput wheel;
  wheel.wheel = 1.0f;
  g.frame(wheel);
  const std::vector<std::string> back = drawn_message(g.harness.draw(), "Press ENTER to retry");
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.front(), seen[seen.size() - page.size() - 3]);
}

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
  g.run_for(10.0f, 0.1f);
  g.harness.map_chunks_received = 7;
  const gfx::RecordingCanvas& canvas = g.harness.draw();
  EXPECT_TRUE(has_text(canvas, "7 chunks received"));
  EXPECT_TRUE(has_text(canvas, "Press ESC to cancel"));
  bool bar = false;
  for (const auto& rect : canvas.all<gfx::RecordingCanvas::FillRect>()) {
    if (rect.rect.x == 440.0f && rect.rect.y == 390.0f && rect.rect.w < 400.0f) {
      bar = true;
      EXPECT_NEAR(rect.rect.w, 400.0f * (1.0f - std::exp(-1.0f)), 1.0f);
    }
  }
  EXPECT_TRUE(bar);
}

}  // namespace
}  // namespace ferrow::test
