// The window manager's close in the client's own frame loop: in a raid, or
// anywhere for a guest, it asks what Exit Game asks, wherever the player is;
// staying leaves the player there, and a close asked again while the
// question is up ends the client. Where leaving costs nothing it ends at once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/pause_menu_screen.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_rig.hpp"
#include "scripted_instance.hpp"

namespace ferrow::app::window_close_test {
namespace {

using ui::ScreenKind;
using Kinds = std::vector<ScreenKind>;

constexpr std::uint64_t kPlayerId = 12;
constexpr int kSettleFrames = 4;
// Longer than a key burst: each key is a press of its own.
constexpr float kApart = 0.5f;

Kinds stack_kinds(test::ClientRig& rig) {
  const ui::ScreenStack& stack = rig.state().client->screen_stack;
  Kinds kinds;
  for (std::size_t i = 0; i < stack.size(); ++i) kinds.push_back(stack.at(i).type_id());
  return kinds;
}

// Joins a raid or the hideout; a guest's sign-in as the loop keeps it.
void join(test::ClientRig& rig, gfx::RecordingCanvas& canvas, tools::ScenarioKind kind, bool guest) {
  tools::JoinScenarioOptions options;
  options.kind = kind;
  options.player_id = kPlayerId;
  options.enemy_count = 0;
  ASSERT_NE(test::script_next_instance(rig, options), nullptr);
  ASSERT_TRUE(test::frames_until_game_screen(rig, canvas));
  if (guest) {
    rig.state().client->is_guest = true;
    rig.state().client->access_token = "guest-token";
  }
}

// Presses `keys` one by one, a beat apart; false when a frame quit.
bool press(test::ClientRig& rig, gfx::RecordingCanvas& canvas, const std::vector<gfx::Key>& keys) {
  for (const gfx::Key key : keys) {
    if (!rig.frame(canvas, {}, kApart) || !rig.frame(canvas, {key})) return false;
  }
  for (int i = 0; i < kSettleFrames; ++i) {
    if (!rig.frame(canvas)) return false;
  }
  return true;
}

const screens::PauseMenuScreen* asking(test::ClientRig& rig) {
  const auto* menu = dynamic_cast<const screens::PauseMenuScreen*>(&rig.top());
  return menu != nullptr && menu->leave_dialog() ? menu : nullptr;
}

TEST(WindowClose, WhereLeavingCostsSomethingTheCloseAsksAndASecondOneEnds) {
  using gfx::Key;
  struct Case {
    const char* name;
    tools::ScenarioKind kind;
    bool guest;
    std::vector<Key> before;  // where the player is when the window's close comes
    Kinds there;
    std::string says;
  };
  const std::string raid = "everything you carry there are lost";
  const Case cases[] = {
      {"in a raid, playing", tools::ScenarioKind::Raid, false, {}, {ScreenKind::Game}, raid},
      {"in a raid, in the pause menu", tools::ScenarioKind::Raid, false, {Key::Escape},
       {ScreenKind::Game, ScreenKind::PauseMenu}, raid},
      {"in a raid, in the settings over the menu", tools::ScenarioKind::Raid, false,
       {Key::Escape, Key::Down, Key::Return}, {ScreenKind::Game, ScreenKind::PauseMenu, ScreenKind::Settings}, raid},
      {"a guest in the hideout", tools::ScenarioKind::Hideout, true, {}, {ScreenKind::Game}, "guest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ClientRig rig{"127.0.0.1:7778"};
    gfx::RecordingCanvas canvas;
    ASSERT_NO_FATAL_FAILURE(join(rig, canvas, c.kind, c.guest));
    ASSERT_TRUE(press(rig, canvas, c.before));
    ASSERT_EQ(stack_kinds(rig), c.there);

    // Asked, then kept where they were by Escape: twice, the question the same each time.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      rig.close_window();
      ASSERT_TRUE(rig.frame(canvas)) << "the close ended the client at once";
      ASSERT_TRUE(rig.frame(canvas));
      const screens::PauseMenuScreen* menu = asking(rig);
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->leave_dialog()->title, "Exit Game");
      EXPECT_NE(menu->leave_dialog()->message.find(c.says), std::string::npos) << menu->leave_dialog()->message;
      ASSERT_TRUE(press(rig, canvas, {Key::Escape}));
      EXPECT_EQ(stack_kinds(rig), c.there);
    }

    rig.close_window();
    ASSERT_TRUE(rig.frame(canvas));
    ASSERT_TRUE(rig.frame(canvas));
    ASSERT_NE(asking(rig), nullptr);
    rig.close_window();
    EXPECT_FALSE(rig.frame(canvas)) << "a second close while the question is up ends the client";
  }
}

TEST(WindowClose, WhereLeavingCostsNothingTheCloseEndsAtOnce) {
  struct Case {
    const char* name;
    tools::ScenarioKind kind;
    std::vector<gfx::Key> before;
  };
  const Case cases[] = {
      {"a named account in the hideout", tools::ScenarioKind::Hideout, {}},
      {"a named account in the hideout's pause menu", tools::ScenarioKind::Hideout, {gfx::Key::Escape}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ClientRig rig{"127.0.0.1:7778"};
    gfx::RecordingCanvas canvas;
    ASSERT_NO_FATAL_FAILURE(join(rig, canvas, c.kind, false));
    ASSERT_TRUE(press(rig, canvas, c.before));
    rig.close_window();
    EXPECT_FALSE(rig.frame(canvas));
  }
}

}  // namespace
}  // namespace ferrow::app::window_close_test
