#pragma once

#include <cstdint>

#include "ferrow/renderer/icons/painter.hpp"

namespace ferrow::render::icons {

// The nine material pictures; kinds that share a style share an icon.
enum class MaterialIconStyle : std::uint8_t {
  Scrap = 0,
  Electronics = 1,
  Chemicals = 2,
  Plating = 3,
  Mechanical = 4,
  Fabric = 5,
  MedicalSupplies = 6,
  ChemicalInjectors = 7,
  PowerCell = 8,
};

// Paints a material picture, in the amber palette, into its 64x64 cell.
void paint_material_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                         MaterialIconStyle style);

}  // namespace ferrow::render::icons
