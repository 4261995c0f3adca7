// A whole join over real loopback QUIC in one process: the test server plays
// the join scenario, a game session with its background message processor
// follows it the way the client does, with scripted movement through the
// local prediction.

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "ferrow/tools/join_probe.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "link_support.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::platform::link_test::join_e2e_test {
namespace {

constexpr std::uint64_t kPlayerId = 42;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// A run ends well within this, even under the sanitizers on two cores.
constexpr auto kRunLimit = std::chrono::seconds(90);
constexpr auto kFramePause = std::chrono::milliseconds(1);

// The variant index of event kind E.
template <class E, std::size_t I = 0>
constexpr std::size_t event_index() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, session::ClientEvent>, E>) {
    return I;
  } else {
    return event_index<E, I + 1>();
  }
}

struct RunSetup {
  double drop_share = 0.0;
  std::set<std::uint32_t> skipped_deltas;
};

struct RunResult {
  tools::ScenarioReport report;
  tools::JoinProbeStatus status;
  std::shared_ptr<const proto::WorldSnapshot> final_world;
  std::shared_ptr<const session::WorldEntityStore> entities;
  std::vector<std::uint32_t> mismatched_ticks;  // applied snapshots unlike the server's of that tick
  std::size_t applied = 0;
  std::vector<std::uint32_t> applied_ticks;
  std::size_t loadouts_ready = 0;
};

tools::JoinScenarioOptions scenario_options(const RunSetup& setup) {
  tools::JoinScenarioOptions options;
  options.player_id = kPlayerId;
  // Ten seconds of updates at four times the speed.
  options.tick_interval = std::chrono::microseconds(4167);
  options.ping_interval = std::chrono::milliseconds(500);
  options.skipped_deltas = setup.skipped_deltas;
  return options;
}

class JoinEndToEndTest : public ::testing::Test {
 protected:
  RunResult run(const RunSetup& setup) {
    RunResult result;
    tools::TestServerOptions server_options;
    server_options.auth = tools::AuthReply::accept(kPlayerId);
    server_options.on_command = tools::join_scenario_commands();
    server_options.drop_seed = 1234;
    auto started = tools::TestServer::start(server_options);
    EXPECT_TRUE(started.ok()) << started.error().message();
    if (!started.ok()) return result;
    server_ = std::move(started).value();
    runtime_ = Runtime::create();
    Attempt attempt = connect(*runtime_, server_->address(), "e2e-token");
    EXPECT_TRUE(attempt.result.ok()) << error_of(attempt);
    if (!attempt.result.ok()) return result;
    link_ = attempt.result.value();
    auto session = server_->wait_session(kWait);
    EXPECT_NE(session, nullptr);
    if (session == nullptr) return result;
    // Loss from here on: the scenario's streams, both ways.
    server_->set_drop_share(setup.drop_share);

    scenario_ = std::make_unique<tools::JoinScenario>(scenario_options(setup));
    auto done = std::async(std::launch::async, [this, session] { return scenario_->run(*session); });

    tools::JoinProbe probe(*runtime_, link_);
    probe.observe_snapshots([&](const proto::WorldSnapshot& applied) {
      ++result.applied;
      const auto server_side = scenario_->snapshot_at(applied.tick);
      result.applied_ticks.push_back(applied.tick);
      if (!server_side || !(*server_side == applied)) result.mismatched_ticks.push_back(applied.tick);
    });
    probe.slot().send_command(proto::client_msg::RequestStarterLoadout{});

    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    while (std::chrono::steady_clock::now() < deadline) {
      probe.frame(kFrameSeconds);
      if (probe.link_closed() && done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) break;
      std::this_thread::sleep_for(kFramePause);
    }
    // What arrived before the close is still applied.
    for (int i = 0; i < 3; ++i) probe.frame(kFrameSeconds);
    EXPECT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready)
        << "the scenario did not end";
    if (done.valid() && done.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      auto report = done.get();
      EXPECT_TRUE(report.ok()) << report.error().message();
      if (report.ok()) result.report = report.value();
    }
    probe.stop();
    result.status = probe.status();
    result.final_world = probe.slot().current_snapshot();
    result.entities = probe.slot().world_entities();
    result.loadouts_ready = probe.events_seen(event_index<session::client_event::StarterLoadoutReady>());
    return result;
  }

  void TearDown() override {
    if (link_) link_->disconnect();
    link_.reset();
    runtime_.reset();
    server_.reset();
  }

  // The join reached Ready with the server's map and world entities.
  void expect_joined(const RunResult& result) {
    const tools::ScenarioWorld& world = scenario_->world();
    EXPECT_EQ(result.status.join_state.kind, session::JoinState::Kind::Ready)
        << result.status.join_state.reason;
    EXPECT_EQ(result.status.map_width, world.map().width);
    EXPECT_EQ(result.status.map_height, world.map().height);
    ASSERT_NE(result.entities, nullptr);
    const tools::WorldEntityCounts counts = world.world_entity_counts();
    EXPECT_EQ(result.entities->extraction_points.size(), counts.extraction_points);
    EXPECT_EQ(result.entities->containers.size(), counts.containers);
    EXPECT_EQ(result.entities->doors.size(), counts.doors);
    EXPECT_EQ(result.entities->point_entities.size(), counts.point_entities);
    EXPECT_EQ(result.entities->props.size(), counts.props);
    EXPECT_EQ(result.entities->lights.size(), counts.lights);
  }

  // The client's world is the server's last one, and its player stands where the server put it.
  void expect_converged(const RunResult& result) {
    EXPECT_TRUE(result.report.final_acknowledged);
    const auto last = scenario_->final_snapshot();
    ASSERT_TRUE(last.has_value());
    ASSERT_NE(result.final_world, nullptr);
    EXPECT_EQ(result.final_world->tick, last->tick);
    EXPECT_TRUE(*result.final_world == *last)
        << "the client's world differs from the server's at tick " << last->tick;
    ASSERT_TRUE(result.status.predicted_position.has_value());
    EXPECT_EQ(*result.status.predicted_position, result.report.final_player_position);
    EXPECT_GT(result.report.inputs_applied, 150u);  // the scripted walk reached the server
    EXPECT_NE(result.report.final_player_position, (Vec2{8.5f, 4.5f}));
  }

  std::unique_ptr<tools::TestServer> server_;
  std::shared_ptr<Runtime> runtime_;
  LinkPtr link_;
  std::unique_ptr<tools::JoinScenario> scenario_;
};

