// The HUD's mission tracker in the client's own frame loop: it shows the
// mission the session's status pair tracks (what the missions terminal's
// Track stores), and the first mission while none is tracked.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"

namespace ferrow::app::hud_tracker_test {
namespace {

using proto::MissionId;

constexpr std::uint64_t kPlayerId = 12;
constexpr int kFrameLimit = 300;
constexpr std::string_view kFirstTitle = "Dusty Rats";
constexpr std::string_view kSecondTitle = "Scrap Sweep";
constexpr std::uint8_t kNone = 13;

proto::ServerMessage mission(MissionId id, std::string_view title) {
  return proto::server_msg::MissionUpdate{id, std::string(title), "Do it", 0, {}, {}};
}

bool drew(const gfx::RecordingCanvas& canvas, std::string_view wanted) {
  const auto texts = canvas.all<gfx::RecordingCanvas::Text>();
  return std::ranges::any_of(texts, [&](const auto& text) { return text.text == wanted; });
}

TEST(HudTracker, FollowsTheTrackedMissionOfTheStatusPairFrameByFrame) {
  test::ClientRig rig{"127.0.0.1:7778"};
  gfx::RecordingCanvas canvas;
  tools::JoinScenarioOptions options;
  options.player_id = kPlayerId;
  options.enemy_count = 0;
  tools::ScenarioWorld world(options);
  auto opening = tools::opening_server_messages(world);
  ASSERT_TRUE(opening.ok()) << opening.error().message();
  auto transport = std::make_shared<session::test::ScriptedTransport>(kPlayerId);
  transport->script(std::move(opening).value());
  transport->script({mission(MissionId::AbandonedDustyRats, kFirstTitle),
                     mission(MissionId::AbandonedScrapSweep, kSecondTitle)});
  rig.platform().instance_results.emplace_back(session::TransportPtr(transport));
  ASSERT_TRUE(rig.frames_until(
      canvas, [&] { return dynamic_cast<const game::GameScreen*>(&rig.top()) != nullptr; }, kFrameLimit));

  struct Step {
    std::uint8_t tracked;
    std::string_view shown;
    std::string_view hidden;
  };
  const std::vector<Step> steps = {
      {kNone, kFirstTitle, kSecondTitle},
      {static_cast<std::uint8_t>(MissionId::AbandonedScrapSweep), kSecondTitle, kFirstTitle},
      {static_cast<std::uint8_t>(MissionId::AbandonedDustyRats), kFirstTitle, kSecondTitle},
  };
  for (const Step& step : steps) {
    // What the missions terminal's Track queues.
    rig.queue(ui::ui_action::ApplySettings{1, step.tracked});
    canvas.clear_commands();
    ASSERT_TRUE(rig.frame(canvas));
    canvas.clear_commands();
    ASSERT_TRUE(rig.frame(canvas));
    EXPECT_TRUE(drew(canvas, step.shown)) << "tracked " << int{step.tracked};
    EXPECT_FALSE(drew(canvas, step.hidden)) << "tracked " << int{step.tracked};
  }
}

}  // namespace
}  // namespace ferrow::app::hud_tracker_test
