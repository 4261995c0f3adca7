// Escape and BACK through the screen harness: each goes back exactly one
// screen, and the key that closed a screen does not act on the one below.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/account_settings_screen.hpp"
#include "ferrow/screens/expedition_launch_screen.hpp"
#include "ferrow/screens/settings_screen.hpp"
#include "ferrow/screens/tutorial_choice_screen.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"

#include "station_test_support.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::test {
namespace {

using screens::ExpeditionLaunchScreen;
using screens::LaunchStep;
namespace act = ui::ui_action;
namespace msg = proto::client_msg;

// At 1280 x 720: the drop-zone picker's BACK (660, 570, 120, 40); the
// deployment choice's panel (290, 135, 700, 450) with its close box in the
// top right corner.
constexpr gfx::Point kPickerBack{670.0f, 580.0f};
constexpr gfx::Point kChoiceCloseBox{962.0f, 160.0f};

// The hideout's drop pod as a player reaches the drop-zone picker: the
// terminal opened over the game, the first mission (a map with drop regions)
// chosen with the starter loadout, and the loadout ready.
void open_drop_zone_picker(ScreenHarness& harness, proto::WorldSnapshot& snapshot) {
  snapshot = local_player_snapshot(77, false);
  harness.world_snapshot = &snapshot;
  harness.stack().enter_root(probe_root());
  ASSERT_TRUE(harness.stack().push_overlay(std::make_unique<ExpeditionLaunchScreen>()));
  (void)harness.frame({});
  ASSERT_TRUE(harness.offer(session::MenuEvent{
      session::menu_event::MenuStateUpdated{proto::MenuState{drop_pod_state(3, 2, 2)}}}));
  (void)harness.frame(FrameInput::press({gfx::Key::Num1}));
  (void)harness.frame(FrameInput::press({gfx::Key::Return}));
  ASSERT_TRUE(harness.offer(session::client_event::StarterLoadoutReady{}));
  (void)harness.frame({});
  ASSERT_EQ(harness.stack().top()->type_id(), ui::ScreenKind::DropPicker);
}

// The pause menu's settings with the account settings opened from them.
void open_account_settings(ScreenHarness& harness) {
  harness.stack().enter_root(probe_root());
  ASSERT_TRUE(harness.stack().push_overlay(std::make_unique<screens::SettingsScreen>(1, 13)));
  ASSERT_TRUE(harness.stack().push_overlay(
      std::make_unique<screens::AccountSettingsScreen>("https://auth.test", "T", "Vanguard")));
}

void open_deployment_choice(ScreenHarness& harness) {
  harness.stack().enter_root(
      std::make_unique<screens::TutorialChoiceScreen>("tok", "Ada", "https://router.test", true));
}

const ExpeditionLaunchScreen* launch_on_top(const ScreenHarness& harness) {
  const ui::Screen* top = harness.stack().top();
  if (top == nullptr || top->type_id() != ui::ScreenKind::ExpeditionLaunch) return nullptr;
  return static_cast<const ExpeditionLaunchScreen*>(top);
}

TEST(EscapeAndBack, EachGoesBackOneScreen) {
  struct Case {
    std::string name;
    std::function<void(ScreenHarness&, proto::WorldSnapshot&)> open;
    FrameInput input;
    ui::ScreenKind top;
    std::size_t screens;
    bool signs_out;
  };
  const auto picker = [](ScreenHarness& h, proto::WorldSnapshot& s) { open_drop_zone_picker(h, s); };
  const auto settings = [](ScreenHarness& h, proto::WorldSnapshot&) { open_account_settings(h); };
  const auto choice = [](ScreenHarness& h, proto::WorldSnapshot&) { open_deployment_choice(h); };
  const std::vector<Case> cases = {
      {"Escape on the drop-zone picker: the loadout choice", picker, FrameInput::press({gfx::Key::Escape}),
       ui::ScreenKind::ExpeditionLaunch, 2, false},
      {"BACK on the drop-zone picker: the loadout choice", picker, FrameInput::click(kPickerBack),
       ui::ScreenKind::ExpeditionLaunch, 2, false},
      {"Escape in the account settings: the settings", settings, FrameInput::press({gfx::Key::Escape}),
       ui::ScreenKind::Settings, 2, false},
      {"Escape on the deployment choice: signing out", choice, FrameInput::press({gfx::Key::Escape}),
       ui::ScreenKind::TutorialChoice, 1, true},
      {"the deployment choice's close box: signing out", choice, FrameInput::click(kChoiceCloseBox),
       ui::ScreenKind::TutorialChoice, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenHarness harness;
    proto::WorldSnapshot snapshot;
    c.open(harness, snapshot);
    // The key's frame, then a quiet one: a screen asked to close goes in the next update.
    std::vector<ui::UiAction> actions = harness.pop_on_close(harness.frame(c.input));
    for (ui::UiAction& action : harness.pop_on_close(harness.frame({}))) actions.push_back(std::move(action));
    ASSERT_NE(harness.stack().top(), nullptr);
    EXPECT_EQ(harness.stack().top()->type_id(), c.top);
    EXPECT_EQ(harness.stack().size(), c.screens);
    // Going back sends nothing: the drop pod's menu stays open for the loadout choice.
    ASSERT_EQ(actions.size(), c.signs_out ? 1U : 0U);
    if (c.signs_out) {
      EXPECT_NE(actions[0].get_if<act::LogOut>(), nullptr);
    }
  }
}

TEST(EscapeAndBack, TheLoadoutChoiceReachedBackLeadsToTheSameDropAndKeepsItsOwnEscape) {
  ScreenHarness harness;
  proto::WorldSnapshot snapshot;
  open_drop_zone_picker(harness, snapshot);
  (void)harness.frame(FrameInput::click(kPickerBack));
  (void)harness.frame({});  // the way back is taken by the next update
  const ExpeditionLaunchScreen* launch = launch_on_top(harness);
  ASSERT_NE(launch, nullptr);
  EXPECT_EQ(launch->step(), LaunchStep::SelectLoadout);
  EXPECT_EQ(launch->selected(), 0U);
  EXPECT_EQ(launch->map_template(), drop_pod_state(3, 2, 2).missions[0].map);

  // Choosing a loadout again opens the picker again for the same mission (a
  // fresh press: the Enter of a moment ago began before this screen came back).
  EXPECT_EQ(game_messages(harness.frame(FrameInput::press({gfx::Key::Return}), 1.0f)),
            (std::vector<proto::ClientMessage>{msg::RequestStarterLoadout{}}));
  ASSERT_TRUE(harness.offer(session::client_event::StarterLoadoutReady{}));
  (void)harness.frame({});
  ASSERT_EQ(harness.stack().top()->type_id(), ui::ScreenKind::DropPicker);

  // Back once more; there Escape steps back to the list, and a second one
  // closes the terminal with its menu.
  (void)harness.frame(FrameInput::press({gfx::Key::Escape}));
  (void)harness.frame({});
  launch = launch_on_top(harness);
  ASSERT_NE(launch, nullptr);
  // Deliberate presses, a moment apart: a quick second Escape would be the
  // rest of the burst that left the picker.
  EXPECT_TRUE(harness.frame(FrameInput::press({gfx::Key::Escape}), 1.0f).empty());
  EXPECT_EQ(launch->step(), LaunchStep::SelectLocation);
  const std::vector<ui::UiAction> closing = harness.frame(FrameInput::press({gfx::Key::Escape}), 1.0f);
  EXPECT_EQ(action_tags(closing), (std::vector<std::uint8_t>{kSendTag, kCloseTag}));
  EXPECT_EQ(game_messages(closing), (std::vector<proto::ClientMessage>{msg::CloseMenu{}}));
}

TEST(EscapeAndBack, TheDeploymentChoiceSignsOutOnceAndNotAfterAChoice) {
  ScreenHarness harness;
  open_deployment_choice(harness);
  FrameInput both = FrameInput::click(kChoiceCloseBox);
  both.keys = {gfx::Key::Escape};
  std::vector<ui::UiAction> actions = harness.frame(both);
  ASSERT_EQ(actions.size(), 1U);
  EXPECT_NE(actions[0].get_if<act::LogOut>(), nullptr);

  ScreenHarness chosen;
  open_deployment_choice(chosen);
  actions = chosen.frame(FrameInput::press({gfx::Key::Return}));
  ASSERT_EQ(actions.size(), 1U);
  EXPECT_NE(actions[0].get_if<act::StartTrainingGuest>(), nullptr);
  EXPECT_TRUE(chosen.frame(FrameInput::press({gfx::Key::Escape})).empty());
}

}  // namespace
}  // namespace ferrow::test
