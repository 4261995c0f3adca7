/*
 * Turns embedded PNG data into one texture per sheet slot. load_sheet_textures walks the slots in
 * index order, fetches each slot's bytes, then has them decoded, measured and uploaded; the first
 * failure ends the load with an error instead of a half-filled set. The painted slot has no
 * embedded bytes and takes the texture the caller passes in.
 */
#include "ferrow/renderer/world/sheet_textures.hpp"

#include <fmt/format.h>

#include "ferrow/embedded/sheet_characters.hpp"
#include "ferrow/embedded/sheet_floors.hpp"
#include "ferrow/embedded/sheet_markers.hpp"
#include "ferrow/embedded/sheet_overlays.hpp"
#include "ferrow/embedded/sheet_particles.hpp"
#include "ferrow/embedded/sheet_props.hpp"
#include "ferrow/embedded/sheet_walls.hpp"
#include "ferrow/gfx/image.hpp"

namespace ferrow::render {

namespace {
constexpr const char* kLoadFailed = "Failed to load spritesheet";
}

// Painted, or a value outside the enum, gives an empty span, which is no PNG; load_sheet_textures
// therefore deals with that slot before it calls here.
std::span<const std::uint8_t> embedded_sheet_bytes(SheetSlot slot) {
  switch (slot) {
    case SheetSlot::Walls: return embedded::sheet_walls();
    case SheetSlot::Floors: return embedded::sheet_floors();
    case SheetSlot::Overlays: return embedded::sheet_overlays();
    case SheetSlot::Characters: return embedded::sheet_characters();
    case SheetSlot::Particles: return embedded::sheet_particles();
    case SheetSlot::Props: return embedded::sheet_props();
    case SheetSlot::Markers: return embedded::sheet_markers();
    case SheetSlot::Painted: break;
  }
  return {};
}

// Sprite cells are addressed by fixed pixel offsets, so an image of another size is refused before
// upload; otherwise cells would be cut from the wrong place.
Result<gfx::Texture> load_sheet_texture(gfx::Canvas& canvas, std::span<const std::uint8_t> bytes, SheetSlot slot) {
  FERROW_TRY_ASSIGN(const gfx::Image image, gfx::decode_png(bytes).context(kLoadFailed));
  const gfx::PixelSize expected = sheet_size(slot);
  if (image.width != expected.width || image.height != expected.height) {
    return fail(fmt::format("{}: the image is {}x{} pixels, its slot takes {}x{}", kLoadFailed, image.width,
                            image.height, expected.width, expected.height));
  }
  return canvas.create_texture(image.width, image.height, image.rgba).context(kLoadFailed);
}

Result<SheetTextures> load_sheet_textures(gfx::Canvas& canvas, const gfx::Texture& painted) {
  SheetTextures sheets;
  for (std::size_t i = 0; i < kSheetSlotCount; ++i) {
    const auto slot = static_cast<SheetSlot>(i);
    if (slot == SheetSlot::Painted) {
      sheets.textures[i] = painted;
      continue;
    }
    FERROW_TRY_ASSIGN(sheets.textures[i], load_sheet_texture(canvas, embedded_sheet_bytes(slot), slot));
  }
  return sheets;
}

}  // namespace ferrow::render