TEST_F(JoinEndToEndTest, JoinsFollowsTenSecondsOfDeltasAndEndsWhereTheServerIs) {
  const RunResult result = run({});
  expect_joined(result);
  expect_converged(result);
  EXPECT_TRUE(result.mismatched_ticks.empty()) << ::testing::PrintToString(result.mismatched_ticks);
  EXPECT_GT(result.applied, 100u);
  EXPECT_EQ(result.report.deltas_sent + result.report.keyframes_sent, 600u);
  EXPECT_GT(result.report.compressed_bodies, 0u);
  EXPECT_GT(result.report.pongs_received, 0u);  // the session answers the server's pings
  EXPECT_EQ(result.loadouts_ready, 1u);         // a session command and its answer
  EXPECT_EQ(result.status.prediction_error, 0.0f);
}

TEST_F(JoinEndToEndTest, FivePercentDatagramLossChangesNothing) {
  const RunResult result = run({.drop_share = 0.05, .skipped_deltas = {}});
  expect_joined(result);
  expect_converged(result);
  EXPECT_TRUE(result.mismatched_ticks.empty()) << ::testing::PrintToString(result.mismatched_ticks);
}

TEST_F(JoinEndToEndTest, ALostDeltaIsMendedByTheNextKeyframe) {
  // Tick 135 hits an enemy: only that delta says so.
  const RunResult result = run({.drop_share = 0.0, .skipped_deltas = {135}});
  expect_joined(result);
  expect_converged(result);
  EXPECT_EQ(result.report.deltas_skipped, 1u);
  for (const std::uint32_t tick : result.mismatched_ticks) {
    EXPECT_GE(tick, 135u);
    EXPECT_LT(tick, 256u) << "the keyframe of tick 256 did not mend the world";
  }
  // Deltas were taken up again after that keyframe.
  EXPECT_TRUE(std::any_of(result.applied_ticks.begin(), result.applied_ticks.end(),
                          [](std::uint32_t tick) { return tick > 256 && tick % 128 != 0; }));
}

}  // namespace
}  // namespace ferrow::platform::link_test::join_e2e_test
