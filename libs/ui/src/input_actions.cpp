#include "ferrow/ui/input_actions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace ferrow::ui {
namespace {

using K = InputActionKind;

// A key that makes an action, the snapshot flag that says it went down, and
// its action. In the fixed order used for presses past the listed ones.
struct KeyTrigger {
  gfx::Key key;
  bool gfx::InputSnapshot::* flag;
  InputActionKind kind;
  std::uint8_t code;
};

using TriggerSnapshot = gfx::InputSnapshot;
constexpr std::array kKeyTriggers = {
    KeyTrigger{gfx::Key::R, &TriggerSnapshot::key_r, K::KeyR, 0},
    KeyTrigger{gfx::Key::T, &TriggerSnapshot::key_t, K::KeyT, 0},
    KeyTrigger{gfx::Key::B, &TriggerSnapshot::key_b, K::KeyB, 0},
    KeyTrigger{gfx::Key::E, &TriggerSnapshot::key_e, K::KeyE, 0},
    KeyTrigger{gfx::Key::Space, &TriggerSnapshot::space_pressed, K::KeySpace, 0},
    KeyTrigger{gfx::Key::I, &TriggerSnapshot::key_i, K::KeyI, 0},
    KeyTrigger{gfx::Key::Tab, &TriggerSnapshot::tab, K::KeyTab, 0},
    KeyTrigger{gfx::Key::Num1, &TriggerSnapshot::digit_1, K::WeaponKey, 0},
    KeyTrigger{gfx::Key::Num2, &TriggerSnapshot::digit_2, K::WeaponKey, 1},
    KeyTrigger{gfx::Key::H, &TriggerSnapshot::key_h, K::KeyH, 0},
    KeyTrigger{gfx::Key::P, &TriggerSnapshot::key_p, K::KeyP, 0},
    // Digits 3 to 8 are the slot keys 0 to 5.
    KeyTrigger{gfx::Key::Num3, &TriggerSnapshot::digit_3, K::SlotKey, 0},
    KeyTrigger{gfx::Key::Num4, &TriggerSnapshot::digit_4, K::SlotKey, 1},
    KeyTrigger{gfx::Key::Num5, &TriggerSnapshot::digit_5, K::SlotKey, 2},
    KeyTrigger{gfx::Key::Num6, &TriggerSnapshot::digit_6, K::SlotKey, 3},
    KeyTrigger{gfx::Key::Num7, &TriggerSnapshot::digit_7, K::SlotKey, 4},
    KeyTrigger{gfx::Key::Num8, &TriggerSnapshot::digit_8, K::SlotKey, 5},
    KeyTrigger{gfx::Key::M, &TriggerSnapshot::key_m, K::KeyM, 0},
    KeyTrigger{gfx::Key::F12, &TriggerSnapshot::f12, K::FunctionKey, kFunctionKeyF12},
    KeyTrigger{gfx::Key::F11, &TriggerSnapshot::f11, K::FunctionKey, kFunctionKeyF11},
    KeyTrigger{gfx::Key::Return, &TriggerSnapshot::enter, K::KeyEnter, 0},
    KeyTrigger{gfx::Key::O, &TriggerSnapshot::key_o, K::KeyO, 0},
    KeyTrigger{gfx::Key::L, &TriggerSnapshot::key_l, K::KeyL, 0},
    KeyTrigger{gfx::Key::Up, &TriggerSnapshot::arrow_up, K::KeyUp, 0},
    KeyTrigger{gfx::Key::Down, &TriggerSnapshot::arrow_down, K::KeyDown, 0},
    KeyTrigger{gfx::Key::Left, &TriggerSnapshot::arrow_left, K::KeyLeft, 0},
    KeyTrigger{gfx::Key::Right, &TriggerSnapshot::arrow_right, K::KeyRight, 0},
    KeyTrigger{gfx::Key::Delete, &TriggerSnapshot::key_delete, K::KeyDelete, 0},
    KeyTrigger{gfx::Key::Num9, &TriggerSnapshot::digit_9, K::KeyNine, 0},
    KeyTrigger{gfx::Key::Escape, &TriggerSnapshot::escape, K::KeyEscape, 0},
};

const KeyTrigger* trigger_of(gfx::Key key) {
  const auto found = std::ranges::find(kKeyTriggers, key, &KeyTrigger::key);
  return found == kKeyTriggers.end() ? nullptr : &*found;
}

std::uint8_t middle_modifier(const gfx::InputSnapshot& in) {
  if (in.shift) return kMiddleShift;
  if (in.ctrl) return kMiddleControl;
  if (in.alt) return kMiddleAlt;
  return kMiddleNoModifier;
}

// The frame's button actions, in the order they happened.
class ButtonActions {
 public:
  // Left, right and middle: at most two of each of the first two, one of the third.
  static constexpr std::size_t kCapacity = 5;

