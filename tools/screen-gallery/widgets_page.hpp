#pragma once

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::tools {

// The widget sample page: a panel with a title and its close glyph, the nine button
// styles (plain, hovered, selected, disabled, progress), a tab bar and both dialogs,
// drawn into `canvas` at the logical size `size`.
void draw_widgets_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size);

}  // namespace ferrow::tools
