// The recap's time-out or dismissal removes the recap screen, not whatever
// overlay lies above it, with the real screens built by the screen factory.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/game/game_loop/fsm_effects.hpp"
#include "ferrow/game/game_loop/ui_action_handler.hpp"
#include "ferrow/screens/account_screens.hpp"
#include "ferrow/screens/account_upgrade_screen.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/test_platform.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/screen_factory.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::test {
namespace {

namespace gl = game;
using ui::ScreenKind;

struct Loop {
  Loop()
      : state(gl::ClientState::new_login("https://auth.test", "https://router.test", 64.0f, 64.0f, false,
                                         (screens::register_account_screens(factory), factory))) {
    state.screen_stack.enter_root(factory.make(ui::screen_request::Game{}));
  }
  // Lists the stack from the bottom up: index 0 is the root, and the last entry is the screen on
  // top.
  [[nodiscard]] std::vector<ScreenKind> kinds() const {
    std::vector<ScreenKind> out;
    for (std::size_t i = 0; i < state.screen_stack.size(); ++i)
      out.push_back(state.screen_stack.at(i).type_id());
    return out;
  }

  // Members are constructed in declaration order: the factory has to exist before the state's
  // initializer uses it, and the state before the slot takes its event bus. Reordering them would
  // use an object before its construction.
  ui::PlaceholderScreenFactory factory;
  gl::ClientState state;
  session::SessionSlot slot{state.event_bus};
  TestPlatform platform;
};

TEST(RecapRemoval, TimeOutRemovesTheRecapUnderTheUpgradeForm) {
  Loop loop;
  loop.state.is_guest = true;
  gl::execute_fsm_effect(
      loop.state, session::fsm_effect::PushScreen{session::recap_screen::Extraction{extraction_recap(3)}},
      loop.slot, loop.factory);
  loop.state.screen_stack.push_overlay(
      loop.factory.make(ui::screen_request::AccountUpgrade{"https://auth.test", "GUEST", "Guest-1"}));
  ASSERT_EQ(loop.kinds(),
            (std::vector{ScreenKind::Game, ScreenKind::ExtractionSuccess, ScreenKind::AccountUpgrade}));
  // The kind alone does not prove which class was built, since a placeholder can carry a given
  // kind too; the cast shows that the top screen is the real upgrade form.
  ASSERT_NE(ui::screen_as<screens::AccountUpgradeScreen>(*loop.state.screen_stack.top()), nullptr);

  // The recap is the middle of three screens here. Removing the top one instead would leave Game
  // and ExtractionSuccess, and the comparison below would fail.
  gl::execute_fsm_effect(loop.state, session::fsm_effect::PopScreen{}, loop.slot, loop.factory);
  EXPECT_EQ(loop.kinds(), (std::vector{ScreenKind::Game, ScreenKind::AccountUpgrade}));
}

// The same rule with a death recap and a different overlay: of Game, the recap and PauseMenu, only
// the recap goes, and the pause menu stays open.
TEST(RecapRemoval, TimeOutRemovesTheRecapUnderThePauseMenu) {
  Loop loop;
  gl::execute_fsm_effect(loop.state,
                         session::fsm_effect::PushScreen{session::recap_screen::Death{death_recap(3)}},
                         loop.slot, loop.factory);
  loop.state.screen_stack.push_overlay(loop.factory.make(ui::screen_request::PauseMenu{}));
  gl::execute_fsm_effect(loop.state, session::fsm_effect::PopScreen{}, loop.slot, loop.factory);
  EXPECT_EQ(loop.kinds(), (std::vector{ScreenKind::Game, ScreenKind::PauseMenu}));
}

// The state starts with another name, so reading "Nova" afterwards shows that the handler stored
// it, while Continue shows that the loop is asked for nothing further.
TEST(AccountSettingsAction, ChangedDisplayNameReachesTheClientState) {
  Loop loop;
  loop.state.display_name = "Old";
  const ui::UiOutcome outcome = gl::handle_ui_action(loop.state, ui::ui_action::DisplayNameChanged{"Nova"},
                                                     loop.slot, loop.platform, loop.factory);
  EXPECT_TRUE(std::holds_alternative<ui::ui_outcome::Continue>(outcome));
  EXPECT_EQ(loop.state.display_name, "Nova");
}

}  // namespace
}  // namespace ferrow::test
