// The client's own frame function in a real window against the loopback game
// server: direct mode connects through the gate, the background processor
// serves the link, and the joined world reaches the render state.

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/test_server.hpp"

#include "client_main.hpp"
#include "link_support.hpp"
#include "ferrow/ui/render_state.hpp"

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

}  // namespace
}  // namespace ferrow::platform::link_test
