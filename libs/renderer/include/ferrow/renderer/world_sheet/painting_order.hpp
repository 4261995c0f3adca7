#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "ferrow/renderer/world_sheet/canvas.hpp"
#include "ferrow/renderer/world_sheet/cells.hpp"

namespace ferrow::render::world_sheet {

// Paints one picture into the canvas whose origin is the picture's cell (for a
// strip, frame 0's cell; the painter steps over the frames itself).
using PicturePainter = void (*)(SheetCanvas cell);

struct PictureJob {
  SheetPicture picture;
  PicturePainter paint = nullptr;
};

// A run of pictures painted one after another. Steps write disjoint areas of
// the sheet: no step writes a pixel that another step writes.
struct PaintingStep {
  std::uint8_t number = 0;  // 1-based, in painting order
  std::span<const PictureJob> pictures;
};

inline constexpr std::size_t kPaintingStepCount = 67;

// Every step of the sheet, in the order they are painted.
[[nodiscard]] std::span<const PaintingStep> painting_order();

// Paints the pictures of one step, each at its own cell of `sheet` (a canvas
// whose origin is the sheet's top-left pixel).
void paint_step(SheetCanvas sheet, const PaintingStep& step);

}  // namespace ferrow::render::world_sheet
