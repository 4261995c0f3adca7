/*
 * Clips a signed 128-bit rectangle to the unsigned 64-bit range before handing it to `fill_rect`.
 */
#include "icons/salvage/shape_fill.hpp"

#include <algorithm>
#include <limits>

namespace ferrow::render::icons {
namespace {

constexpr ShapeCoord kLargest = std::numeric_limits<std::uint64_t>::max();

}  // namespace

void fill_shape_rect(PixelSpan pixels, std::uint64_t stride, const ShapeFill& fill) {
  ShapeCoord x = fill.x, y = fill.y, w = fill.w, h = fill.h;
  // Shrinking the width keeps the right edge in place: x = -3, w = 10 becomes x = 0, w = 7.
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  // Tested after clipping, since a rectangle wholly off the canvas only then has no size left.
  if (w <= 0 || h <= 0 || x > kLargest || y > kLargest) return;
  fill_rect(pixels, stride, static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y),
            static_cast<std::uint64_t>(std::min(w, kLargest)),
            static_cast<std::uint64_t>(std::min(h, kLargest)), fill.colour);
}

}  // namespace ferrow::render::icons
