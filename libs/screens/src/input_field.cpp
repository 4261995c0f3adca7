/*
 * Draws a labelled one-line text field with a blinking-style caret from values the caller passes
 * in; nothing is kept between calls, and input_box_rect gives the box's place to the drawing and
 * to other code.
 */
#include "ferrow/screens/input_field.hpp"

#include <cstdint>
#include <string>

namespace ferrow::screens {
namespace {

constexpr gfx::Color kLabelColour{0.784f, 0.784f, 0.831f, 1.0f};
constexpr gfx::Color kFieldFocusedFill{0.157f, 0.157f, 0.251f, 1.0f};
constexpr gfx::Color kFieldFocusedOutline{0.235f, 0.353f, 0.627f, 1.0f};
constexpr gfx::Color kFieldIdleFill{0.102f, 0.102f, 0.180f, 1.0f};
constexpr gfx::Color kFieldIdleOutline{0.165f, 0.165f, 0.227f, 1.0f};
constexpr std::uint16_t kFieldLabelSize = 14;
constexpr std::uint16_t kValueSize = 16;
constexpr float kValueInset = 10.0f;
constexpr float kValueBaseline = 43.0f;
constexpr float kOutlineWidth = 1.0f;

}  // namespace

// y is the label's place, not the box's top, which lies kInputBoxOffset lower.
gfx::Rect input_box_rect(float x, float y, float width) {
  return {x, y + kInputBoxOffset, width, kInputBoxHeight};
}

void draw_input_field(gfx::Canvas& canvas, const gfx::Font& font, std::string_view label,
                      std::string_view value, float x, float y, float width, bool focused,
                      bool caret_visible) {
  canvas.draw_text(label, {x, y}, font, kFieldLabelSize, kLabelColour);
  const gfx::Rect box = input_box_rect(x, y, width);
  canvas.draw_rect(box, focused ? kFieldFocusedFill : kFieldIdleFill);
  canvas.draw_rect_outline(box, kOutlineWidth, focused ? kFieldFocusedOutline : kFieldIdleOutline);
  // Both offsets count from the field's own corner: a field at (100, 200) has its value at (110,
  // 243).
  const gfx::Point at{x + kValueInset, y + kValueBaseline};
  // The caret is a bar appended to a copy of the value, so it stands at the end of the text, and
  // the value itself stays unchanged.
  if (focused && caret_visible) {
    std::string shown;
    shown.reserve(value.size() + 1);
    shown.append(value).push_back('|');
    canvas.draw_text(shown, at, font, kValueSize, gfx::kWhite);
  } else {
    canvas.draw_text(value, at, font, kValueSize, gfx::kWhite);
  }
}

}  // namespace ferrow::screens
