#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/shared/vec2.hpp"

// The frame's key and button commands as the top screen receives them.
namespace ferrow::ui {

enum class InputActionKind : std::uint8_t {
  Move = 0,
  Pointer = 1,
  LeftPress = 2,
  LeftRelease = 3,
  KeyR = 4,
  KeyB = 5,
  KeyT = 6,
  RightPress = 7,
  RightRelease = 8,
  SlotKey = 9,
  WeaponKey = 10,
  KeyTab = 11,
  KeyE = 12,
  KeySpace = 13,
  KeyI = 14,
  KeyH = 15,
  KeyP = 16,
  FunctionKey = 17,
  KeyM = 18,
  Wheel = 19,
  KeyEscape = 20,
  KeyEnter = 21,
  KeyO = 22,
  KeyL = 23,
  MiddleClick = 24,
  // An arrow key pressed: one action per press, in the order typed among the
  // other keys, so two quick presses step a menu twice and an arrow typed
  // after Enter moves the highlight only after Enter acted.
  KeyUp = 25,
  KeyDown = 26,
  KeyLeft = 27,
  KeyRight = 28,
  // The Delete key and the digit 9, which the menus read as their other keys.
  KeyDelete = 29,
  KeyNine = 30,
};

// `code` is a small number for the kinds that carry one (slot, weapon,
// function key, middle-click modifier), 0 otherwise. `value` is the point or
// vector of Move and Pointer; the wheel movement is `value.x`. `press` is, for
// an action of a key, the key press's index among the frame's presses in the
// order typed (the `press` of its TypedEvent), so a screen can tell which of
// the frame's keys went into its text; kUnlistedPress for the others.
// `place` is, for an action of a mouse button, how many of the frame's listed
// key presses went down before it; 0 for the others.
struct InputAction {
  InputActionKind kind = InputActionKind::Pointer;
  std::uint8_t code = 0;
  Vec2 value;
  std::uint8_t press = gfx::kUnlistedPress;
  std::uint8_t place = 0;
  friend constexpr bool operator==(const InputAction&, const InputAction&) = default;
};

// Whether a press of `key` makes an action of its own (build_input_actions).
[[nodiscard]] bool key_makes_action(gfx::Key key);

// Whether the action is a press or release of a mouse button.
[[nodiscard]] bool is_button_action(const InputAction& action);

// The function-key codes.
inline constexpr std::uint8_t kFunctionKeyF12 = 6;
inline constexpr std::uint8_t kFunctionKeyF11 = 9;
// The middle-click modifier codes.
inline constexpr std::uint8_t kMiddleNoModifier = 0;
inline constexpr std::uint8_t kMiddleShift = 1;
inline constexpr std::uint8_t kMiddleAlt = 2;
inline constexpr std::uint8_t kMiddleControl = 3;
// A wheel movement makes an action only above this magnitude.
inline constexpr float kWheelThreshold = 0.1f;

// A frame's actions in a fixed-size list, so building and passing them never
// allocates. Room for every trigger of one frame plus the movement action.
class InputActionList {
 public:
  static constexpr std::size_t kCapacity = 64;

  // Appends; an action past the capacity is dropped (cannot happen with the
  // triggers of one frame).
  void push_back(const InputAction& action);
  // Puts the action in front of all others (the tick's movement action).
  void push_front(const InputAction& action);

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] const InputAction& operator[](std::size_t i) const { return items_[i]; }
  [[nodiscard]] const InputAction* begin() const { return items_.data(); }
  [[nodiscard]] const InputAction* end() const { return items_.data() + size_; }

 private:
  std::array<InputAction, kCapacity> items_{};
  std::size_t size_ = 0;
};

// The frame's actions without the movement action: the pointer, the wheel;
// then the presses in the order they happened, keys and buttons alike: each
// button's press and release (left, right, middle press) stands before the
// first key that went down after it, and a key pressed twice acts twice. A
// button's press and release at one place went down first (a tap), unless
// the button ends the frame held: then the release ended an earlier hold and
// comes first. Keys flagged as pressed but past the frame's listed presses
// follow in a fixed order: R, T, B; E, Space, I, Tab; digits 1 and 2; H, P;
// digits 3 to 8; M; F12, F11; Enter, O, L; the arrows up, down, left, right;
// Delete, digit 9; Escape.
// Pure.
[[nodiscard]] InputActionList build_input_actions(const gfx::InputSnapshot& input);

// The step an arrow key's action makes: x -1 left, +1 right; y -1 up, +1
// down. None for any other action.
struct ArrowStep {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const ArrowStep&, const ArrowStep&) = default;
};
[[nodiscard]] std::optional<ArrowStep> arrow_step(const InputAction& action);

// The number 1 to 9 of a digit key's action (the weapon keys are 1 and 2,
// the slot keys 3 to 8); none for any other action.
[[nodiscard]] std::optional<std::size_t> digit_of(const InputAction& action);

}  // namespace ferrow::ui
