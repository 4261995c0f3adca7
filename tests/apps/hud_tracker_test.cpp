// The HUD's mission tracker in the client's own frame loop: it shows the
// mission the status pair tracks (what the missions terminal's Track
// stores), and the first mission while none is tracked. The pair is the
// player's: it outlives the link to one instance.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/missions_terminal_screen.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"
#include "scripted_instance.hpp"

namespace ferrow::app::hud_tracker_test {
namespace {

using proto::MissionId;

constexpr std::uint64_t kPlayerId = 12;
constexpr int kFrameLimit = 300;
constexpr std::string_view kFirstTitle = "Dusty Rats";
constexpr std::string_view kSecondTitle = "Scrap Sweep";
constexpr std::uint8_t kNone = 13;
constexpr std::uint64_t kFirstInstance = 1;
constexpr std::uint64_t kNextInstance = 2;
// Longer than a key burst.
constexpr float kApart = 0.5f;

proto::ServerMessage mission(MissionId id, std::string_view title) {
  return proto::server_msg::MissionUpdate{id, std::string(title), "Do it", 0, {}, {}};
}

bool drew(const gfx::RecordingCanvas& canvas, std::string_view wanted) {
  const auto texts = canvas.all<gfx::RecordingCanvas::Text>();
  return std::ranges::any_of(texts, [&](const auto& text) { return text.text == wanted; });
}

// The next game server the client connects to: instance `instance` with
// the two missions, the first listed first.
std::shared_ptr<session::test::ScriptedTransport> instance_with_missions(test::ClientRig& rig,
                                                                         std::uint64_t instance) {
  tools::JoinScenarioOptions options;
  options.player_id = kPlayerId;
  options.instance_id = instance;
  options.enemy_count = 0;
  auto transport = test::script_next_instance(rig, options);
  if (transport != nullptr) {
    transport->script({mission(MissionId::AbandonedDustyRats, kFirstTitle),
                       mission(MissionId::AbandonedScrapSweep, kSecondTitle)});
  }
  return transport;
}

bool in_instance(test::ClientRig& rig, std::uint64_t instance) {
  const auto snapshot = rig.state().session->current_snapshot();
  return dynamic_cast<const game::GameScreen*>(&rig.top()) != nullptr && snapshot &&
         rig.state().client->instance_id == instance;
}

proto::server_msg::MenuStateUpdated tracker_menu() {
  proto::menu_state::Missions missions;
  proto::ActiveMissionSummary sweep;
  sweep.mission_id = MissionId::AbandonedScrapSweep;
  sweep.title = std::string(kSecondTitle);
  sweep.step_count = 1;
  missions.active.push_back(sweep);
  return {proto::menu_target::MissionsTerminal{}, missions};
}

TEST(HudTracker, FollowsTheTrackedMissionOfTheStatusPairFrameByFrame) {
  test::ClientRig rig{"127.0.0.1:7778"};
  gfx::RecordingCanvas canvas;
  const auto transport = instance_with_missions(rig, tools::JoinScenarioOptions{}.instance_id);
  ASSERT_NE(transport, nullptr);
  ASSERT_TRUE(test::frames_until_game_screen(rig, canvas));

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

// Tracked in one instance, the mission stays tracked in the next: the new
// server is told, the HUD follows it though the server lists another
// first, and the tracker says "Tracked" for it.
TEST(HudTracker, TheTrackedMissionStaysTrackedInTheNextInstance) {
  test::ClientRig rig{"127.0.0.1:7778"};
  gfx::RecordingCanvas canvas;
  const auto first = instance_with_missions(rig, kFirstInstance);
  ASSERT_TRUE(rig.frames_until(canvas, [&] { return in_instance(rig, kFirstInstance); }, kFrameLimit));
  rig.queue(ui::ui_action::ApplySettings{1, static_cast<std::uint8_t>(MissionId::AbandonedScrapSweep)});
  ASSERT_TRUE(rig.frame(canvas));

  const auto next = instance_with_missions(rig, kNextInstance);
  first->script({proto::server_msg::ConnectToInstance{"127.0.0.1:7779", "next", ""}});
  ASSERT_TRUE(rig.frames_until(canvas, [&] { return in_instance(rig, kNextInstance); }, kFrameLimit));
  const auto told = next->sent_of<proto::client_msg::UpdateSettings>();
  ASSERT_FALSE(told.empty());
  ASSERT_TRUE(told.back().extra.has_value());
  EXPECT_EQ(told.back().extra->value(), static_cast<std::uint32_t>(MissionId::AbandonedScrapSweep));

  canvas.clear_commands();
  ASSERT_TRUE(rig.frames_until(canvas, [&] { return drew(canvas, kSecondTitle); }, kFrameLimit));
  canvas.clear_commands();
  ASSERT_TRUE(rig.frame(canvas));
  EXPECT_TRUE(drew(canvas, kSecondTitle));
  EXPECT_FALSE(drew(canvas, kFirstTitle));

  ASSERT_TRUE(rig.frame(canvas, {gfx::Key::P}));
  next->script({tracker_menu()});
  const auto tracker_loaded = [&] {
    const auto* tracker = dynamic_cast<const screens::MissionsTerminalScreen*>(&rig.top());
    return tracker != nullptr && tracker->missions().has_value();
  };
  ASSERT_TRUE(rig.frames_until(canvas, tracker_loaded, kFrameLimit));
  canvas.clear_commands();
  ASSERT_TRUE(rig.frame(canvas));
  EXPECT_TRUE(drew(canvas, "Tracked"));
  EXPECT_FALSE(drew(canvas, "Track"));
}

// Nothing tracked yet: right after the first Accept, the mission the HUD's
// tracker follows is the one the terminal and P call tracked.
TEST(HudTracker, TheFirstAcceptedMissionIsTheTrackedOneOnTheHudInTheTerminalAndInTheTracker) {
  test::ClientRig rig{"127.0.0.1:7778"};
  gfx::RecordingCanvas canvas;
  tools::JoinScenarioOptions options;
  options.player_id = kPlayerId;
  options.enemy_count = 0;
  const auto transport = test::script_next_instance(rig, options);
  ASSERT_NE(transport, nullptr);
  ASSERT_TRUE(test::frames_until_game_screen(rig, canvas));

  // The Accept's answer: the mission's update, then the terminal's menu.
  rig.queue(ui::ui_action::OpenOperationsTerminal{});
  ASSERT_TRUE(rig.frame(canvas));
  transport->script({mission(MissionId::AbandonedScrapSweep, kSecondTitle), tracker_menu()});
  struct View {
    const char* name;
    bool tracker;  // opened as P opens it; else the terminal opened above
  };
  for (const View& view : {View{"the terminal", false}, View{"the tracker (P)", true}}) {
    SCOPED_TRACE(view.name);
    if (view.tracker) {
      rig.queue(ui::ui_action::OpenMissionTracker{});
      ASSERT_TRUE(rig.frame(canvas));
      transport->script({tracker_menu()});
    }
    const auto loaded = [&] {
      const auto* terminal = dynamic_cast<const screens::MissionsTerminalScreen*>(&rig.top());
      return terminal != nullptr && terminal->missions().has_value();
    };
    ASSERT_TRUE(rig.frames_until(canvas, loaded, kFrameLimit));
    ASSERT_TRUE(rig.frame(canvas));
    const auto& terminal = dynamic_cast<const screens::MissionsTerminalScreen&>(rig.top());
    ASSERT_TRUE(terminal.track_shown());
    EXPECT_EQ(terminal.track_button().label, "Tracked");

    // Apart from the last Escape, which a screen opened since does not see.
    ASSERT_TRUE(rig.frame(canvas, {}, kApart));
    ASSERT_TRUE(rig.frame(canvas, {gfx::Key::Escape}));
    canvas.clear_commands();
    ASSERT_TRUE(rig.frame(canvas));
    ASSERT_NE(dynamic_cast<const game::GameScreen*>(&rig.top()), nullptr);
    EXPECT_TRUE(drew(canvas, kSecondTitle));
  }
}

}  // namespace
}  // namespace ferrow::app::hud_tracker_test
