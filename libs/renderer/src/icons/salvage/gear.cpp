#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"
#include "icons/salvage/shape_fill.hpp"

// A gear: a square body with its four corners notched by 2x2 pixels, a face lit at the top and shaded
// at the bottom, a 4x4 tooth straddling the middle of each side (2 pixels out, 2 in) and a hub of a
// one-pixel ring around a 4x4 hole. Every size is linear in the half-size; nothing is halved.
namespace ferrow::render::icons {

void paint_gear(PixelSpan pixels, std::uint64_t stride, std::uint64_t cx, std::uint64_t cy, std::uint64_t r) {
  const ShapeCoord x = cx, y = cy, s = r;
  const auto fills = std::to_array<ShapeFill>({
      {x - s, y - s + 2, 2 * s, 2 * s - 4, kSalvageOutline},  // outline, wide part
      {x - s + 2, y - s, 2 * s - 4, 2 * s, kSalvageOutline},  // outline, tall part: the corners stay notched
      {x - s + 2, y - s + 2, 2 * s - 4, 2 * s - 4, kSalvageGearFace},  // face
      {x - s + 2, y - s + 2, 2 * s - 4, 2, kSalvageGearLight},         // top strip
      {x - s + 2, y + s - 4, 2 * s - 4, 2, kSalvageGearDark},          // bottom strip
      {x - 2, y - s - 2, 4, 4, kSalvageOutline},                       // top tooth
      {x - 2, y + s - 2, 4, 4, kSalvageOutline},                       // bottom tooth
      {x - s - 2, y - 2, 4, 4, kSalvageOutline},                       // left tooth
      {x + s - 2, y - 2, 4, 4, kSalvageOutline},                       // right tooth
      {x - 3, y - 3, 6, 6, kSalvageOutline},                           // hub ring
      {x - 2, y - 2, 4, 4, kSalvageGearDark},                          // hub hole
  });
  for (const ShapeFill& fill : fills) fill_shape_rect(pixels, stride, fill);
}

}  // namespace ferrow::render::icons
