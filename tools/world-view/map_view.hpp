#pragma once

// The map mode of ferrow-world-view: an ASCII map seen from a point, drawn through the
// map renderer the way the game screen layers it (ground, walls, debris, cracks, then
// the paving of covered cells).

#include <cstdint>
#include <string>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::tools {

// How far the viewer sees, in cells.
inline constexpr float kViewRadius = 16.0f;

struct MapViewOptions {
  float at_x = 0.0f;
  float at_y = 0.0f;
  float zoom = 1.0f;
  bool explored_all = true;
};

// Everything the map mode keeps from frame to frame.
struct MapView {
  MapData map;
  ExploredCells explored;
  std::vector<render::VisibleCell> visible;
  render::TileDamageCells damage;
  float viewer_height = 0.0f;
};

// Reads an ASCII map file (legend in ferrow/shared/ascii_map.hpp).
[[nodiscard]] Result<MapData> load_ascii_map(const std::string& path);

// The cells seen from the point (and the walls bounding them) at full light, the
// explored set, and the level under the viewer.
[[nodiscard]] MapView make_map_view(MapData map, const MapViewOptions& options);

// The camera of a viewport centred on the point.
[[nodiscard]] render::WorldCamera map_view_camera(const MapViewOptions& options, gfx::Point viewport);

// Draws one frame of the map mode.
void draw_map_view(gfx::Canvas& canvas, render::MapRenderer& renderer, const MapView& view,
                   const render::WorldCamera& camera, float frame_time);

}  // namespace ferrow::tools
