#pragma once

#include <optional>
#include <string>

#include <SDL.h>

namespace ferrow::gfx {

// How the display was lost.
struct DisplayLoss {
  std::string reason;
  // The connection to the X server broke: nothing can be asked of it any more,
  // not even to destroy the window.
  bool connection_broken = false;
};

// Xlib's own handlers end the process at once (exit status 1) on an X protocol
// error or a broken connection, while other threads still run and the
// program's static objects are destroyed under them. The handlers installed
// here note the first error instead and return, so that the window's loop can
// end the program in order. They stay until the process ends; a window opened
// later starts with no loss noted.
void watch_display_errors(SDL_Window* window);

// The loss noted since the last watch_display_errors, if any.
[[nodiscard]] std::optional<DisplayLoss> display_loss();

}  // namespace ferrow::gfx
