#include <array>

#include "ferrow/renderer/icons/salvage_icons.hpp"

#include "icons/salvage/salvage_palette.hpp"
#include "icons/salvage/shape_fill.hpp"

// A square bolt head: an outline square, the fill inset by 2 pixels on every side and a light strip
// over the fill's top two rows. A head of side 4 is a plain outline square.
namespace ferrow::render::icons {

void paint_bolt(PixelSpan pixels, std::uint64_t stride, std::uint64_t left, std::uint64_t top,
                std::uint64_t size) {
  const ShapeCoord x = left, y = top, s = size;
  const auto fills = std::to_array<ShapeFill>({
      {x, y, s, s, kSalvageOutline},
      {x + 2, y + 2, s - 4, s - 4, kSalvageOxide},
      {x + 2, y + 2, s - 4, 2, kSalvageOxideLight},
  });
  for (const ShapeFill& fill : fills) fill_shape_rect(pixels, stride, fill);
}

}  // namespace ferrow::render::icons
