#pragma once

#include <SDL.h>

#include "ferrow/gfx/input.hpp"

namespace ferrow::gfx {

// The key an SDL key code stands for (Key::Unknown for keys the client does not use).
[[nodiscard]] Key key_from_sdl(SDL_Keycode code);

// Feeds one SDL event into the input state (a window's close as the input's
// close request); true when it asked the program to end (SIGINT, SIGTERM).
bool apply_sdl_event(InputState& input, const SDL_Event& event, float display_scale);

}  // namespace ferrow::gfx
