#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ferrow/renderer/world_sheet/canvas.hpp"

namespace ferrow::render::world_sheet {

// The painted prop and furniture sheet: 2048x1600 RGBA8 pixels (kSheetBytes
// bytes; see canvas.hpp for the layout). Painted once at start-up and kept for
// the whole run.
struct WorldSpriteSheet {
  std::vector<std::uint8_t> pixels;
};

// Allocates a zeroed sheet and paints every step of the painting order into it.
// The result is byte-identical on every run and every machine.
[[nodiscard]] WorldSpriteSheet paint_world_sprite_sheet();

}  // namespace ferrow::render::world_sheet
