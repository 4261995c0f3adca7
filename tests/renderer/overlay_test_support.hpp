#pragma once

// Small worlds for the overlay tests: an open map of 40 x 40 tiles with one light
// level everywhere, and a 1280 x 720 camera centred on tile (10, 10), so that world
// point (x, y) projects to (640 + 64 (x - 10) k, 360 + 64 (y - 10) k).

#include <cstdint>
#include <vector>

#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::render::testing {

inline constexpr std::uint64_t kMapSide = 40;

inline WorldCamera overlay_camera(float zoom = 1.0f) {
  WorldCamera camera;
  camera.focus_x = 10.0f;
  camera.focus_y = 10.0f;
  camera.viewport_w = 1280.0f;
  camera.viewport_h = 720.0f;
  camera.zoom = zoom;
  return camera;
}

inline MapData open_map() {
  MapData map;
  map.width = kMapSide;
  map.height = kMapSide;
  map.tiles.resize(kMapSide * kMapSide);
  return map;
}

inline Tile& tile_at(MapData& map, std::uint64_t x, std::uint64_t y) {
  return map.tiles[x + y * map.width];
}

// Light `level` on every tile, without fog of war (the light field keeps a view of
// `values`, which must outlive it).
inline LightField even_light(std::vector<float>& values, float level) {
  values.assign(kMapSide * kMapSide, level);
  LightField field;
  field.static_light = values;
  field.static_width = kMapSide;
  return field;
}

// Light `level` under fog of war: only the cells the test adds to `visible_cells` show.
inline LightField fogged_light(std::vector<float>& values, float level) {
  values.assign(kMapSide * kMapSide, level);
  LightField field;
  field.static_light = values;
  field.static_width = kMapSide;
  field.fog_of_war = true;
  return field;
}

inline bool near(float a, float b, float tolerance = 1e-4f) {
  return a - b <= tolerance && b - a <= tolerance;
}

inline bool near(gfx::Color a, gfx::Color b, float tolerance = 1e-4f) {
  return near(a.r, b.r, tolerance) && near(a.g, b.g, tolerance) && near(a.b, b.b, tolerance) &&
         near(a.a, b.a, tolerance);
}

}  // namespace ferrow::render::testing
