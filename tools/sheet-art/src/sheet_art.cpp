/*
 * Maps a sheet slot to its file name and to its painted pixels. Each call builds its own Raster,
 * the slot's paint function draws on it, and take() then moves the finished image out. Painted has
 * neither: it yields an empty name and a default-constructed image.
 */
#include "ferrow/sheet_art/sheet_art.hpp"

#include "raster.hpp"

namespace ferrow::sheet_art {

std::string_view sheet_file_name(render::SheetSlot slot) {
  switch (slot) {
    case render::SheetSlot::Walls: return "walls.png";
    case render::SheetSlot::Floors: return "floors.png";
    case render::SheetSlot::Overlays: return "overlays.png";
    case render::SheetSlot::Characters: return "characters.png";
    case render::SheetSlot::Particles: return "particles.png";
    case render::SheetSlot::Props: return "props.png";
    case render::SheetSlot::Markers: return "markers.png";
    case render::SheetSlot::Painted: break;
  }
  return {};
}

gfx::Image paint_sheet_image(render::SheetSlot slot) {
  // Returns before a Raster is built, so the Painted case in the switch below is not reached and
  // only completes the list.
  if (slot == render::SheetSlot::Painted) return {};
  Raster r(slot);
  switch (slot) {
    case render::SheetSlot::Walls: paint_walls(r); break;
    case render::SheetSlot::Floors: paint_floors(r); break;
    case render::SheetSlot::Overlays: paint_overlays(r); break;
    case render::SheetSlot::Characters: paint_characters(r); break;
    case render::SheetSlot::Particles: paint_particles(r); break;
    case render::SheetSlot::Props: paint_props(r); break;
    case render::SheetSlot::Markers: paint_markers(r); break;
    case render::SheetSlot::Painted: break;
  }
  return r.take();
}

std::vector<std::uint8_t> paint_sheet(render::SheetSlot slot) { return paint_sheet_image(slot).rgba; }

}  // namespace ferrow::sheet_art
