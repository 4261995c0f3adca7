#pragma once

#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::tools {

// The missions terminal over a dark background with the item icon sheet:
// "scrolled" (the default: every section, the list scrolled to its end),
// "ready" (a ready mission with its step rewards), "tracker" (the tracker
// with its tracked mission), and "reward-wrap" (a reward section near the
// lower right corner whose tiles wrap, the pointer on its last tile).
bool draw_missions_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture);

}  // namespace ferrow::tools
