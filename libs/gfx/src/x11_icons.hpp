#pragma once

#include <vector>

#include <SDL.h>

#include "ferrow/gfx/image.hpp"

namespace ferrow::gfx {

// True for a square RGBA8 image whose buffer matches its size.
[[nodiscard]] bool usable_icon(const Image& icon);

// Offers the desktop every usable icon size through the window's X11 properties.
void set_x11_icons(SDL_Window* window, const std::vector<Image>& icons);

}  // namespace ferrow::gfx
