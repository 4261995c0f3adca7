#include "ferrow/ui/input_actions.hpp"

#include <algorithm>
#include <cmath>

namespace ferrow::ui {
namespace {

void append_if(InputActionList& out, bool trigger, InputActionKind kind, std::uint8_t code = 0) {
  if (trigger) out.push_back(InputAction{kind, code, {}});
}

std::uint8_t middle_modifier(const gfx::InputSnapshot& in) {
  if (in.shift) return kMiddleShift;
  if (in.ctrl) return kMiddleControl;
  if (in.alt) return kMiddleAlt;
  return kMiddleNoModifier;
}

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
  using K = InputActionKind;
  InputActionList out;
  out.push_back(InputAction{K::Pointer, 0, {in.pointer_x, in.pointer_y}});
  append_if(out, in.left_pressed, K::LeftPress);
  append_if(out, in.left_released, K::LeftRelease);
  append_if(out, in.key_r, K::KeyR);
  append_if(out, in.key_t, K::KeyT);
  append_if(out, in.key_b, K::KeyB);
  append_if(out, in.right_pressed, K::RightPress);
  append_if(out, in.right_released, K::RightRelease);
  append_if(out, in.key_e, K::KeyE);
  append_if(out, in.space_pressed, K::KeySpace);
  append_if(out, in.key_i, K::KeyI);
  append_if(out, in.tab, K::KeyTab);
  append_if(out, in.digit_1, K::WeaponKey, 0);
  append_if(out, in.digit_2, K::WeaponKey, 1);
  append_if(out, in.key_h, K::KeyH);
  append_if(out, in.key_p, K::KeyP);
  // Digits 3 to 8 are the slot keys 0 to 5.
  const std::array<bool, 6> slot_digits = {in.digit_3, in.digit_4, in.digit_5,
                                           in.digit_6, in.digit_7, in.digit_8};
  for (std::size_t i = 0; i < slot_digits.size(); ++i) {
    append_if(out, slot_digits[i], K::SlotKey, static_cast<std::uint8_t>(i));
  }
  append_if(out, in.key_m, K::KeyM);
  // A NaN wheel fails the comparison and makes no action.
  if (std::fabs(in.wheel) > kWheelThreshold) out.push_back(InputAction{K::Wheel, 0, {in.wheel, 0.0f}});
  append_if(out, in.f12, K::FunctionKey, kFunctionKeyF12);
  append_if(out, in.f11, K::FunctionKey, kFunctionKeyF11);
  append_if(out, in.enter, K::KeyEnter);
  append_if(out, in.key_o, K::KeyO);
  append_if(out, in.key_l, K::KeyL);
  if (in.middle_pressed) out.push_back(InputAction{K::MiddleClick, middle_modifier(in), {}});
  append_if(out, in.escape, K::KeyEscape);
  return out;
}

}  // namespace ferrow::ui
