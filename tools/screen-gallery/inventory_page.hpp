#pragma once

#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"

namespace ferrow::tools {

// The inventory sample page: a backpack with items of every grade, turned and
// worn items and a required kind, an item being dragged with its drop preview,
// and the equipment and quick slots.
// Both pages have no fixtures: any other than the empty one gives false.
bool draw_inventory_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture);

// The tooltip sample page: a weapon's and an armour piece's item tooltips and a
// worn weapon's slot tooltip over a backpack.
bool draw_item_tooltips_page(gfx::Canvas& canvas, gfx::Point size, std::string_view fixture);

}  // namespace ferrow::tools
