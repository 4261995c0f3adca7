#pragma once

#include <cstdint>

#include "ferrow/renderer/icons/painter.hpp"

namespace ferrow::render::icons {

// What the lower part of the repair kit's case shows. Any value other than Armor paints the
// weapon picture.
enum class RepairKitStyle : std::uint8_t { Armor = 0, Weapon = 1 };

// Paints a repair kit into its 64x128 cell: the white case with its handle, then two plates
// (Armor) or a tool beside a can (Weapon).
void paint_repair_kit_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                           RepairKitStyle style);

}  // namespace ferrow::render::icons
