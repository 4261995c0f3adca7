#pragma once

#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"

// The labelled entry box the account forms draw their text entries with.
namespace ferrow::screens {

// The label's baseline is at the field's y; the box starts this far below it.
inline constexpr float kInputBoxOffset = 20.0f;
inline constexpr float kInputBoxHeight = 35.0f;

// The box of a field drawn at (x, y) with width `width`: what a click focuses.
[[nodiscard]] gfx::Rect input_box_rect(float x, float y, float width);

// One labelled entry: the label at (x, y), the box below it (brighter while
// focused) and the shown value, followed by the caret "|" when the field is
// focused and the caret is in its visible phase. A password field passes its
// masked text as `value`. The value is not clipped to the box.
void draw_input_field(gfx::Canvas& canvas, const gfx::Font& font, std::string_view label,
                      std::string_view value, float x, float y, float width, bool focused,
                      bool caret_visible);

}  // namespace ferrow::screens
