#pragma once

#include <cstdint>

#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/icons/painter.hpp"

namespace ferrow::render::icons {

// The stand-in of a kind whose picture is not painted yet: the category's fallback picture with
// a cross of frame-coloured blocks over it, so that an unfinished icon is plain to see.
void paint_unfinished_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                           std::uint32_t w, std::uint32_t h, IconCategory category);

}  // namespace ferrow::render::icons
