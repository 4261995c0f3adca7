// The loading gate with real components: a TLS instance router on loopback,
// the desktop platform with the game link's connect operation, a session slot
// that adopts the link, and the in-process game server. Frames run in real
// time while the network works; a timeout of the gate is reached with larger
// frame steps instead of waiting for it.
#include <utility>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/quic/quic_connect.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/https_peer.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/test_server.hpp"

#include "match_flow_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::test {
namespace {

namespace act = ui::ui_action;
using nlohmann::json;
using screens::LoadingGateScreen;
using screens::LoadingPhaseKind;

// The router test expects this value back as "Bearer TOK" in the Authorization header, so changing
// it means changing that expectation too.
constexpr std::string_view kAccessToken = "TOK";
constexpr std::uint64_t kPlayerId = 42;
// Compared with the request body as an exact string, so an added field, another key or even a
// space in what the gate sends fails the tests.
constexpr std::string_view kHideoutBody = R"({"instance_type":"hideout"})";
// An upper bound for waits on the server side and on the scenario's end; a future that is ready
// sooner ends its wait at once.
constexpr auto kWait = std::chrono::milliseconds(20000);
// A real-time run ends well within this, even under the sanitizers on two cores.
constexpr auto kRunLimit = std::chrono::seconds(60);
// Gives the network threads room between frames. The pause is part of the measured step, so gate
// time keeps up with real time.
constexpr auto kFramePause = std::chrono::milliseconds(2);
// The frame step that runs a gate timeout out without waiting for it.
constexpr float kLongStep = 1.0f;

// The reply's body is itself JSON text, hence the inner dump(): token "t1" yields a body string
// such as {"address":"...","token":"t1"}, not a nested object.
json ticket_reply(const std::string& address, std::string_view token) {
  return {{"body", json{{"address", address}, {"token", std::string(token)}}.dump()}};
}

// Keeps arrival order and duplicates, so comparing the result checks the order and the number of
// requests, not just which paths were asked for.
std::vector<std::string> paths_of(const std::vector<PeerEvent>& requests) {
  std::vector<std::string> paths;
  for (const PeerEvent& request : requests) paths.push_back(request.path);
  return paths;
}

// Owns both ends of a join and steps the client side by hand. A test starts the game server first,
// because the router's script needs its address, then the router, then opens the gate with the
// router's URL; frame() or run_real_time() moves everything on from there.
class LoadingGateE2eTest : public ::testing::Test {
 protected:
  // The order matters: the platform's options need the certificate path and the runtime's stop
  // flag, and the slot needs the bus that frame() later drains.
  void SetUp() override {
    auto made = make_test_certificates(dir_.path() / "certs");
    ASSERT_TRUE(made.ok()) << made.error().message();
    certs_ = *made;
    runtime_ = platform::Runtime::create();
    platform::QuicConnectOptions connect_options;
    // Both streams go into one buffer, which the join tests print when a run fails. The connector
    // keeps a pointer to it, so the buffer has to outlive the platform.
    connect_options.out = &connect_log_;
    connect_options.err = &connect_log_;
    // This points into the runtime, which is why TearDown releases the platform before the
    // runtime.
    connect_options.stop_flag = &runtime_->stop_flag();
    platform::DesktopPlatformOptions options;
    // Comes from the same certificate set the router is started with, so the client can verify the
    // router's TLS certificate.
    options.http.ca_file = certs_.ca_cert;
    options.connect_instance = platform::quic_instance_connector(connect_options);
    platform_ = std::make_unique<platform::DesktopPlatform>(runtime_, std::move(options));
    bus_ = std::make_shared<session::ClientEventBus>();
    slot_ = std::make_unique<session::SessionSlot>(bus_);
    harness_.platform = platform_.get();
  }

  // Ends the scenario before anything it uses goes away: its task reaches server_ through this
  // fixture. The harness pointers are cleared before the slot they were taken from is destroyed.
  void TearDown() override {
    stop_scenario_ = true;
    // A test without a scenario leaves this future without a state, and waiting on such a future
    // is undefined, hence the valid() check.
    if (scenario_done_.valid()) (void)scenario_done_.wait_for(kWait);
    harness_.session = nullptr;
    harness_.world_snapshot = nullptr;
    slot_.reset();
    platform_.reset();
    runtime_.reset();
    server_.reset();
  }

