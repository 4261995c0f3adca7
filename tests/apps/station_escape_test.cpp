// One Escape backs out one level over every station of the hideout, in the
// client's own frame loop: with the mission-step notice over a station, the
// first Escape dismisses the notice and leaves the station open, the second
// closes the station; an Escape as the notice times out closes nothing more.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/timed_notice_screen.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/test_support/menu_samples.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"
#include "scripted_instance.hpp"

namespace ferrow::app::station_escape_test {
namespace {

using ui::ScreenKind;

constexpr std::uint64_t kPlayerId = 12;
constexpr int kSettleFrames = 4;
// Longer than a key burst: each Escape is a press of its own.
constexpr float kApart = 0.5f;

std::vector<ScreenKind> stack_kinds(test::ClientRig& rig) {
  const ui::ScreenStack& stack = rig.state().client->screen_stack;
  std::vector<ScreenKind> kinds;
  for (std::size_t i = 0; i < stack.size(); ++i) kinds.push_back(stack.at(i).type_id());
  return kinds;
}

struct Station {
  const char* name;
  std::function<ui::UiAction()> open;  // what E at the station queues
  proto::MenuTarget target;
  std::size_t state;  // its menu state among the menu samples
  ScreenKind kind;
};

std::vector<Station> stations() {
  namespace act = ui::ui_action;
  namespace target = proto::menu_target;
  return {
      {"the recycler", [] { return ui::UiAction(act::OpenRecycler{103}); }, target::Recycler{103}, 8,
       ScreenKind::Recycler},
      {"the crafting bench", [] { return ui::UiAction(act::OpenCraftingBench{102}); },
       target::CraftingBench{102}, 1, ScreenKind::CraftingBench},
      {"the operations terminal", [] { return ui::UiAction(act::OpenOperationsTerminal{}); },
       target::MissionsTerminal{}, 6, ScreenKind::MissionsTerminal},
      {"the vault terminal", [] { return ui::UiAction(act::OpenHackTerminal{106}); },
       target::HackTerminal{106}, 11, ScreenKind::HackTerminal},
      {"the drop pod", [] { return ui::UiAction(act::OpenExpeditionLaunch{}); }, target::DropPod{}, 7,
       ScreenKind::ExpeditionLaunch},
      {"the storage crate", [] { return ui::UiAction(act::OpenContainer{105}); }, target::Container{105, 105},
       4, ScreenKind::Inventory},
  };
}

// The hideout joined, `station` opened with its menu state, and a step of a
// mission done there: its notice over the station.
void open_with_a_notice(test::ClientRig& rig, gfx::RecordingCanvas& canvas, const Station& station) {
  tools::JoinScenarioOptions options;
  options.kind = tools::ScenarioKind::Hideout;
  options.player_id = kPlayerId;
  options.enemy_count = 0;
  const auto transport = test::script_next_instance(rig, options);
  ASSERT_NE(transport, nullptr);
  ASSERT_TRUE(test::frames_until_game_screen(rig, canvas));

  rig.queue(station.open());
  ASSERT_TRUE(rig.frame(canvas));
  transport->script(
      {proto::server_msg::MenuStateUpdated{station.target, ferrow::test::menu_samples().at(station.state)}});
  for (int i = 0; i < kSettleFrames; ++i) ASSERT_TRUE(rig.frame(canvas));
  ASSERT_EQ(stack_kinds(rig), (std::vector<ScreenKind>{ScreenKind::Game, station.kind}));
  transport->script({proto::server_msg::MissionStepCompleted{
      proto::MissionId::AbandonedScrapSweep, 0, "Scrap Sweep: turn it in", {}}});
  for (int i = 0; i < kSettleFrames; ++i) ASSERT_TRUE(rig.frame(canvas));
  ASSERT_EQ(stack_kinds(rig), (std::vector<ScreenKind>{ScreenKind::Game, station.kind, ScreenKind::TimedNotice}));
}

TEST(StationEscape, OneEscapeDismissesTheNoticeOverAStationAndTheNextClosesTheStation) {
  for (const Station& station : stations()) {
    SCOPED_TRACE(station.name);
    test::ClientRig rig{"127.0.0.1:7778"};
    gfx::RecordingCanvas canvas;
    ASSERT_NO_FATAL_FAILURE(open_with_a_notice(rig, canvas, station));

    for (const std::vector<ScreenKind>& after : {std::vector<ScreenKind>{ScreenKind::Game, station.kind},
                                                 std::vector<ScreenKind>{ScreenKind::Game}}) {
      ASSERT_TRUE(rig.frame(canvas, {}, kApart));
      ASSERT_TRUE(rig.frame(canvas, {gfx::Key::Escape}));
      for (int i = 0; i < kSettleFrames; ++i) ASSERT_TRUE(rig.frame(canvas));
      EXPECT_EQ(stack_kinds(rig), after);
    }
  }
}

// The notice goes by itself after its time. An Escape that lands in the
// frame it goes was aimed at the notice: the station under it stays open.
// One that comes after it has gone closes the station, which the player sees
// on top by then.
TEST(StationEscape, AnEscapeInTheFrameTheNoticeTimesOutLeavesTheStationOpen) {
  for (const Station& station : stations()) {
    SCOPED_TRACE(station.name);
    test::ClientRig rig{"127.0.0.1:7778"};
    gfx::RecordingCanvas canvas;
    ASSERT_NO_FATAL_FAILURE(open_with_a_notice(rig, canvas, station));

    ASSERT_TRUE(rig.frame(canvas, {gfx::Key::Escape}, screens::TimedNoticeScreen::kStepNoticeLimit));
    for (int i = 0; i < kSettleFrames; ++i) ASSERT_TRUE(rig.frame(canvas));
    EXPECT_EQ(stack_kinds(rig), (std::vector<ScreenKind>{ScreenKind::Game, station.kind}));

    ASSERT_TRUE(rig.frame(canvas, {}, kApart));
    ASSERT_TRUE(rig.frame(canvas, {gfx::Key::Escape}));
    for (int i = 0; i < kSettleFrames; ++i) ASSERT_TRUE(rig.frame(canvas));
    EXPECT_EQ(stack_kinds(rig), (std::vector<ScreenKind>{ScreenKind::Game}));
  }
}

}  // namespace
}  // namespace ferrow::app::station_escape_test