  // One button's press and release this frame. Both at one place: a press
  // and release in one frame went down first (a tap), unless the button
  // ends the frame held; then its release ended the earlier hold.
  void add_button(bool pressed, bool released, bool down, std::uint8_t press_place,
                  std::uint8_t release_place, K press, K release) {
    const bool release_first =
        pressed && released && (release_place < press_place || (release_place == press_place && down));
    if (release_first) add(release, 0, release_place);
    if (pressed) add(press, 0, press_place);
    if (released && !release_first) add(release, 0, release_place);
  }
  // Kept in the order of their places; of one place, in the order added.
  void add(K kind, std::uint8_t code, std::uint8_t place) {
    if (count_ == items_.size()) return;
    std::size_t at = count_++;
    for (; at > 0 && items_[at - 1].place > place; --at) items_[at] = items_[at - 1];
    items_[at] = InputAction{kind, code, {}, gfx::kUnlistedPress, place};
  }
  // Appends the actions at places up to `place` that are not out yet.
  void append_through(InputActionList& out, std::size_t place) {
    for (; next_ < count_ && items_[next_].place <= place; ++next_) out.push_back(items_[next_]);
  }
  void append_rest(InputActionList& out) {
    for (; next_ < count_; ++next_) out.push_back(items_[next_]);
  }

 private:
  std::array<InputAction, kCapacity> items_{};
  std::size_t count_ = 0;
  std::size_t next_ = 0;
};

}  // namespace

void InputActionList::push_back(const InputAction& action) {
  if (size_ < items_.size()) items_[size_++] = action;
}

void InputActionList::push_front(const InputAction& action) {
  const std::size_t kept = std::min(size_, items_.size() - 1);
  std::copy_backward(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(kept),
                     items_.begin() + static_cast<std::ptrdiff_t>(kept) + 1);
  items_[0] = action;
  size_ = kept + 1;
}

InputActionList build_input_actions(const gfx::InputSnapshot& in) {
  InputActionList out;
  out.push_back(InputAction{K::Pointer, 0, {in.pointer_x, in.pointer_y}});
  // A NaN wheel fails the comparison and makes no action.
  if (std::fabs(in.wheel) > kWheelThreshold) out.push_back(InputAction{K::Wheel, 0, {in.wheel, 0.0f}});
  ButtonActions buttons;
  buttons.add_button(in.left_pressed, in.left_released, in.left_down, in.left_press_place,
                     in.left_release_place, K::LeftPress, K::LeftRelease);
  buttons.add_button(in.right_pressed, in.right_released, in.right_down, in.right_press_place,
                     in.right_release_place, K::RightPress, K::RightRelease);
  if (in.middle_pressed) buttons.add(K::MiddleClick, middle_modifier(in), in.middle_press_place);
  // The keys and buttons act in the order they went down, as an event queue
  // delivers them.
  const std::span<const gfx::Key> pressed = in.pressed_keys();
  for (std::size_t i = 0; i < pressed.size(); ++i) {
    buttons.append_through(out, i);
    if (const KeyTrigger* t = trigger_of(pressed[i])) {
      out.push_back(InputAction{t->kind, t->code, {}, static_cast<std::uint8_t>(i)});
    }
  }
  buttons.append_rest(out);
  for (const KeyTrigger& t : kKeyTriggers) {
    if (in.*t.flag && std::ranges::find(pressed, t.key) == pressed.end()) {
      out.push_back(InputAction{t.kind, t.code, {}});
    }
  }
  return out;
}

bool key_makes_action(gfx::Key key) {
  return trigger_of(key) != nullptr;
}

bool is_button_action(const InputAction& action) {
  switch (action.kind) {
    case K::LeftPress:
    case K::LeftRelease:
    case K::RightPress:
    case K::RightRelease:
    case K::MiddleClick: return true;
    default: return false;
  }
}

std::optional<ArrowStep> arrow_step(const InputAction& action) {
  switch (action.kind) {
    case K::KeyUp: return ArrowStep{0, -1};
    case K::KeyDown: return ArrowStep{0, 1};
    case K::KeyLeft: return ArrowStep{-1, 0};
    case K::KeyRight: return ArrowStep{1, 0};
    default: return std::nullopt;
  }
}

std::optional<std::size_t> digit_of(const InputAction& action) {
  constexpr std::size_t kWeaponKeys = 2;
  constexpr std::size_t kSlotKeys = 6;
  constexpr std::size_t kNine = 9;
  switch (action.kind) {
    case K::WeaponKey:
      if (action.code >= kWeaponKeys) return std::nullopt;
      return std::size_t{action.code} + 1;
    case K::SlotKey:
      if (action.code >= kSlotKeys) return std::nullopt;
      return std::size_t{action.code} + kWeaponKeys + 1;
    case K::KeyNine: return kNine;
    default: return std::nullopt;
  }
}

}  // namespace ferrow::ui
