#pragma once

#include <cstdint>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/renderer/world/planet/buffer.hpp"
#include "ferrow/renderer/world/planet/debris.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"

// The animated space backdrop: stars, a far ring of debris, a planet whose terrain
// scrolls slowly, and a near ring of debris. Deterministic from one seed.
namespace ferrow::render::planet {

struct PlanetConfig {
  std::uint64_t seed = 1000;
  std::uint64_t strip_count = 400;
  std::uint64_t strip_length = 60;  // cells per strip
  float scroll_speed = -0.5f;       // strips per second, negated
  float cell_scale = 0.25f;         // a surface cell is cell_scale × 16 pixels
};

class PlanetRenderer {
 public:
  // A strip count or length of 0 counts as 1.
  [[nodiscard]] static PlanetRenderer create(const PlanetConfig& config);

  // Advances the surface and the rings by `dt` seconds; a non-finite dt is ignored.
  void update(float dt);
  // Clears the surface and draws the backdrop for a screen of width x height pixels.
  void draw(gfx::Canvas& canvas, float width, float height);

  [[nodiscard]] const TerrainBuffer& terrain() const { return terrain_; }
  [[nodiscard]] const std::vector<Star>& stars() const { return stars_; }
  [[nodiscard]] const DebrisRing& far_ring() const { return far_; }
  [[nodiscard]] const DebrisRing& near_ring() const { return near_; }

 private:
  PlanetRenderer(const PlanetConfig& config, TerrainBuffer terrain);

  void resize(float width, float height);
  void draw_ring(gfx::Canvas& canvas, const DebrisRing& ring) const;
  void draw_surface(gfx::Canvas& canvas, gfx::Point centre, float radius) const;

  PlanetConfig config_;
  TerrainBuffer terrain_;
  std::vector<Star> stars_;
  DebrisRing far_;
  DebrisRing near_;
  SpriteRegistry sprites_;
  gfx::Font font_;
  float last_width_ = 1280.0f;
  float last_height_ = 720.0f;
};

}  // namespace ferrow::render::planet