  void start_server(tools::TestServerOptions options = {}) {
    // Replaces whatever auth the caller passed, so each server started here accepts clients as
    // kPlayerId, the same id the join scenario plays for.
    options.auth = tools::AuthReply::accept(kPlayerId);
    auto started = tools::TestServer::start(std::move(options));
    ASSERT_TRUE(started.ok()) << started.error().message();
    server_ = std::move(started).value();
  }

  // The join scenario plays to the first client that connects, until the test ends.
  void play_join_scenario() {
    tools::JoinScenarioOptions options;
    options.player_id = kPlayerId;
    options.until_client_leaves = true;
    scenario_ = std::make_unique<tools::JoinScenario>(options);
    // Runs on its own thread because the test thread has to keep producing frames for the client
    // to connect at all. The server must already be started. Call it once per test: the promise it
    // fulfils can be set only once.
    scenario_done_ = std::async(std::launch::async, [this]() -> Result<tools::ScenarioReport> {
      std::shared_ptr<tools::TestSession> session = server_->wait_session(kWait);
      // Set before the scenario runs, since that lasts until the test ends, and set even when
      // null, so that a test waiting for the session gets an answer instead of a timeout.
      scenario_session_.set_value(session);
      if (session == nullptr) return fail("no client connected");
      return scenario_->run(*session, &stop_scenario_);
    });
  }

  void start_router(const json& script) {
    auto peer = HttpsPeer::start(dir_.path(), script, certs_);
    ASSERT_TRUE(peer.ok()) << peer.error().message();
    router_.emplace(std::move(peer).value());
  }

  void open_gate(ui::LoadingGateRequest request) {
    auto screen = std::make_unique<LoadingGateScreen>(std::move(request));
    // Taken before ownership moves to the screen stack; the pointer is valid only while the stack
    // keeps this screen.
    gate_ = screen.get();
    harness_.stack().enter_root(std::move(screen));
  }

  [[nodiscard]] std::string router_url() const { return router_->url(""); }

  // One frame of the game loop's part in a join: the session's update, each
  // event it raised offered to the screens (a joined instance's snapshot
  // becomes the session's world, as the instance state machine does), the
  // screens' frame, their game messages sent and a handed-over link adopted.
  void frame(const FrameInput& input = {}, float dt = ScreenHarness::kFrameDt) {
    // Comes before the drain, so events raised by this update reach the screens in the same frame.
    slot_->update();
    for (session::ClientEvent& event : bus_->drain()) {
      (void)harness_.offer(event);
      // Handled after the event was offered to the screens, because the snapshot is moved out of
      // it here.
      if (auto* joined = std::get_if<session::client_event::InstanceJoined>(&event)) {
        slot_->apply_snapshot(joined->instance_id, std::move(joined->snapshot));
      }
    }
    // This local copy keeps the snapshot alive through the frame while the harness holds only a
    // raw pointer to it.
    const std::shared_ptr<const proto::WorldSnapshot> snapshot = slot_->current_snapshot();
    harness_.session = slot_->view();
    harness_.world_snapshot = snapshot.get();
    for (ui::UiAction& action : ScreenHarness::forward(harness_.frame(input, dt), *slot_)) {
      tags_.push_back(action.tag());
      if (auto* adopt = std::get_if<act::AdoptConnection>(&action.value())) {
        // A failed assertion here leaves only frame(); run_real_time() notices it through
        // HasFatalFailure() and stops.
        ASSERT_TRUE(slot_->connect(std::move(adopt->transport)));
      }
    }
    for (proto::ClientMessage& message : slot_->take_outgoing_messages()) slot_->send(std::move(message));
  }

  // Frames whose step is the real time since the last one, until `done`
  // holds or the run limit has passed; answers whether it held.
  template <class Done>
  bool run_real_time(Done done, std::chrono::steady_clock::duration limit = kRunLimit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto last = std::chrono::steady_clock::now();
    // The condition is tested before the deadline: one that already holds runs no frame, and one
    // met by the last frame counts even if time has run out.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline || HasFatalFailure()) return false;
      std::this_thread::sleep_for(kFramePause);
      const auto now = std::chrono::steady_clock::now();
      // A slow machine gets longer steps, not a slower gate. A 2 ms pause after 3 ms of frame work
      // gives a step of about 0.005 s, as `last` is the time before the frame ran.
      frame({}, std::chrono::duration<float>(now - last).count());
      last = now;
    }
    return true;
  }

