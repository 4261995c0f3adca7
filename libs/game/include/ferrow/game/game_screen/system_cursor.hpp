#pragma once

namespace ferrow::ui {
class ScreenStack;
}  // namespace ferrow::ui

namespace ferrow::game {

// Whether the window should show the system cursor after the stack's draw: the
// game screen hides it while the player aims (no screen captures input); every
// other screen shows it.
[[nodiscard]] bool system_cursor_wanted(const ui::ScreenStack& stack);

}  // namespace ferrow::game
