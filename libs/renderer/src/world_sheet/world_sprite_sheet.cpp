#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"

#include "ferrow/renderer/world_sheet/painting_order.hpp"

namespace ferrow::render::world_sheet {

WorldSpriteSheet paint_world_sprite_sheet() {
  WorldSpriteSheet sheet{std::vector<std::uint8_t>(kSheetBytes)};  // one zeroed allocation
  const SheetCanvas canvas(std::span<std::uint8_t, kSheetBytes>(sheet.pixels.data(), kSheetBytes));
  for (const PaintingStep& step : painting_order()) paint_step(canvas, step);
  return sheet;
}

}  // namespace ferrow::render::world_sheet
