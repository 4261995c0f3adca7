#pragma once

#include <cstdint>

#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/icons/painter.hpp"

// The pictures the sheet builder paints for kinds without a painter family of their own.
namespace ferrow::render::icons {

// The gold keycard of the four keys (64x64 cell).
void paint_keycard_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y);

// The tall reddish-brown salvage piece of the one-by-three salvage kinds (64x192 cell).
void paint_tall_salvage_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x,
                             std::uint64_t cell_y);

// The fallback picture: every pixel of the w x h cell, a two-pixel border in the category's frame
// colour around its fill colour. A cell with no width or no height is left blank.
void paint_fallback_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                         std::uint32_t w, std::uint32_t h, IconCategory category);

// One of the three translucent wear overlays (64x64 cell); only its scratches, crack and dents
// are written.
void paint_wear_overlay(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                        WearOverlay overlay);

}  // namespace ferrow::render::icons
