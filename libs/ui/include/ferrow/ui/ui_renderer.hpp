#pragma once

#include <array>
#include <cstdint>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"

namespace ferrow::ui {

// What the HUD remembers about one quick slot between frames.
struct QuickSlotHudState {
  bool flash_active = false;   // a used-up flash is running
  double flash_started = 0.0;  // seconds, when it began
  bool hover_active = false;   // the pointer rests on the slot
  double hover_started = 0.0;  // seconds, when the pointer entered
  std::uint32_t last_count = 0;
};

// The screen size a UiRenderer starts with, before the frame loop sets the real one.
inline constexpr float kInitialScreenWidth = 800.0f;
inline constexpr float kInitialScreenHeight = 600.0f;

// The HUD drawing state: the UI font, the screen size and the few records the HUD
// keeps between frames. Made once at start-up and lent to the screens each frame.
struct UiRenderer {
  gfx::Font font = gfx::Font::ui();
  std::array<QuickSlotHudState, proto::kQuickSlotCount> quick_slots{};
  bool reticle_pulse_active = false;
  double reticle_pulse_started = 0.0;  // seconds
  float screen_width = kInitialScreenWidth;
  float screen_height = kInitialScreenHeight;
  bool had_weapon_cycle = false;  // the crosshair saw a weapon cycle on its last call

  void set_screen_size(gfx::Point size) {
    screen_width = size.x;
    screen_height = size.y;
  }
  [[nodiscard]] gfx::Point screen_size() const { return {screen_width, screen_height}; }
};

// What the HUD reads from the window layer in a frame: the clock (seconds since
// start) and the pointer position in screen pixels. Passed in, so tests set them.
struct HudInput {
  double now = 0.0;
  gfx::Point pointer{};
};

}  // namespace ferrow::ui
