// Keys pressed faster than the frames come (a slow frame, a stopped client)
// in the client's own frame loop: each press acts on the screen it was meant
// for. Two closes in one frame close the one screen that was open and leave
// the game screen, which answers the next key; two opens in one frame open
// one screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/test_support/menu_samples.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"
#include "scripted_instance.hpp"

namespace ferrow::app::presses_in_one_frame_test {
namespace {

namespace act = ui::ui_action;
namespace target = proto::menu_target;
using K = ui::ScreenKind;
using Kinds = std::vector<K>;

constexpr std::uint64_t kPlayerId = 12;
constexpr std::uint64_t kStation = 103;
constexpr std::uint64_t kPad = 4201;
constexpr int kSettleFrames = 4;
// Longer than a key burst: the taps of a frame are a press of their own.
constexpr float kApart = 0.5f;

// The menu states among the menu samples.
constexpr std::size_t kFabrication = 1;
constexpr std::size_t kInventory = 3;
constexpr std::size_t kContainer = 4;
constexpr std::size_t kMissions = 6;
constexpr std::size_t kDropPod = 7;
constexpr std::size_t kRecycler = 8;
constexpr std::size_t kHackTerminal = 11;
constexpr std::size_t kCargoPad = 12;
constexpr std::size_t kExtractionPad = 13;

Kinds stack_kinds(test::ClientRig& rig) {
  const ui::ScreenStack& stack = rig.state().client->screen_stack;
  Kinds kinds;
  for (std::size_t i = 0; i < stack.size(); ++i) kinds.push_back(stack.at(i).type_id());
  return kinds;
}

// A screen the player opens, how it opens (what the game screen or a key
// queues, and the menu the server answers with), and the keys that close it.
struct Opened {
  const char* name;
  tools::ScenarioKind world;
  std::function<ui::UiAction()> open;
  std::optional<proto::ServerMessage> menu;
  K kind;
  std::vector<gfx::Key> closing_keys;
};

proto::ServerMessage menu(proto::MenuTarget at, std::size_t sample) {
  return proto::server_msg::MenuStateUpdated{std::move(at), ferrow::test::menu_samples().at(sample)};
}

std::vector<Opened> opened_screens() {
  using gfx::Key;
  using tools::ScenarioKind;
  const auto asks = [](proto::ClientMessage message) {
    return [message] { return ui::UiAction(act::SendGameMessage{message}); };
  };
  return {
      {"the operations terminal", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenOperationsTerminal{}); },
       menu(target::MissionsTerminal{}, kMissions), K::MissionsTerminal, {Key::E, Key::Escape}},
      {"the mission tracker", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenMissionTracker{}); },
       menu(target::MissionsTerminal{}, kMissions), K::MissionsTerminal, {Key::Escape}},
      {"the drop pod", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenExpeditionLaunch{}); },
       menu(target::DropPod{}, kDropPod), K::ExpeditionLaunch, {Key::E, Key::Escape}},
      {"the recycler", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenRecycler{kStation}); },
       menu(target::Recycler{kStation}, kRecycler), K::Recycler, {Key::E, Key::Escape}},
      {"the crafting bench", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenCraftingBench{kStation}); },
       menu(target::CraftingBench{kStation}, kFabrication), K::CraftingBench, {Key::Escape}},
      {"the vault terminal", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenHackTerminal{kStation}); },
       menu(target::HackTerminal{kStation}, kHackTerminal), K::HackTerminal, {Key::E, Key::Escape}},
      {"the storage crate", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenContainer{kStation}); },
       menu(target::Container{kStation, kStation}, kContainer), K::Inventory, {Key::Escape}},
      {"the inventory", ScenarioKind::Hideout, [] { return ui::UiAction(act::ToggleInventory{}); },
       menu(target::Inventory{}, kInventory), K::Inventory, {Key::I, Key::Escape}},
      {"the social screen", ScenarioKind::Hideout, [] { return ui::UiAction(act::ToggleSocial{}); }, std::nullopt,
       K::Social, {Key::O, Key::Escape}},
      {"the pause menu", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenPauseMenu{}); }, std::nullopt,
       K::PauseMenu, {Key::Escape}},
      {"the settings", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenSettings{}); }, std::nullopt,
       K::Settings, {Key::Escape}},
      {"the controls help", ScenarioKind::Hideout, [] { return ui::UiAction(act::OpenControlsHelp{}); },
       std::nullopt, K::ControlsHelp, {Key::H, Key::Escape}},
      {"the minimap", ScenarioKind::Hideout, [] { return ui::UiAction(act::ToggleMinimap{}); }, std::nullopt,
       K::Minimap, {Key::M, Key::Escape}},
      {"a raid's inventory", ScenarioKind::Raid, [] { return ui::UiAction(act::ToggleInventory{}); },
       menu(target::Inventory{}, kInventory), K::Inventory, {Key::I, Key::Escape}},
      {"a raid's container", ScenarioKind::Raid, [] { return ui::UiAction(act::OpenContainer{kStation}); },
       menu(target::Container{kStation, kStation}, kContainer), K::Inventory, {Key::Escape}},
      {"a pad's cargo pod", ScenarioKind::Raid, asks(proto::client_msg::OpenMenu{target::CargoPad{kPad}}),
       menu(target::CargoPad{kPad}, kCargoPad), K::CargoPad, {Key::Escape}},
      {"a pad's choice", ScenarioKind::Raid, asks(proto::client_msg::Interact{kPad, 0}),
       menu(target::ExtractionPad{kPad}, kExtractionPad), K::PadChoice, {Key::Escape}},
  };
}

