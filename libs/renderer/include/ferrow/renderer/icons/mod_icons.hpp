#pragma once

#include <cstdint>

#include "ferrow/renderer/icons/painter.hpp"

namespace ferrow::render::icons {

// The picture on a mod's purple tile. The values do not follow the kind order.
enum class ModIconStyle : std::uint8_t {
  ArmorPlate = 0,
  CargoFrame = 1,
  NoiseDampener = 2,
  ExtendedMag = 3,
  ReflexSight = 4,
  Stabilizer = 5,
};

// Paints a mod icon into its 64x64 cell: the tile, then the style's picture.
void paint_mod_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                    ModIconStyle style);

}  // namespace ferrow::render::icons
