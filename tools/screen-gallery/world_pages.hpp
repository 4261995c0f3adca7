#pragma once

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::tools {

// The space backdrop at the logical size `size`, advanced by 1/60 s per frame.
void draw_backdrop_page(gfx::Canvas& canvas, gfx::Point size);

// The minimap of a small fixture map: rooms with doors, a faint unexplored wall run,
// discovered and mission regions with names, extraction points in each state,
// objectives, the player, party arrows, pings, an event and the region banner.
void draw_minimap_page(gfx::Canvas& canvas, gfx::Point size);

}  // namespace ferrow::tools
