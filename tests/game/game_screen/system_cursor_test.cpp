#include "ferrow/game/game_screen/system_cursor.hpp"

#include <memory>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/ui/placeholder_screen.hpp"
#include "ferrow/ui/screen_stack.hpp"

namespace ferrow::game {
namespace {

// The system cursor follows the game screen's last decision wherever the game
// screen sits in the stack, and shows over every other screen.
TEST(SystemCursor, FollowsTheGameScreenOtherwiseShows) {
  struct Case {
    const char* name;
    bool with_game_screen;
    bool game_screen_shows;
    bool wanted;
  };
  const Case cases[] = {
      {"menu screens only", false, false, true},
      {"game screen while aiming", true, false, false},
      {"game screen under an input-capturing overlay", true, true, true},
  };
  for (const Case& c : cases) {
    ui::ScreenStack stack;
    if (c.with_game_screen) {
      auto game = GameScreen::create();
      game->cursor_visible = c.game_screen_shows;
      stack.enter_root(std::move(game));
    } else {
      stack.enter_root(ui::make_placeholder_screen(ui::ScreenKind::Login, "login"));
    }
    stack.push_overlay(ui::make_placeholder_screen(ui::ScreenKind::PauseMenu, "pause"));
    EXPECT_EQ(system_cursor_wanted(stack), c.wanted) << c.name;
  }
}

}  // namespace
}  // namespace ferrow::game
