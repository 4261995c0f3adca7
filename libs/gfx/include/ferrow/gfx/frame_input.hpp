#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "ferrow/gfx/input.hpp"

namespace ferrow::gfx {

// The per-frame copy of the input that the game reads instead of the window layer:
// movement and command keys, mouse buttons, pointer, wheel and screen size.
// "Pressed" means went down since the previous frame; "down" means held.
struct InputSnapshot {
  float pointer_x = 0.0f;
  float pointer_y = 0.0f;
  float wheel = 0.0f;
  float screen_w = 0.0f;
  float screen_h = 0.0f;
  bool digit_1 = false;
  bool digit_2 = false;
  bool digit_3 = false;
  bool digit_4 = false;
  bool digit_5 = false;
  bool digit_6 = false;
  bool digit_7 = false;
  bool digit_8 = false;
  bool digit_9 = false;
  bool move_up = false;     // W or Up held
  bool move_down = false;   // S or Down held
  bool move_left = false;   // A or Left held
  bool move_right = false;  // D or Right held
  bool sprint = false;      // either Shift held
  bool left_down = false;
  bool left_pressed = false;
  bool left_released = false;
  bool right_down = false;
  bool right_pressed = false;
  bool right_released = false;
  bool middle_pressed = false;
  // Where each button's first press and first release of the frame came
  // among its key presses: how many of the listed ones went down before it.
  std::uint8_t left_press_place = 0;
  std::uint8_t left_release_place = 0;
  std::uint8_t right_press_place = 0;
  std::uint8_t right_release_place = 0;
  std::uint8_t middle_press_place = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool tab = false;
  bool escape = false;
  bool key_e = false;
  bool key_r = false;
  bool key_t = false;
  bool key_b = false;
  bool key_i = false;
  bool space_pressed = false;
  bool space_down = false;
  bool key_p = false;
  bool key_m = false;
  bool key_h = false;
  bool f11 = false;
  bool f12 = false;
  bool enter = false;
  bool key_o = false;
  bool key_l = false;
  bool key_delete = false;
  // The arrow keys pressed this frame (move_* above are held, W A S D too).
  bool arrow_up = false;
  bool arrow_down = false;
  bool arrow_left = false;
  bool arrow_right = false;
  // The arrow keys held, alone: the menus' keys, which letters typed as if
  // into the chat never are.
  bool arrow_up_held = false;
  bool arrow_down_held = false;
  bool arrow_left_held = false;
  bool arrow_right_held = false;
  // The window manager asked to close the window this frame.
  bool close_requested = false;
  // Every key pressed this frame, in the order it went down; only the first
  // keys_pressed_count entries are meaningful.
  std::array<Key, kMaxKeysPressedInOrder> keys_pressed{};
  std::size_t keys_pressed_count = 0;

  [[nodiscard]] std::span<const Key> pressed_keys() const { return {keys_pressed.data(), keys_pressed_count}; }

  friend bool operator==(const InputSnapshot&, const InputSnapshot&) = default;
};

// What text editing and confirmations read in a frame.
struct TextInput {
  // The typing since the previous frame, in the order it happened: printable
  // characters, Backspaces and key presses. Text fields read this.
  std::vector<TypedEvent> typed;
  // The printable characters typed since the previous frame, in the order typed.
  std::vector<char32_t> chars;
  float pointer_x = 0.0f;
  float pointer_y = 0.0f;
  float screen_w = 0.0f;
  float screen_h = 0.0f;
  double time = 0.0;  // seconds since the window layer started
  float wheel = 0.0f;
  bool left_pressed = false;
  bool left_down = false;
  bool left_released = false;
  // The left button's changes this frame in order, each where it happened;
  // only the first left_edge_count entries are meaningful (none when this
  // record was not sampled from the window layer).
  std::array<ButtonEdge, kMaxButtonEdges> left_edges{};
  std::size_t left_edge_count = 0;
  bool right_pressed = false;
  bool right_down = false;
  // How many of the frame's listed key presses went down before the right
  // button's press.
  std::uint8_t right_press_place = 0;
  bool space_down = false;
  bool yes_pressed = false;  // Y pressed
  bool no_pressed = false;   // N pressed
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  // Keys pressed this frame that screens read themselves.
  bool delete_pressed = false;
  bool r_pressed = false;
  bool e_pressed = false;
  bool l_pressed = false;
  bool escape_pressed = false;
  bool enter_pressed = false;  // Return
  bool space_pressed = false;
  bool up_pressed = false;  // the arrow keys
  bool down_pressed = false;
  bool left_arrow_pressed = false;
  bool right_arrow_pressed = false;
  // Every key pressed this frame, in the order it went down; only the first
  // keys_pressed_count entries are meaningful.
  std::array<Key, kMaxKeysPressedInOrder> keys_pressed{};
  std::size_t keys_pressed_count = 0;

  [[nodiscard]] std::span<const Key> pressed_keys() const { return {keys_pressed.data(), keys_pressed_count}; }
  [[nodiscard]] std::span<const ButtonEdge> left_button_edges() const {
    return {left_edges.data(), left_edge_count};
  }

  // The same frame with every action taken out: pointer position, screen size
  // and time are kept; presses, releases, held buttons and keys, typed
  // characters, typing, wheel and modifiers are off. Screens that do not
  // have the focus see this, so they keep their timers running but cannot act.
  [[nodiscard]] TextInput masked() const;

  friend bool operator==(const TextInput&, const TextInput&) = default;
};

// Copies the window layer's input into an InputSnapshot; no other effect.
[[nodiscard]] InputSnapshot make_input_snapshot(const InputState& input);

// Empties the window layer's typing queue into `text.typed` (and its printable
// characters into `text.chars`) and fills the other fields.
void sample_input(InputState& input, TextInput& text);

}  // namespace ferrow::gfx
