#pragma once

#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/icons/painter.hpp"

// The six pictures shared by several kinds: four blueprint cards, encrypted location data and
// the map key.
namespace ferrow::render::icons {

// Paints generic icon `type` into its cell (64x128 for the blueprint cards, 64x64 otherwise).
void paint_generic_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                        GenericIcon type);

// The blueprint card shared by the four blueprint classes (64x128 cell), its panel filled with
// `panel` (a packed colour, painted opaque).
void paint_blueprint_card(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                          PackedRgb panel);

}  // namespace ferrow::render::icons
