// The client's own frame function in a real window against the loopback game
// server: direct mode connects through the gate, the background processor
// serves the link, and the joined world reaches the render state; a slow
// client (long frames, a processor that falls far behind the server) joins
// all the same.

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/background_processor.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/test_server.hpp"
#include "ferrow/ui/render_state.hpp"

#include "client_main.hpp"
#include "link_support.hpp"

namespace ferrow::platform::link_test {
namespace {

constexpr std::uint64_t kPlayerId = 42;
constexpr int kFrameLimit = 3000;
// The frames are paced a little, as displayed frames are, so that the
// network has time to deliver within the frame limit.
constexpr auto kFramePause = std::chrono::milliseconds(2);

// The loopback game server playing a join scenario, and the client's own
// main state in a real window, in direct mode against it.
class ClientFramesTest : public ::testing::Test {
 protected:
  void SetUp() override { gfx::testing::use_one_raster_thread(); }

  void TearDown() override {
    state_.reset();
    stop_scenario_.store(true);
    if (done_.valid()) (void)done_.get();
  }

  // Starts the server; the scenario plays once the client connects.
  void start_world(tools::JoinScenarioOptions scenario_options) {
    tools::TestServerOptions server_options;
    server_options.auth = tools::AuthReply::accept(kPlayerId);
    server_options.on_command = tools::join_scenario_commands();
    auto started = tools::TestServer::start(server_options);
    ASSERT_TRUE(started.ok()) << started.error().message();
    server_ = std::move(started).value();
    scenario_options.player_id = kPlayerId;
    scenario_ = std::make_unique<tools::JoinScenario>(scenario_options);
    done_ = std::async(std::launch::async, [this] {
      auto session = server_->wait_session(kWait);
      if (session == nullptr) return false;
      return scenario_->run(*session, &stop_scenario_).ok();
    });
  }

  // Opens the window (with `clock`, when given) and builds the client's main
  // state with `options`; its lines are kept and its maps recorded.
  void open_client(app::MainOptions options, std::function<std::chrono::nanoseconds()> clock = {}) {
    gfx::WindowConfig config = app::client_window_config();
    config.swap_interval = 0;
    config.clock = std::move(clock);
    auto opened = gfx::Window::open(config);
    ASSERT_TRUE(opened.ok()) << opened.error().message() << " (run under xvfb-run)";
    window_ = std::move(opened).value();

    app::Args args;
    args.direct = true;
    args.server_addr = server_->address();
    auto renderers = std::make_unique<game::RecordingMapRendererFactory>();
    recorded_ = renderers.get();
    options.lines = [this](std::string_view line) { lines_.emplace_back(line); };
    options.map_factory = std::move(renderers);
    state_ =
        app::build_main_state(app::EarlyStart{args, Runtime::create(), gfx::Font::ui()}, std::move(options));
  }

  [[nodiscard]] bool frame() {
    window_->begin_frame();
    const bool running = app::client_frame(*state_, *window_);
    window_->end_frame();
    return running;
  }

  [[nodiscard]] bool in_game() const {
    return state_->client->screen_stack.top()->type_id() == ui::ScreenKind::Game;
  }

  std::unique_ptr<tools::TestServer> server_;
  std::unique_ptr<tools::JoinScenario> scenario_;
  std::atomic<bool> stop_scenario_{false};
  std::future<bool> done_;
  std::unique_ptr<gfx::Window> window_;
  std::vector<std::string> lines_;
  const game::RecordingMapRendererFactory* recorded_ = nullptr;
  std::unique_ptr<app::MainState> state_;
};

TEST_F(ClientFramesTest, DirectModeJoinsAndTheSnapshotReachesTheRenderState) {
  tools::JoinScenarioOptions scenario_options;
  scenario_options.tick_interval = std::chrono::microseconds(4167);
  ASSERT_NO_FATAL_FAILURE(start_world(scenario_options));
  ASSERT_NO_FATAL_FAILURE(open_client({}));

  int frames = 0;
  bool snapshot_seen = false;
  while (frames < kFrameLimit && !(snapshot_seen && in_game())) {
    ASSERT_TRUE(frame());
    ++frames;
    snapshot_seen = snapshot_seen || (state_->render && state_->render->snapshot != nullptr);
    std::this_thread::sleep_for(kFramePause);
  }
  EXPECT_TRUE(snapshot_seen) << "no snapshot within " << kFrameLimit << " frames";
  EXPECT_EQ(std::count(lines_.begin(), lines_.end(), "Background message processor started"), 1);
  EXPECT_EQ(recorded_->built_seeds(), std::vector<std::uint64_t>{scenario_options.map_seed});
  EXPECT_TRUE(in_game());
  // The world view follows the local player.
  const ui::RenderState& render = *state_->render;
  ASSERT_TRUE(render.local_render_position.has_value());
  EXPECT_NEAR(render.camera.focus_x, render.local_render_position->x, 1e-3f);
  EXPECT_NEAR(render.camera.focus_y, render.local_render_position->y, 1e-3f);
}

// A client far slower than the server: every frame takes half a second of
// its clock, and its message processor waits out the whole join burst (a map
// of more chunks than the inbound queue holds, and the first updates behind
// it), then takes a few messages a frame. Nothing the server sent may be lost
// on the way, or the map never builds and the gate times out.
TEST_F(ClientFramesTest, ASlowClientWithAFullInboundQueueStillJoins) {
  constexpr auto kFrameClock = std::chrono::milliseconds(500);
  // Real time per frame, for the network.
  constexpr auto kSlowFramePause = std::chrono::milliseconds(100);
  // Frames (a second of real time) before the processor takes its first message.
  constexpr int kHeldFrames = 10;
  constexpr int kStepsPerFrame = 8;
  // The gate gives up on the map after 30 s of its clock: 60 frames.
  constexpr int kSlowFrameLimit = 90;

  tools::JoinScenarioOptions scenario_options;
  // 12 x 8 chunks: the join alone is more than the queue holds.
  scenario_options.map_width = 384;
  scenario_options.map_height = 256;
  scenario_options.until_client_leaves = true;
  ASSERT_NO_FATAL_FAILURE(start_world(scenario_options));

  std::chrono::nanoseconds now{};
  // Held here, a local, so that it (and the link it shares) is gone before
  // the fixture's main state and its runtime.
  std::optional<session::BackgroundMessageProcessor> processor;
  app::MainOptions options;
  options.start_processor = [&processor](session::BackgroundMessageProcessor started_processor) {
    processor.emplace(std::move(started_processor));
  };
  ASSERT_NO_FATAL_FAILURE(open_client(std::move(options), [&now] { return now; }));

  std::optional<int> processor_frame;
  int frames = 0;
  for (; frames < kSlowFrameLimit && !in_game(); ++frames) {
    now += kFrameClock;
    ASSERT_TRUE(frame());
    if (processor && !processor_frame) processor_frame = frames;
    if (processor && frames >= *processor_frame + kHeldFrames) {
      for (int step = 0; step < kStepsPerFrame; ++step) {
        if (processor->step() != session::BackgroundMessageProcessor::Step::Processed) break;
      }
    }
    std::this_thread::sleep_for(kSlowFramePause);
  }
  EXPECT_TRUE(in_game()) << "not in the game after " << frames << " frames";
  EXPECT_EQ(recorded_->built_seeds(), std::vector<std::uint64_t>{scenario_options.map_seed});
}

}  // namespace
}  // namespace ferrow::platform::link_test