  [[nodiscard]] LoadingPhaseKind phase() const { return gate_->phase().kind; }
  // Tags identify the kind of action, so a default-built one is enough to compare with. tags_ is
  // not cleared during a test, so this stays true once the action was seen.
  [[nodiscard]] bool entered_game() const {
    return std::find(tags_.begin(), tags_.end(), ui::UiAction(act::EnterGame{}).tag()) != tags_.end();
  }
  [[nodiscard]] int adoptions() const {
    const int adopt = ui::UiAction(act::AdoptConnection{}).tag();
    return static_cast<int>(std::count(tags_.begin(), tags_.end(), adopt));
  }

  // Declared first, so it is built before the other members and destroyed after them; it collects
  // the connection metrics the tests read phases from.
  log::ScopedCapture capture_{
      log::Filter({{std::string(session::connection_metrics::kTarget), log::Level::Info}})};
  TempDir dir_;
  TestCertificates certs_;
  std::ostringstream connect_log_;
  std::shared_ptr<platform::Runtime> runtime_;
  std::unique_ptr<platform::DesktopPlatform> platform_;
  std::shared_ptr<session::ClientEventBus> bus_;
  std::unique_ptr<session::SessionSlot> slot_;
  std::unique_ptr<tools::TestServer> server_;
  std::optional<HttpsPeer> router_;
  ScreenHarness harness_;
  LoadingGateScreen* gate_ = nullptr;
  std::vector<int> tags_;
  std::unique_ptr<tools::JoinScenario> scenario_;
  // Atomic because TearDown sets it on the test thread while the scenario reads it on its own.
  std::atomic<bool> stop_scenario_{false};
  std::promise<std::shared_ptr<tools::TestSession>> scenario_session_;
  // Declared last so that it is destroyed first: a future from std::async blocks in its destructor
  // until the task ends, while the members that task uses still exist.
  std::future<Result<tools::ScenarioReport>> scenario_done_;
};

TEST_F(LoadingGateE2eTest, SignedInGateAsksTheRouterThenJoinsTheHideout) {
  start_server({.on_command = tools::join_scenario_commands()});
  play_join_scenario();
  start_router({{"routes",
                 {{"/intro-status", {{"body", R"({"has_completed_intro":true})"}}},
                  {"/instance", ticket_reply(server_->address(), "t1")}}}});
  open_gate(ui::gate_request::AfterLogin{router_url(), std::string(kAccessToken), "Ada", false});

  ASSERT_TRUE(run_real_time([&] { return entered_game(); }))
      << "gate phase " << static_cast<int>(phase()) << ": " << gate_->phase().failure.message << "\n"
      << connect_log_.str();

  const std::vector<PeerEvent> requests = router_->requests();
  ASSERT_EQ(paths_of(requests), (std::vector<std::string>{"/intro-status", "/instance"}));
  EXPECT_EQ(requests[1].body, kHideoutBody);
  for (const PeerEvent& request : requests) {
    EXPECT_EQ(request.header_values("Authorization"), (std::vector<std::string>{"Bearer TOK"}))
        << request.path;
  }
  auto session = scenario_session_.get_future();
  ASSERT_EQ(session.wait_for(kWait), std::future_status::ready);
  const std::shared_ptr<tools::TestSession> server_side = session.get();
  ASSERT_NE(server_side, nullptr);
  // The token the router handed out has travelled through the gate and the connection to the game
  // server.
  EXPECT_EQ(server_side->token(), std::optional<std::string>("t1"));
  EXPECT_EQ(adoptions(), 1);
  ASSERT_NE(slot_->map_data(), nullptr);
  EXPECT_EQ(slot_->map_data()->width, scenario_->world().map().width);

  const std::vector<std::string> phases = phases_entered(capture_.sink());
  // Both sequences are valid: the synchronizing phase may or may not come between loading and
  // ready.
  const std::vector<std::string> straight = {"resolving", "connecting", "loading_world", "ready"};
  const std::vector<std::string> by_sync = {"resolving", "connecting", "loading_world", "synchronizing",
                                            "ready"};
  EXPECT_TRUE(phases == straight || phases == by_sync) << ::testing::PrintToString(phases);
  EXPECT_EQ(capture_.sink().find(session::connection_metrics::kTarget, "connection succeeded").size(), 1U);
}

