#pragma once

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::tools {

// The widget sample page, drawn into `canvas` at the logical size `size`: a panel
// with a title and its close glyph, a tab bar, the nine button styles (plain,
// hovered, selected, disabled, progress), a button row of labels wider than
// their buttons, a button column, a clipped list of 40 entries with its scroll
// bar, a note wrapped in a box and a key hint wrapped in the panel's bottom
// strip. Everything is placed at design offsets through the panel's scale.
void draw_widgets_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size);

}  // namespace ferrow::tools
