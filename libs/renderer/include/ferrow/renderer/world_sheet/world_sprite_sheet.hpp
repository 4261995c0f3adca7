#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/texture.hpp"
#include "ferrow/renderer/world_sheet/canvas.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::render::world_sheet {

// The painted prop and furniture sheet: 2048x1600 RGBA8 pixels (kSheetBytes
// bytes; see canvas.hpp for the layout) and the texture made from them. The
// main body paints it once at start-up and keeps it for the whole run.
struct WorldSpriteSheet {
  std::vector<std::uint8_t> pixels;
  // Empty until the first upload; then the one texture every map renderer shares.
  std::optional<gfx::Texture> texture;
};

// Allocates a zeroed sheet and paints every step of the painting order into it.
// The result is byte-identical on every run and every machine.
[[nodiscard]] WorldSpriteSheet paint_world_sprite_sheet();

// Makes the sheet's texture (2048x1600 RGBA8, rows top first, nearest-neighbour
// sampling) on the thread that owns `canvas`, stores it in `slot` and returns
// it. With the slot already filled it returns that texture and uploads
// nothing. The pixels stay the caller's. Fails, leaving the slot empty, when
// `pixels` is not one whole sheet or the drawing layer refuses the texture.
[[nodiscard]] Result<gfx::Texture> upload_world_sprite_sheet(gfx::Canvas& canvas,
                                                             std::optional<gfx::Texture>& slot,
                                                             std::span<const std::uint8_t> pixels);

}  // namespace ferrow::render::world_sheet