TEST_F(LoadingGateE2eTest, BusyRouterGetsFiveMatchRequestsASecondApartThenTheFailurePanel) {
  const json busy = {{"status", 503}, {"body", R"({"error":"no capacity"})"}};
  start_router({{"routes", {{"/instance", busy}}}});
  open_gate(ui::gate_request::Match{router_url(), std::string(kAccessToken), "abandoned_settlement", 0});

  ASSERT_TRUE(run_real_time([&] { return phase() == LoadingPhaseKind::Failed; }));
  // Time enough for a sixth request, had one been due.
  const auto failed_at = std::chrono::steady_clock::now();
  (void)run_real_time(
      [&] { return std::chrono::steady_clock::now() - failed_at > std::chrono::milliseconds(1500); });

  const std::vector<PeerEvent> requests = router_->requests();
  ASSERT_EQ(requests.size(), LoadingGateScreen::kMaxRouterAttempts);
  EXPECT_NE(requests[0].body.find(R"("instance_type":"match")"), std::string::npos) << requests[0].body;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].path, "/instance");
    EXPECT_EQ(requests[i].body, requests[0].body);
    if (i == 0) continue;
    // Five requests leave four gaps. The lower bound allows a little jitter below one second, the
    // upper one a heavily loaded machine.
    const double gap = requests[i].t - requests[i - 1].t;
    EXPECT_GE(gap, 0.95) << "request " << i;
    EXPECT_LE(gap, 4.0) << "request " << i;
  }
  // Running out of attempts still allows a retry by hand, and the message keeps the router's own
  // error text.
  EXPECT_EQ(gate_->phase().failure.label, "resolve_budget_exhausted");
  EXPECT_TRUE(gate_->phase().failure.retryable);
  EXPECT_NE(gate_->phase().failure.message.find("no capacity"), std::string::npos)
      << gate_->phase().failure.message;
  const gfx::RecordingCanvas& drawn = harness_.draw();
  EXPECT_TRUE(has_text(drawn, "Connection Error"));
  EXPECT_TRUE(has_text(drawn, "Press ENTER to retry"));
  // All five attempts belong to one resolving phase; a repeated request does not enter it again.
  EXPECT_EQ(phases_entered(capture_.sink()), (std::vector<std::string>{"resolving", "error"}));
}

TEST_F(LoadingGateE2eTest, RetryAfterTheMapNeverCameAsksTheRouterForANewToken) {
  start_server();
  start_router({{"routes",
                 {{"/intro-status", {{"body", R"({"has_completed_intro":true})"}}},
                  {"/instance", json::array({ticket_reply(server_->address(), "t1"),
                                             ticket_reply(server_->address(), "t2")})}}}});
  open_gate(ui::gate_request::AfterLogin{router_url(), std::string(kAccessToken), "Ada", false});

  ASSERT_TRUE(run_real_time([&] { return phase() == LoadingPhaseKind::LoadingWorld; }))
      << gate_->phase().failure.message << "\n"
      << connect_log_.str();
  const std::shared_ptr<tools::TestSession> first = server_->wait_session(kWait);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->wait_authenticated(kWait));
  EXPECT_EQ(first->token(), std::optional<std::string>("t1"));

  // The server sends no map: the wait runs out.
  for (float t = 0.0f; t <= LoadingGateScreen::kLoadingWorldTimeout && phase() != LoadingPhaseKind::Failed;
       t += kLongStep) {
    // Each pass adds one second of frame time, so the timeout is reached in a handful of quick
    // frames. The loop ends as soon as the gate fails.
    frame({}, kLongStep);
  }
  ASSERT_EQ(phase(), LoadingPhaseKind::Failed);
  EXPECT_EQ(gate_->phase().failure.label, "loading_world_timeout");

  frame(FrameInput::press({gfx::Key::Return}));
  EXPECT_EQ(phase(), LoadingPhaseKind::Resolving);
  // The count includes the adoption before the failure, so 2 means that a new link was handed over
  // after the retry.
  ASSERT_TRUE(run_real_time([&] { return adoptions() == 2 && phase() == LoadingPhaseKind::LoadingWorld; }))
      << gate_->phase().failure.message << "\n"
      << connect_log_.str();
  const std::shared_ptr<tools::TestSession> second = server_->wait_session(kWait);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->wait_authenticated(kWait));
  // A different token from the first session's shows that the retry used the new ticket, not the
  // spent one.
  EXPECT_EQ(second->token(), std::optional<std::string>("t2"));

  // The retry asked for a new hideout ticket, without a second intro check.
  const std::vector<PeerEvent> requests = router_->requests();
  ASSERT_EQ(paths_of(requests), (std::vector<std::string>{"/intro-status", "/instance", "/instance"}));
  EXPECT_EQ(requests[1].body, kHideoutBody);
  EXPECT_EQ(requests[2].body, kHideoutBody);
}

}  // namespace
}  // namespace ferrow::test
