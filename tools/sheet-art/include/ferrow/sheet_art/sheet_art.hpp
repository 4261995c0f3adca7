#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"

namespace ferrow::sheet_art {

// The seven sheets that are embedded as PNG (the painted sheet is made at start-up).
inline constexpr std::array<render::SheetSlot, 7> kEmbeddedSlots = {
    render::SheetSlot::Walls,     render::SheetSlot::Floors, render::SheetSlot::Overlays,
    render::SheetSlot::Characters, render::SheetSlot::Particles, render::SheetSlot::Props,
    render::SheetSlot::Markers};

// The file name of an embedded sheet ("walls.png", ...); empty for the painted sheet.
[[nodiscard]] std::string_view sheet_file_name(render::SheetSlot slot);

// The stand-in art of one embedded sheet as RGBA8 bytes at the sheet's size; the same
// bytes on every call. Empty for the painted sheet.
[[nodiscard]] std::vector<std::uint8_t> paint_sheet(render::SheetSlot slot);

// The same art as an image.
[[nodiscard]] gfx::Image paint_sheet_image(render::SheetSlot slot);

}  // namespace ferrow::sheet_art
