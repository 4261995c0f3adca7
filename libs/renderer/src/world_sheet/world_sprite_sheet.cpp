#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"

#include <fmt/format.h>

#include "ferrow/renderer/world_sheet/painting_order.hpp"

namespace ferrow::render::world_sheet {

WorldSpriteSheet paint_world_sprite_sheet() {
  WorldSpriteSheet sheet{std::vector<std::uint8_t>(kSheetBytes), std::nullopt};  // one zeroed allocation
  const SheetCanvas canvas(std::span<std::uint8_t, kSheetBytes>(sheet.pixels.data(), kSheetBytes));
  for (const PaintingStep& step : painting_order()) paint_step(canvas, step);
  return sheet;
}

Result<gfx::Texture> upload_world_sprite_sheet(gfx::Canvas& canvas, std::optional<gfx::Texture>& slot,
                                               std::span<const std::uint8_t> pixels) {
  if (slot) return *slot;
  if (pixels.size() != kSheetBytes) {
    return fail(
        fmt::format("Failed to upload world sprite sheet: {} bytes, not {}", pixels.size(), kSheetBytes));
  }
  // The drawing layer copies the texels into the texture and samples them
  // nearest-neighbour: the pictures are pixel art and neighbouring cells touch.
  FERROW_TRY_ASSIGN(gfx::Texture texture, canvas.create_texture(kSheetWidth, kSheetHeight, pixels)
                                              .context("Failed to upload world sprite sheet"));
  slot = texture;
  return texture;
}

}  // namespace ferrow::render::world_sheet
