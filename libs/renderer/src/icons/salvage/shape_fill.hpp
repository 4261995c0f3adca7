#pragma once

#include <cstdint>

#include "ferrow/renderer/icons/painter.hpp"

// A rectangle of a shape routine, whose position and size are formulas of the routine's arguments and
// may come out negative.
namespace ferrow::render::icons {

__extension__ using ShapeCoord = __int128;

struct ShapeFill {
  ShapeCoord x = 0;
  ShapeCoord y = 0;
  ShapeCoord w = 0;
  ShapeCoord h = 0;
  Rgba colour = 0;
};

// Fills the rectangle through `fill_rect`. A width or height of zero or less draws nothing; pixels left
// of column 0 or above row 0 lie outside the canvas and are skipped, as are rows and columns past the
// largest index.
void fill_shape_rect(PixelSpan pixels, std::uint64_t stride, const ShapeFill& fill);

}  // namespace ferrow::render::icons
