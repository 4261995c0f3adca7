// The faults of a real network and a real server, in short form, against the
// loopback server's raid over real QUIC: datagrams lost and delayed (with
// jitter, so they overtake one another), a server that goes silent as a
// crashed one would, and one that comes back on the same port. The server's
// ticks are granted by the test one at a time; nothing waits for a fixed
// time, only for a state to be reached (with a generous limit).

#include <utility>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "ferrow/tools/join_probe.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "link_support.hpp"
#include "raid_play.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::platform::link_test::raid_faults_test {
namespace {

constexpr std::uint64_t kPlayerId = 9;
constexpr int kMovingFrames = 120;  // two seconds
constexpr Vec2 kEast{1.0f, 0.0f};
// A short idle time-out stands in for the link's 30 s one, so that a silent
// server is noticed within the test's seconds.
constexpr auto kShortIdle = std::chrono::milliseconds(400);
constexpr auto kShortKeepAlive = std::chrono::milliseconds(100);

struct Faults {
  double drop_share = 0.0;  // set once the link is up
  std::chrono::milliseconds delay{0};
  std::chrono::milliseconds jitter{0};
};

class RaidFaultsTest : public ::testing::Test {
 protected:
  void start(const Faults& faults) {
    tools::TestServerOptions options;
    options.auth = tools::AuthReply::accept(kPlayerId);
    options.on_command = tools::join_scenario_commands();
    options.delay = faults.delay;
    options.jitter = faults.jitter;
    options.drop_seed = 81;
    auto started = tools::TestServer::start(options);
    ASSERT_TRUE(started.ok()) << started.error().message();
    server_ = std::move(started).value();
    runtime_ = Runtime::create();
    serving_ = std::thread([this] {
      tools::serve_clients_in_turn(*server_, tools::raid_scenario_options(kPlayerId), stop_, {},
                                   [this](std::chrono::steady_clock::time_point) { gate_.take(); });
    });
  }

  void TearDown() override {
    for (const LinkPtr& link : links_) link->disconnect();
    stop_.store(true);
    gate_.open();
    if (serving_.joinable()) serving_.join();
    probes_.clear();
    links_.clear();
    runtime_.reset();
    server_.reset();
  }

  // A new link to the server and a client on it; null when the connect failed.
  tools::JoinProbe* join(const std::string& token) {
    QuicConnectOptions options;
    options.transport.idle_timeout = kShortIdle;
    options.transport.keep_alive = kShortKeepAlive;
    Attempt attempt = connect(*runtime_, server_->address(), token, options);
    EXPECT_TRUE(attempt.result.ok()) << error_of(attempt);
    if (!attempt.result.ok()) return nullptr;
    links_.push_back(attempt.result.value());
    probes_.push_back(std::make_unique<tools::JoinProbe>(*runtime_, links_.back()));
    return probes_.back().get();
  }


  bool step(tools::JoinProbe& probe, Vec2 direction) { return play_frame(gate_, probe, direction); }
  template <class Done>
  bool step_until(tools::JoinProbe& probe, Done done) {
    return play_until(gate_, probe, done);
  }

  // Client frames alone (the server is silent: it takes no ticks) until `done` holds.
  template <class Done>
  static bool frames_until(tools::JoinProbe& probe, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + kRaidPhaseLimit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      probe.frame(kRaidFrameSeconds, kStandStill);
      std::this_thread::yield();
    }
    return true;
  }


  // Walks east for two seconds and waits until the server acknowledged the
  // last moving input; the player must have moved, and the prediction must
  // agree with the server's account of it.
  void walk_east_and_converge(tools::JoinProbe& probe) {
    const Vec2 from = *probe.status().predicted_position;
    for (int i = 0; i < kMovingFrames; ++i) ASSERT_TRUE(step(probe, kEast));
    const std::uint32_t last_moving_input = probe.slot().view()->input_sequence() - 1;
    ASSERT_TRUE(step_until(probe, [&] {
      const auto snapshot = probe.slot().current_snapshot();
      return snapshot && snapshot->acked_input_sequence >= last_moving_input;
    }));
    const Vec2 at = probe.slot().current_snapshot()->local_player.position;
    EXPECT_GT(at.x - from.x, 4.0f) << at.x;
    const std::optional<float> error = probe.status().prediction_error;
    ASSERT_TRUE(error.has_value());
    EXPECT_LT(*error, 0.01f);
  }

  std::unique_ptr<tools::TestServer> server_;
  std::shared_ptr<Runtime> runtime_;
  std::vector<LinkPtr> links_;
  std::vector<std::unique_ptr<tools::JoinProbe>> probes_;
  TickGate gate_;
  std::atomic<bool> stop_{false};
  std::thread serving_;
};

TEST_F(RaidFaultsTest, WithLossDelayAndJitterTheJoinCompletesAndThePredictionConverges) {
  start({.drop_share = 0.05, .delay = std::chrono::milliseconds(20), .jitter = std::chrono::milliseconds(10)});
  tools::JoinProbe* probe = join("lossy");
  ASSERT_NE(probe, nullptr);
  server_->set_drop_share(0.05);
  ASSERT_TRUE(step_until(*probe, [&] { return raid_joined(*probe); }));
  walk_east_and_converge(*probe);
  EXPECT_FALSE(probe->link_closed());
}

TEST_F(RaidFaultsTest, ASilentServerEndsTheLinkAndTheSessionSeesItLost) {
  start({});
  tools::JoinProbe* probe = join("stopped");
  ASSERT_NE(probe, nullptr);
  ASSERT_TRUE(step_until(*probe, [&] { return raid_joined(*probe); }));
  EXPECT_FALSE(probe->slot().link_lost());

  server_->go_silent();
  gate_.open();  // a silent server's scenario must not wait for ticks
  ASSERT_TRUE(frames_until(*probe, [&] { return probe->link_closed(); }));
  EXPECT_TRUE(probe->slot().is_connected());
  EXPECT_TRUE(probe->slot().link_lost());  // what the game loop answers with the loading gate's panel
}

TEST_F(RaidFaultsTest, AfterEachStopAndRestartANewLinkJoinsAndPlaysAgain) {
  start({});
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    tools::JoinProbe* probe = join("cycle-" + std::to_string(cycle));
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(step_until(*probe, [&] { return raid_joined(*probe); }));
    walk_east_and_converge(*probe);

    server_->go_silent();
    ASSERT_TRUE(frames_until(*probe, [&] { return probe->link_closed(); }));
    server_->resume();
  }
}

}  // namespace
}  // namespace ferrow::platform::link_test::raid_faults_test
