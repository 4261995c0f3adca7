/*
 * Turns live input into two flat records that other code can read without calling InputState
 * again. make_input_snapshot builds a new record through const access alone, while sample_input
 * overwrites a record the caller keeps and takes the typed events out of its source on the way.
 * Both read held keys with key_down and fresh presses with key_pressed, so one key can feed fields
 * of both sorts. masked() then derives from a sampled record a copy without buttons, keys or text.
 */
#include "ferrow/gfx/frame_input.hpp"

#include <algorithm>

namespace ferrow::gfx {
namespace {

// Holding both keys gives the same result as holding one, and letting go of one keeps it true
// while the other is down.
bool either_down(const InputState& in, Key a, Key b) {
  return in.key_down(a) || in.key_down(b);
}

}  // namespace

InputSnapshot make_input_snapshot(const InputState& in) {
  InputSnapshot s;
  s.pointer_x = in.pointer().x;
  s.pointer_y = in.pointer().y;
  s.wheel = in.wheel();
  s.screen_w = in.screen_size().x;
  s.screen_h = in.screen_size().y;
  s.close_requested = in.close_requested();
  s.digit_1 = in.key_pressed(Key::Num1);
  s.digit_2 = in.key_pressed(Key::Num2);
  s.digit_3 = in.key_pressed(Key::Num3);
  s.digit_4 = in.key_pressed(Key::Num4);
  s.digit_5 = in.key_pressed(Key::Num5);
  s.digit_6 = in.key_pressed(Key::Num6);
  s.digit_7 = in.key_pressed(Key::Num7);
  s.digit_8 = in.key_pressed(Key::Num8);
  s.digit_9 = in.key_pressed(Key::Num9);
  // Up and W share this field, so holding Up sets both move_up and arrow_up_held. Opposite
  // directions are not cancelled here: W and S held together set move_up and move_down.
  s.move_up = either_down(in, Key::W, Key::Up);
  s.move_down = either_down(in, Key::S, Key::Down);
  s.move_left = either_down(in, Key::A, Key::Left);
  s.move_right = either_down(in, Key::D, Key::Right);
  s.sprint = either_down(in, Key::ShiftL, Key::ShiftR);
  s.left_down = in.button_down(MouseButton::Left);
  s.left_pressed = in.button_pressed(MouseButton::Left);
  s.left_released = in.button_released(MouseButton::Left);
  s.right_down = in.button_down(MouseButton::Right);
  s.right_pressed = in.button_pressed(MouseButton::Right);
  s.right_released = in.button_released(MouseButton::Right);
  s.middle_pressed = in.button_pressed(MouseButton::Middle);
  s.left_press_place = in.press_place(MouseButton::Left);
  s.left_release_place = in.release_place(MouseButton::Left);
  s.right_press_place = in.press_place(MouseButton::Right);
  s.right_release_place = in.release_place(MouseButton::Right);
  s.middle_press_place = in.press_place(MouseButton::Middle);
  // Reads a field of the snapshot itself, so it must stay below the assignment to sprint.
  s.shift = s.sprint;
  s.ctrl = either_down(in, Key::ControlL, Key::ControlR);
  s.alt = either_down(in, Key::AltL, Key::AltR);
  s.tab = in.key_pressed(Key::Tab);
  s.escape = in.key_pressed(Key::Escape);
  s.key_e = in.key_pressed(Key::E);
  s.key_r = in.key_pressed(Key::R);
  s.key_t = in.key_pressed(Key::T);
  s.key_b = in.key_pressed(Key::B);
  s.key_i = in.key_pressed(Key::I);
  s.space_pressed = in.key_pressed(Key::Space);
  s.space_down = in.key_down(Key::Space);
  s.key_p = in.key_pressed(Key::P);
  s.key_m = in.key_pressed(Key::M);
  s.key_h = in.key_pressed(Key::H);
  s.f11 = in.key_pressed(Key::F11);
  s.f12 = in.key_pressed(Key::F12);
  s.enter = in.key_pressed(Key::Return);
  s.key_o = in.key_pressed(Key::O);
  s.key_l = in.key_pressed(Key::L);
  s.key_delete = in.key_pressed(Key::Delete);
  s.arrow_up = in.key_pressed(Key::Up);
  s.arrow_down = in.key_pressed(Key::Down);
  s.arrow_left = in.key_pressed(Key::Left);
  s.arrow_right = in.key_pressed(Key::Right);
  s.arrow_up_held = in.key_down(Key::Up);
  s.arrow_down_held = in.key_down(Key::Down);
  s.arrow_left_held = in.key_down(Key::Left);
  s.arrow_right_held = in.key_down(Key::Right);
  // The span only views keys owned by the input, so they are copied. Just the first
  // keys_pressed_count entries belong to this snapshot, in the order of the span.
  const std::span<const Key> order = in.pressed_in_order();
  std::copy(order.begin(), order.end(), s.keys_pressed.begin());
  s.keys_pressed_count = order.size();
  return s;
}

void sample_input(InputState& in, TextInput& text) {
  text.typed = in.take_typed();
  // chars is rebuilt from typed on each call, so the characters of the previous call must go
  // first. Other kinds of event stay in typed alone: 'a', a non-character event, then 'b' leaves
  // two characters in chars and three events in typed.
  text.chars.clear();
  for (const TypedEvent& step : text.typed) {
    if (step.kind == TypedEvent::Kind::Character) text.chars.push_back(step.character);
  }
  text.pointer_x = in.pointer().x;
  text.pointer_y = in.pointer().y;
  text.screen_w = in.screen_size().x;
  text.screen_h = in.screen_size().y;
  text.time = in.time();
  text.wheel = in.wheel();
  text.left_pressed = in.button_pressed(MouseButton::Left);
  text.left_down = in.button_down(MouseButton::Left);
  text.left_released = in.button_released(MouseButton::Left);
  const std::span<const ButtonEdge> edges = in.left_edges();
  // The record is reused, so slots beyond the new count would keep old edges. After three edges
  // last time and one now, slots 1 and 2 are back to the default.
  text.left_edges.fill(ButtonEdge{});
  std::copy(edges.begin(), edges.end(), text.left_edges.begin());
  text.left_edge_count = edges.size();
  text.right_pressed = in.button_pressed(MouseButton::Right);
  text.right_down = in.button_down(MouseButton::Right);
  text.right_press_place = in.press_place(MouseButton::Right);
  text.space_down = in.key_down(Key::Space);
  text.yes_pressed = in.key_pressed(Key::Y);
  text.no_pressed = in.key_pressed(Key::N);
  text.ctrl = either_down(in, Key::ControlL, Key::ControlR);
  text.shift = either_down(in, Key::ShiftL, Key::ShiftR);
  text.alt = either_down(in, Key::AltL, Key::AltR);
  text.delete_pressed = in.key_pressed(Key::Delete);
  text.r_pressed = in.key_pressed(Key::R);
  text.e_pressed = in.key_pressed(Key::E);
  text.l_pressed = in.key_pressed(Key::L);
  text.escape_pressed = in.key_pressed(Key::Escape);
  text.enter_pressed = in.key_pressed(Key::Return);
  text.space_pressed = in.key_pressed(Key::Space);
  text.up_pressed = in.key_pressed(Key::Up);
  text.down_pressed = in.key_pressed(Key::Down);
  text.left_arrow_pressed = in.key_pressed(Key::Left);
  text.right_arrow_pressed = in.key_pressed(Key::Right);
  const std::span<const Key> order = in.pressed_in_order();
  // Unused slots read as Unknown and not as keys left over from the previous call.
  text.keys_pressed.fill(Key::Unknown);
  std::copy(order.begin(), order.end(), text.keys_pressed.begin());
  text.keys_pressed_count = order.size();
}

// Starts from a default record and copies in just the pointer position, screen size and time. A
// field added to TextInput therefore stays masked until it is copied here too.
TextInput TextInput::masked() const {
  TextInput out;
  out.pointer_x = pointer_x;
  out.pointer_y = pointer_y;
  out.screen_w = screen_w;
  out.screen_h = screen_h;
  out.time = time;
  return out;
}

}  // namespace ferrow::gfx
