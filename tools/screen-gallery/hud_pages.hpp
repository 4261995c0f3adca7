#pragma once

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::tools {

// HUD widget sample pages, drawn over a dark world-like fill at the logical size
// `size`.

// The chat open on a direct channel, with lines of every channel, a folded notice
// and the cursor shown.
void draw_chat_page(gfx::Canvas& canvas, const gfx::Font& font, gfx::Point size);

}  // namespace ferrow::tools
