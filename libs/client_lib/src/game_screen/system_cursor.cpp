/*
 * Decides whether the system cursor shows: the GameScreen at the lowest stack index answers with
 * its cursor_visible, and a stack without one answers true.
 */
#include "ferrow/client_lib/game_screen/system_cursor.hpp"

#include <cstddef>

#include "ferrow/client_lib/game_screen/game_screen.hpp"
#include "ferrow/client_lib/ui/screen_stack.hpp"

namespace ferrow::client::ui {

bool system_cursor_wanted(const ScreenStack& stack) {
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (const auto* game = dynamic_cast<const GameScreen*>(&stack.at(i))) return game->cursor_visible;
  }
  return true;
}

}  // namespace ferrow::client::ui