// The client in the game screen of a scripted world of `kind`.
struct Played {
  test::ClientRig rig{"127.0.0.1:7778"};
  gfx::RecordingCanvas canvas;
  std::shared_ptr<session::test::ScriptedTransport> transport;
  tools::JoinScenarioOptions options;

  explicit Played(tools::ScenarioKind kind) {
    options.kind = kind;
    options.player_id = kPlayerId;
    options.enemy_count = 0;
  }

  void join() {
    transport = test::script_next_instance(rig, options);
    ASSERT_NE(transport, nullptr);
    ASSERT_TRUE(test::frames_until_game_screen(rig, canvas));
  }
  void settle() {
    for (int i = 0; i < kSettleFrames; ++i) ASSERT_TRUE(rig.frame(canvas));
  }
  void open(const Opened& screen) {
    ASSERT_TRUE(rig.frame(canvas, {}, kApart));
    rig.queue(screen.open());
    ASSERT_TRUE(rig.frame(canvas));
    if (screen.menu) transport->script({*screen.menu});
    settle();
    ASSERT_EQ(stack_kinds(rig), (Kinds{K::Game, screen.kind}));
  }
  void taps(std::initializer_list<gfx::Key> keys) {
    ASSERT_TRUE(rig.frame(canvas, {}, kApart));
    ASSERT_TRUE(rig.frame_with_taps(canvas, keys));
    settle();
  }
  // The world's own snapshot again, as a new keyframe, with the player
  // standing at something E acts on.
  void stand_at(proto::InteractionKind kind, std::uint64_t entity) {
    proto::WorldSnapshot snapshot = tools::ScenarioWorld(options).initial_snapshot();
    snapshot.tick += 60;
    proto::InteractionFocusSnapshot focus;
    focus.entity_id = entity;
    focus.kind = kind;
    focus.prompt = "[E] Use";
    snapshot.tail.interaction_focus = focus;
    transport->script({proto::server_msg::WorldUpdate{
        proto::make_shared_value(proto::WorldUpdate{proto::world_update::Keyframe{std::move(snapshot)}})}});
    settle();
  }
};

// A closing key pressed twice in one frame closes the screen once: the
// player is left on the game screen, which the next key (I) still reaches.
// Before, the second close took the game screen with it and the window drew
// black for good.
TEST(PressesInOneFrame, TwoClosesLeaveTheGameScreenThatAnswersTheNextKey) {
  for (const Opened& screen : opened_screens()) {
    for (const gfx::Key key : screen.closing_keys) {
      SCOPED_TRACE(testing::Message() << screen.name << ", key " << static_cast<int>(key));
      Played played(screen.world);
      ASSERT_NO_FATAL_FAILURE(played.join());
      ASSERT_NO_FATAL_FAILURE(played.open(screen));

      ASSERT_NO_FATAL_FAILURE(played.taps({key, key}));
      EXPECT_EQ(stack_kinds(played.rig), (Kinds{K::Game}));

      ASSERT_NO_FATAL_FAILURE(played.taps({gfx::Key::I}));
      EXPECT_EQ(stack_kinds(played.rig), (Kinds{K::Game, K::Inventory}));
    }
  }
}

// Three Escapes in one frame over a screen opened over another close the top
// one only: the one beneath, which the player did not ask to close, stays.
TEST(PressesInOneFrame, ClosesOfTheTopScreenLeaveTheScreenBeneathIt) {
  Played played(tools::ScenarioKind::Hideout);
  ASSERT_NO_FATAL_FAILURE(played.join());
  ASSERT_NO_FATAL_FAILURE(played.open(opened_screens().front()));
  ASSERT_NO_FATAL_FAILURE(played.taps({gfx::Key::Escape}));
  ASSERT_EQ(stack_kinds(played.rig), (Kinds{K::Game}));

  played.rig.queue(act::OpenPauseMenu{});
  ASSERT_TRUE(played.rig.frame(played.canvas));
  played.rig.queue(act::OpenSettings{});
  ASSERT_TRUE(played.rig.frame(played.canvas));
  ASSERT_EQ(stack_kinds(played.rig), (Kinds{K::Game, K::PauseMenu, K::Settings}));

  ASSERT_NO_FATAL_FAILURE(played.taps({gfx::Key::Escape, gfx::Key::Escape, gfx::Key::Escape}));
  EXPECT_EQ(stack_kinds(played.rig), (Kinds{K::Game, K::PauseMenu}));
}

// E twice in one frame at a station or a container opens one screen and
// asks the server for its menu once; the screen opened answers its reply.
TEST(PressesInOneFrame, TwoOpensOpenOneScreen) {
  struct At {
    const char* name;
    tools::ScenarioKind world;
    proto::InteractionKind kind;
    K opens;
  };
  for (const At& at : {At{"the operations terminal", tools::ScenarioKind::Hideout, proto::InteractionKind::Missions,
                          K::MissionsTerminal},
                       At{"a raid's container", tools::ScenarioKind::Raid, proto::InteractionKind::Container,
                          K::Inventory},
                       At{"the recycler", tools::ScenarioKind::Hideout, proto::InteractionKind::Recycler,
                          K::Recycler}}) {
    SCOPED_TRACE(at.name);
    Played played(at.world);
    ASSERT_NO_FATAL_FAILURE(played.join());
    ASSERT_NO_FATAL_FAILURE(played.stand_at(at.kind, kStation));
    played.transport->clear_sent();

    ASSERT_NO_FATAL_FAILURE(played.taps({gfx::Key::E, gfx::Key::E}));
    EXPECT_EQ(stack_kinds(played.rig), (Kinds{K::Game, at.opens}));
    EXPECT_EQ(played.transport->sent_of<proto::client_msg::OpenMenu>().size(), 1U);
  }
}

}  // namespace
}  // namespace ferrow::app::presses_in_one_frame_test
