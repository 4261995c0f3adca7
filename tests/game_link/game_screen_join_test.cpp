// The game screen's per-frame update over a real join: the test server plays
// the join scenario over loopback QUIC, the join probe follows it as the
// client does, and the screen works out what the standing player sees.

#include <cmath>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/tools/join_probe.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "link_support.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/explored_cells.hpp"

namespace ferrow::platform::link_test::game_screen_join_test {
namespace {

// The authentication reply and the scenario both use this id, so that the player who logs in is
// the one the scenario plays for.
constexpr std::uint64_t kPlayerId = 42;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr auto kRunLimit = std::chrono::seconds(90);
// Real time between frames, separate from the 1/60 s each update is told has passed. The 120
// screen frames thus stand for two seconds of play but can run faster than that.
constexpr auto kFramePause = std::chrono::milliseconds(1);
constexpr int kScreenFrames = 120;
// Where the scenario puts the player, and how far it lets the player see.
constexpr float kSpawnX = 8.5f;
// The .5 in both coordinates puts the player at the centre of tile (8, 4).
constexpr float kSpawnY = 4.5f;
constexpr float kViewRange = 12.0f;

TEST(GameScreenJoin, ExploredCellsSurroundTheSpawnAndStayWithinTheViewRange) {
  tools::TestServerOptions server_options;
  server_options.auth = tools::AuthReply::accept(kPlayerId);
  server_options.on_command = tools::join_scenario_commands();
  auto started = tools::TestServer::start(server_options);
  ASSERT_TRUE(started.ok()) << started.error().message();
  std::unique_ptr<tools::TestServer> server = std::move(started).value();
  std::shared_ptr<Runtime> runtime = Runtime::create();
  Attempt attempt = connect(*runtime, server->address(), "screen-token");
  ASSERT_TRUE(attempt.result.ok()) << error_of(attempt);
  auto link = attempt.result.value();
  auto session = server->wait_session(kWait);
  ASSERT_NE(session, nullptr);

  tools::JoinScenarioOptions options;
  options.player_id = kPlayerId;
  // About 240 ticks per second, four for each 60 Hz frame.
  options.tick_interval = std::chrono::microseconds(4167);
  options.ping_interval = std::chrono::milliseconds(500);
  tools::JoinScenario scenario(options);
  // The scenario runs on its own thread and uses these locals by reference. A future from
  // std::async waits in its destructor, and this one is declared after the scenario and the
  // session, so both outlive the run.
  auto done = std::async(std::launch::async, [&] { return scenario.run(*session); });

  tools::ProbeScript still;
  // The player has to stay at the spawn, because the distance checks at the end measure from
  // there.
  still.move_frames = 0;
  auto probe = std::make_unique<tools::JoinProbe>(*runtime, link, still);
  probe->slot().send_command(proto::client_msg::RequestStarterLoadout{});

  auto screen = game::GameScreen::create();
  render::WorldCamera camera;
  camera.focus_x = kSpawnX;
  camera.focus_y = kSpawnY;
  camera.viewport_w = 1280.0f;
  camera.viewport_h = 720.0f;
  std::vector<ui::UiAction> actions;
  gfx::TextInput input;
  int screen_frames = 0;
  const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
  while (screen_frames < kScreenFrames && std::chrono::steady_clock::now() < deadline) {
    probe->frame(kFrameSeconds);
    // These locals keep the snapshot and the entities alive during the update, since the context
    // holds only raw pointers to them.
    const auto snapshot = probe->slot().current_snapshot();
    const auto entities = probe->slot().world_entities();
    // Frames before the first snapshot and the map have arrived still drive the probe but don't
    // count. The screen therefore gets its full 120 updates however long the join takes, up to the
    // run limit.
    if (snapshot && probe->slot().map_data()) {
      ui::ScreenContext ctx{.actions = actions, .text = &input};
      ctx.session = probe->slot().view();
      ctx.snapshot = snapshot.get();
      ctx.world_entities = entities.get();
      ctx.camera = &camera;
      (void)screen->update(ctx, kFrameSeconds);
      ++screen_frames;
    }
    std::this_thread::sleep_for(kFramePause);
  }
  ASSERT_EQ(screen_frames, kScreenFrames);

  const ExploredCells& explored = screen->explored_cells();
  EXPECT_GT(explored.count(), 0u);
  // The player's own tile and its diagonal neighbour, whose centre is about 1.41 tiles away and so
  // well inside the range.
  EXPECT_TRUE(explored.contains(8, 4));
  EXPECT_TRUE(explored.contains(9, 5));
  for (const TileCoord& cell : explored.added_since(0)) {
    // Distance is taken to the cell's centre. Cell (20, 4) gives 20.5 - 8.5 = 12 and still passes,
    // while (21, 4) gives 13 and would fail.
    const float dx = static_cast<float>(cell.x) + 0.5f - kSpawnX;
    const float dy = static_cast<float>(cell.y) + 0.5f - kSpawnY;
    EXPECT_LE(std::sqrt(dx * dx + dy * dy), kViewRange) << cell.x << "," << cell.y;
  }
  EXPECT_FALSE(screen->visible_tiles.empty());

  // The probe stops before the link it uses is disconnected, and the wait for the scenario comes
  // last. That wait is bounded, but the future's destructor waits again until the run has ended.
  probe->stop();
  link->disconnect();
  done.wait_for(kWait);
}

}  // namespace
}  // namespace ferrow::platform::link_test::game_screen_join_test
