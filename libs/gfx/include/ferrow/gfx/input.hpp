#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ferrow/gfx/types.hpp"

namespace ferrow::gfx {

// Keys as X11 names them (key_name gives the keysym name). Letters and digits are the
// keys that type them on the active layout.
enum class Key : std::uint8_t {
  Unknown,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Left,
  Right,
  Up,
  Down,
  Space,
  Return,
  Escape,
  Tab,
  BackSpace,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  ShiftL,
  ShiftR,
  ControlL,
  ControlR,
  AltL,
  AltR,
  SuperL,
  SuperR,
  CapsLock,
  Minus,
  Equal,
  BracketLeft,
  BracketRight,
  Semicolon,
  Apostrophe,
  Grave,
  Backslash,
  Comma,
  Period,
  Slash,
  KpEnter,
  Count,
};

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

// The X11 keysym name of a key ("a", "1", "F11", "Return", "Shift_L", "space", ...).
[[nodiscard]] std::string_view key_name(Key key);

// Mouse buttons in X11 order: button 1 is the left, 2 the middle, 3 the right.
enum class MouseButton : std::uint8_t { Left, Middle, Right };
inline constexpr std::size_t kMouseButtonCount = 3;

// The code point a typed backspace is delivered as.
inline constexpr char32_t kBackspaceCodepoint = 8;

// The most key presses a frame keeps in the order they went down; later ones
// in the same frame still count as pressed but are not listed.
inline constexpr std::size_t kMaxKeysPressedInOrder = 32;

// The place of a key press that is not among the frame's listed presses.
inline constexpr std::uint8_t kUnlistedPress = 0xFF;

// One step of the typing, in the order it happened: a printable character, a
// typed Backspace (each automatic repeat of a held Backspace too), or a key
// that went down (Tab, Return, Escape, letters and the rest; of the automatic
// repeats, only a held arrow's are presses). Text fields and the chat walk
// these steps in order, so a Tab or Return moves on with exactly what was
// typed before it.
struct TypedEvent {
  enum class Kind : std::uint8_t { Character, Backspace, KeyPress };
  Kind kind = Kind::Character;
  char32_t character = 0;  // Character: the code point
  Key key = Key::Unknown;  // KeyPress: the key
  // KeyPress: its index among the frame's presses in order, or kUnlistedPress.
  std::uint8_t press = kUnlistedPress;

  [[nodiscard]] static constexpr TypedEvent typed(char32_t c) { return {Kind::Character, c, Key::Unknown}; }
  [[nodiscard]] static constexpr TypedEvent backspace() { return {Kind::Backspace, 0, Key::Unknown}; }
  [[nodiscard]] static constexpr TypedEvent pressed(Key k, std::uint8_t place = kUnlistedPress) {
    return {Kind::KeyPress, 0, k, place};
  }

  friend constexpr bool operator==(const TypedEvent&, const TypedEvent&) = default;
};

// One change of the left button within a frame, where the pointer was then
// and its place among the frame's key presses. A slow frame may hold whole
// drags: each press is where its drag began, whatever the pointer did after it.
struct ButtonEdge {
  bool down = false;  // went down; else came up
  Point at;
  // How many of the frame's listed key presses went down before it.
  std::uint8_t place = 0;

  friend constexpr bool operator==(const ButtonEdge&, const ButtonEdge&) = default;
};

// The most changes of the left button a frame keeps in order; later ones
// still count as pressed or released, without a place.
inline constexpr std::size_t kMaxButtonEdges = 16;

// The window layer's input state for the current frame: which keys and buttons are
// held, went down (pressed) or up (released) since the previous frame, the pointer,
// the wheel value of the frame, the characters typed since they were last taken, the
// logical window size, the display scale and the clock. The window feeds it from its
// events; tests can feed it directly.
class InputState {
 public:
  // Typing steps beyond this many, not taken by anyone, are dropped.
  static constexpr std::size_t kMaxQueuedChars = 4096;

  // Starts a new frame: forgets what was pressed or released and the wheel value.
  void begin_frame();

