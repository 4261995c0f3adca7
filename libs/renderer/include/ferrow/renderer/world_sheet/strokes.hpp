#pragma once

// Thin upright strokes drawn row by row from a foot point up to a tip point,
// inside a 64x96 area of the sheet: the stems of the water reeds and the leaf
// blades of the tall grass.

#include <cstdint>

#include "ferrow/renderer/world_sheet/canvas.hpp"

namespace ferrow::render::world_sheet {

inline constexpr std::uint32_t kStrokeAreaWidth = 64;
inline constexpr std::uint32_t kStrokeAreaHeight = 96;

// One stem. Columns are relative to the area's left edge, rows to its top.
struct StripParams {
  std::uint64_t bottom_x = 0;    // centre column of the foot
  std::uint64_t bottom_y = 0;    // foot row
  std::uint64_t top_y = 0;       // tip row
  std::uint64_t thickness = 0;   // stem width in pixels
  std::uint64_t node_every = 0;  // every node_every-th step above the foot is a node row; 0: none
  std::int32_t top_x = 0;        // centre column of the tip
};

// One leaf blade: full `width` up to 70 percent of its height, then narrowing
// to 2 pixels at the tip.
struct BladeParams {
  std::uint64_t bottom_x = 0;
  std::uint64_t bottom_y = 0;
  std::uint64_t top_y = 0;
  std::uint64_t width = 0;
  std::int32_t top_x = 0;
};

// Each paints one stroke into the 64x96 area whose top-left pixel is the
// canvas's origin, and nothing outside it. A stroke whose foot is not below
// its tip paints nothing; rows below the area are skipped.
void paint_sheet_strip(SheetCanvas area, const StripParams& stem);
void paint_tapered_blade(SheetCanvas area, const BladeParams& blade);

}  // namespace ferrow::render::world_sheet
