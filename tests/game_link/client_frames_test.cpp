// The client's own frame function in a real window against the loopback game
// server: direct mode connects through the gate, the background processor
// serves the link, and the joined world reaches the render state; a slow
// client (long frames, a processor that falls far behind the server) joins
// all the same.

#include <atomic>
#include <chrono>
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

TEST(ClientFramesTest, DirectModeJoinsAndTheSnapshotReachesTheRenderState) {
  gfx::testing::use_one_raster_thread();
  tools::TestServerOptions server_options;
  server_options.auth = tools::AuthReply::accept(kPlayerId);
  server_options.on_command = tools::join_scenario_commands();
  auto started = tools::TestServer::start(server_options);
  ASSERT_TRUE(started.ok()) << started.error().message();
  std::unique_ptr<tools::TestServer> server = std::move(started).value();

  tools::JoinScenarioOptions scenario_options;
  scenario_options.player_id = kPlayerId;
  scenario_options.tick_interval = std::chrono::microseconds(4167);
  tools::JoinScenario scenario(scenario_options);
  std::atomic<bool> stop_scenario{false};
  auto done = std::async(std::launch::async, [&] {
    auto session = server->wait_session(kWait);
    if (session == nullptr) return false;
    return scenario.run(*session, &stop_scenario).ok();
  });

  gfx::WindowConfig config = app::client_window_config();
  config.swap_interval = 0;
  auto opened = gfx::Window::open(config);
  ASSERT_TRUE(opened.ok()) << opened.error().message() << " (run under xvfb-run)";
  std::unique_ptr<gfx::Window> window = std::move(opened).value();

  app::Args args;
  args.direct = true;
  args.server_addr = server->address();
  std::vector<std::string> lines;
  auto renderers = std::make_unique<game::RecordingMapRendererFactory>();
  const game::RecordingMapRendererFactory& recorded = *renderers;
  app::MainOptions options;
  options.lines = [&lines](std::string_view line) { lines.emplace_back(line); };
  options.map_factory = std::move(renderers);
  std::unique_ptr<app::MainState> state =
      app::build_main_state(app::EarlyStart{args, Runtime::create(), gfx::Font::ui()}, std::move(options));

  int frames = 0;
  bool snapshot_seen = false;
  const auto in_game = [&] { return state->client->screen_stack.top()->type_id() == ui::ScreenKind::Game; };
  while (frames < kFrameLimit && !(snapshot_seen && in_game())) {
    window->begin_frame();
    ASSERT_TRUE(app::client_frame(*state, *window));
    window->end_frame();
    ++frames;
    snapshot_seen = snapshot_seen || (state->render && state->render->snapshot != nullptr);
    std::this_thread::sleep_for(kFramePause);
  }
  EXPECT_TRUE(snapshot_seen) << "no snapshot within " << kFrameLimit << " frames";
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Background message processor started"), 1);
  EXPECT_EQ(recorded.built_seeds(), std::vector<std::uint64_t>{scenario_options.map_seed});
  EXPECT_TRUE(in_game());
  // The world view follows the local player.
  const ui::RenderState& render = *state->render;
  ASSERT_TRUE(render.local_render_position.has_value());
  EXPECT_NEAR(render.camera.focus_x, render.local_render_position->x, 1e-3f);
  EXPECT_NEAR(render.camera.focus_y, render.local_render_position->y, 1e-3f);

  state.reset();
  stop_scenario.store(true);
  (void)done.get();
}

// A client far slower than the server: every frame takes half a second of
// its clock, and its message processor waits out the whole join burst (a map
// of more chunks than the inbound queue holds, and the first updates behind
// it), then takes a few messages a frame. Nothing the server sent may be lost
// on the way, or the map never builds and the gate times out.
TEST(ClientFramesTest, ASlowClientWithAFullInboundQueueStillJoins) {
  constexpr auto kFrameClock = std::chrono::milliseconds(500);
  // Real time per frame, for the network.
  constexpr auto kSlowFramePause = std::chrono::milliseconds(100);
  // Frames (a second of real time) before the processor takes its first message.
  constexpr int kHeldFrames = 10;
  constexpr int kStepsPerFrame = 8;
  // The gate gives up on the map after 30 s of its clock: 60 frames.
  constexpr int kSlowFrameLimit = 90;

  gfx::testing::use_one_raster_thread();
  tools::TestServerOptions server_options;
  server_options.auth = tools::AuthReply::accept(kPlayerId);
  server_options.on_command = tools::join_scenario_commands();
  auto started = tools::TestServer::start(server_options);
  ASSERT_TRUE(started.ok()) << started.error().message();
  std::unique_ptr<tools::TestServer> server = std::move(started).value();

  tools::JoinScenarioOptions scenario_options;
  scenario_options.player_id = kPlayerId;
  // 12 x 8 chunks: the join alone is more than the queue holds.
  scenario_options.map_width = 384;
  scenario_options.map_height = 256;
  scenario_options.until_client_leaves = true;
  tools::JoinScenario scenario(scenario_options);
  std::atomic<bool> stop_scenario{false};
  auto done = std::async(std::launch::async, [&] {
    auto session = server->wait_session(kWait);
    if (session == nullptr) return false;
    return scenario.run(*session, &stop_scenario).ok();
  });

  std::chrono::nanoseconds now{};
  gfx::WindowConfig config = app::client_window_config();
  config.swap_interval = 0;
  config.clock = [&now] { return now; };
  auto opened = gfx::Window::open(config);
  ASSERT_TRUE(opened.ok()) << opened.error().message() << " (run under xvfb-run)";
  std::unique_ptr<gfx::Window> window = std::move(opened).value();

  app::Args args;
  args.direct = true;
  args.server_addr = server->address();
  std::vector<std::string> lines;
  auto renderers = std::make_unique<game::RecordingMapRendererFactory>();
  const game::RecordingMapRendererFactory& recorded = *renderers;
  std::optional<session::BackgroundMessageProcessor> processor;
  std::optional<int> processor_frame;
  app::MainOptions options;
  options.lines = [&lines](std::string_view line) { lines.emplace_back(line); };
  options.map_factory = std::move(renderers);
  options.start_processor = [&processor](session::BackgroundMessageProcessor started_processor) {
    processor.emplace(std::move(started_processor));
  };
  std::unique_ptr<app::MainState> state =
      app::build_main_state(app::EarlyStart{args, Runtime::create(), gfx::Font::ui()}, std::move(options));

  const auto in_game = [&] { return state->client->screen_stack.top()->type_id() == ui::ScreenKind::Game; };
  int frames = 0;
  for (; frames < kSlowFrameLimit && !in_game(); ++frames) {
    now += kFrameClock;
    window->begin_frame();
    ASSERT_TRUE(app::client_frame(*state, *window));
    window->end_frame();
    if (processor && !processor_frame) processor_frame = frames;
    if (processor && frames >= *processor_frame + kHeldFrames) {
      for (int step = 0; step < kStepsPerFrame; ++step) {
        if (processor->step() != session::BackgroundMessageProcessor::Step::Processed) break;
      }
    }
    std::this_thread::sleep_for(kSlowFramePause);
  }
  EXPECT_TRUE(in_game()) << "not in the game after " << frames << " frames";
  EXPECT_EQ(recorded.built_seeds(), std::vector<std::uint64_t>{scenario_options.map_seed});

  // The processor shares the link, which must go before the runtime does.
  processor.reset();
  state.reset();
  stop_scenario.store(true);
  (void)done.get();
}

}  // namespace
}  // namespace ferrow::platform::link_test