  // A key went down. An automatic repeat keeps it held; only an arrow's
  // repeat counts as pressed again (a held arrow steps through a list).
  void press_key(Key key, bool repeat = false);
  void release_key(Key key);
  void press_button(MouseButton button);
  void release_button(MouseButton button);
  // Every key and button goes up (the window lost focus).
  void release_all();
  void move_pointer(Point logical);
  // A wheel event: its vertical amount replaces the frame's value.
  void scroll(float amount);
  // A typed code point: a printable one is queued as a character, a backspace
  // (code point 8) as a Backspace step; other controls (Tab and line ends
  // arrive as key presses) and DEL with the C1 block are dropped.
  void type(char32_t codepoint);
  void set_screen(Point logical_size, float display_scale);
  void set_clock(double seconds_since_start, float frame_seconds);
  // The window manager asked to close the window this frame (its close
  // button, WM_DELETE_WINDOW): a request the game answers, not an end.
  void request_close() { close_requested_ = true; }

  [[nodiscard]] bool key_down(Key key) const { return held_[index(key)]; }
  [[nodiscard]] bool key_pressed(Key key) const { return pressed_[index(key)]; }
  [[nodiscard]] bool key_released(Key key) const { return released_[index(key)]; }
  [[nodiscard]] bool button_down(MouseButton b) const { return buttons_held_[index(b)]; }
  [[nodiscard]] bool button_pressed(MouseButton b) const { return buttons_pressed_[index(b)]; }
  [[nodiscard]] bool button_released(MouseButton b) const { return buttons_released_[index(b)]; }
  [[nodiscard]] Point pointer() const { return pointer_; }
  // The left button's changes this frame, in order, each where it happened
  // (at most kMaxButtonEdges).
  [[nodiscard]] std::span<const ButtonEdge> left_edges() const {
    return {left_edges_.data(), left_edge_count_};
  }
  // The place among the frame's key presses (how many of the listed ones went
  // down before it) of the button's first press and of its first release this
  // frame; 0 when it was not pressed or released.
  [[nodiscard]] std::uint8_t press_place(MouseButton b) const { return press_places_[index(b)]; }
  [[nodiscard]] std::uint8_t release_place(MouseButton b) const { return release_places_[index(b)]; }
  [[nodiscard]] float wheel() const { return wheel_; }
  [[nodiscard]] Point screen_size() const { return screen_; }
  [[nodiscard]] float display_scale() const { return scale_; }
  [[nodiscard]] double time() const { return time_; }
  [[nodiscard]] float frame_time() const { return frame_time_; }
  [[nodiscard]] bool close_requested() const { return close_requested_; }
  [[nodiscard]] const std::vector<TypedEvent>& typed() const { return typed_; }
  // The keys pressed this frame, in the order they went down (at most
  // kMaxKeysPressedInOrder; a held arrow's automatic repeats are presses,
  // other keys' are not).
  [[nodiscard]] std::span<const Key> pressed_in_order() const { return {press_order_.data(), press_count_}; }

  // Takes every queued typing step (characters, Backspaces and key presses),
  // in the order they happened; the queue is empty afterwards.
  [[nodiscard]] std::vector<TypedEvent> take_typed();

 private:
  static std::size_t index(Key key) {
    return static_cast<std::size_t>(key) < kKeyCount ? static_cast<std::size_t>(key) : 0;
  }
  static std::size_t index(MouseButton b) { return static_cast<std::size_t>(b) % kMouseButtonCount; }
  // The left button changed where the pointer is.
  void note_left_edge(bool down);
  // How many key presses of the frame are listed so far.
  [[nodiscard]] std::uint8_t listed_presses() const { return static_cast<std::uint8_t>(press_count_); }

  std::bitset<kKeyCount> held_;
  std::bitset<kKeyCount> pressed_;
  std::bitset<kKeyCount> released_;
  std::bitset<kMouseButtonCount> buttons_held_;
  std::bitset<kMouseButtonCount> buttons_pressed_;
  std::bitset<kMouseButtonCount> buttons_released_;
  std::array<ButtonEdge, kMaxButtonEdges> left_edges_{};
  std::size_t left_edge_count_ = 0;
  std::array<std::uint8_t, kMouseButtonCount> press_places_{};
  std::array<std::uint8_t, kMouseButtonCount> release_places_{};
  Point pointer_;
  float wheel_ = 0.0f;
  Point screen_;
  float scale_ = 1.0f;
  double time_ = 0.0;
  float frame_time_ = 0.0f;
  bool close_requested_ = false;
  std::vector<TypedEvent> typed_;
  std::array<Key, kMaxKeysPressedInOrder> press_order_{};
  std::size_t press_count_ = 0;
};

}  // namespace ferrow::gfx
