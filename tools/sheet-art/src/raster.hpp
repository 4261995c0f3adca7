#pragma once

#include <cstdint>

#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"

namespace ferrow::sheet_art {

inline constexpr std::uint32_t kCell = 64;

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

inline constexpr Rgba8 grey8(std::uint8_t n, std::uint8_t a = 255) { return {n, n, n, a}; }
inline constexpr Rgba8 kOpaqueWhite{255, 255, 255, 255};

// A fixed integer hash of (slot, x, y): the only source of variation in the art.
[[nodiscard]] std::uint32_t cell_hash(render::SheetSlot slot, std::uint32_t x, std::uint32_t y);

// Drawing on one sheet image; writes outside the image are skipped.
class Raster {
 public:
  explicit Raster(render::SheetSlot slot);

  [[nodiscard]] gfx::Image take() { return std::move(image_); }
  [[nodiscard]] render::SheetSlot slot() const { return slot_; }
  [[nodiscard]] std::uint32_t hash(std::uint32_t x, std::uint32_t y) const { return cell_hash(slot_, x, y); }

  void put(std::int32_t x, std::int32_t y, Rgba8 c);
  void fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, Rgba8 c);
  // A filled disc; with `soft`, alpha falls off linearly to 0 at the rim.
  void disc(float cx, float cy, float radius, Rgba8 c, bool soft = false);
  // A ring between radii `inner` and `outer`.
  void ring(float cx, float cy, float inner, float outer, Rgba8 c);
  // A segment of `thickness` pixels.
  void line(float x0, float y0, float x1, float y1, float thickness, Rgba8 c);
  // Per-pixel grey noise between `low` and `high` over a rectangle.
  void noise(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint8_t low, std::uint8_t high);
  // Multiplies the colour of a pixel by `factor` (alpha kept).
  void darken(std::int32_t x, std::int32_t y, float factor);

 private:
  render::SheetSlot slot_;
  gfx::Image image_;
};

void paint_walls(Raster& r);
void paint_floors(Raster& r);
void paint_overlays(Raster& r);
void paint_props(Raster& r);
void paint_characters(Raster& r);
void paint_particles(Raster& r);
void paint_markers(Raster& r);

}  // namespace ferrow::sheet_art
