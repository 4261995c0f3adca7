#pragma once

#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::tools {

// The inventory overlay over a dark background, driven through a few
// scripted frames: the fixtures of inventory_fixture ("toggle", the default,
// "storage", "loot", "loading", "loot-3-pages", "storage-3-pages",
// "full-backpack", "hostile-grid", "backpack") and "drag-over-slot" (the Viper carried
// over the primary weapon slot).
bool draw_inventory_screen_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture);

}  // namespace ferrow::tools
