#pragma once

// The window manager's close (its close button) as the screens answer it.
// The game loop finds the answering screen on the stack with dynamic_cast.
namespace ferrow::ui {

struct ScreenContext;

// A screen that answers the window's close itself: the pause menu, which
// asks first where leaving costs something, and ends the game where it does
// not or when asked again.
class WindowCloseAnswer {
 public:
  virtual ~WindowCloseAnswer() = default;

  // The window manager asked to close the window this frame; what the screen
  // decides, it queues on `ctx`. `opened_for_it`: the screen was put up to
  // answer this close, so staying closes it again and leaves the player where
  // they were.
  virtual void on_window_close(ScreenContext& ctx, bool opened_for_it) = 0;
};

}  // namespace ferrow::ui
