#pragma once

#include <algorithm>

#include "ferrow/gfx/frame_input.hpp"

namespace ferrow::ui {

// Whether `key` went down in this frame.
[[nodiscard]] inline bool key_pressed(const gfx::TextInput& input, gfx::Key key) {
  return std::ranges::find(input.pressed_keys(), key) != input.pressed_keys().end();
}

}  // namespace ferrow::ui
