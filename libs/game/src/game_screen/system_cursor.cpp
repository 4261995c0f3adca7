/*
 * Finds the first GameScreen from index 0 of the stack and returns its cursor_visible; a stack
 * without one, or an empty one, gives true.
 */
#include "ferrow/game/game_screen/system_cursor.hpp"

#include <cstddef>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/ui/screen_stack.hpp"

namespace ferrow::game {

bool system_cursor_wanted(const ui::ScreenStack& stack) {
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (const auto* game = dynamic_cast<const GameScreen*>(&stack.at(i))) return game->cursor_visible;
  }
  return true;
}

}  // namespace ferrow::game
