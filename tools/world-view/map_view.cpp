/*
 * Turns a map file into a picture of what one viewpoint sees. The loader yields a parsed map or a
 * failure naming the path; the view builder takes that map over and works out once the visible
 * cells, the explored set and the viewer's height. The drawing function only reads that view, so
 * the same one can serve many frames while the camera changes.
 */
#include "map_view.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "ferrow/shared/ascii_map.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/shared/visibility.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::tools {
namespace {

constexpr float kFullLight = 1.0f;

// The cells within one step of a seen cell: walls are not see-through, so the faces
// of the walls around what the viewer sees are added this way.
std::vector<render::VisibleCell> with_bounding_cells(const MapData& map, const VisibleTiles& seen) {
  // One flag per cell, row by row, so a cell next to several seen cells is still returned once. On
  // a map 10 wide, seen cell (0, 2) marks indices 10, 11, 20, 21, 30 and 31; its neighbours at x =
  // -1 are dropped.
  std::vector<bool> lit(static_cast<std::size_t>(map.width * map.height), false);
  for (const TileCoord& c : seen) {
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      for (std::int64_t dx = -1; dx <= 1; ++dx) {
        // Signed arithmetic lets a step off the left or top edge come out as -1, which the range
        // test below rejects.
        const std::int64_t x = static_cast<std::int64_t>(c.x) + dx;
        const std::int64_t y = static_cast<std::int64_t>(c.y) + dy;
        if (x < 0 || y < 0 || static_cast<std::uint64_t>(x) >= map.width ||
            static_cast<std::uint64_t>(y) >= map.height) {
          continue;
        }
        lit[static_cast<std::size_t>(static_cast<std::uint64_t>(y) * map.width +
                                     static_cast<std::uint64_t>(x))] = true;
      }
    }
  }
  // Scanning the flags gives the cells in row order, whatever order the seen tiles came in.
  std::vector<render::VisibleCell> cells;
  for (std::uint64_t y = 0; y < map.height; ++y) {
    for (std::uint64_t x = 0; x < map.width; ++x) {
      if (lit[static_cast<std::size_t>(y * map.width + x)]) {
        cells.push_back({static_cast<std::int64_t>(x), static_cast<std::int64_t>(y), kFullLight});
      }
    }
  }
  return cells;
}

}  // namespace

Result<MapData> load_ascii_map(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(fmt::format("cannot read {}", path));
  std::ostringstream text;
  text << in.rdbuf();
  // An empty file arrives here as empty text, so the parser decides whether that is an error.
  return parse_ascii_map_text(text.str()).context(fmt::format("map {}", path));
}

MapView make_map_view(MapData map, const MapViewOptions& options) {
  MapView view;
  // The parameter is moved from here, so everything below has to read view.map.
  view.map = std::move(map);
  const VisibleTiles seen =
      compute_visible_tiles(view.map, nullptr, Vec2{options.at_x, options.at_y}, kViewRadius);
  view.visible = with_bounding_cells(view.map, seen);
  view.explored.reset(view.map.width, view.map.height);
  if (options.explored_all) view.explored.mark_all();
  const TileGrid grid(view.map);
  // Rounding down before the cast matters left of the origin: -0.5 becomes -1, off the map, where
  // a plain cast would give cell 0.
  const auto x = saturating_cast<std::int64_t>(std::floor(options.at_x));
  const auto y = saturating_cast<std::int64_t>(std::floor(options.at_y));
  // A viewpoint off the map gets height 0 instead of a grid lookup.
  view.viewer_height = grid.contains_signed(x, y) ? static_cast<float>(grid.at_signed(x, y).level) : 0.0f;
  return view;
}

render::WorldCamera map_view_camera(const MapViewOptions& options, gfx::Point viewport) {
  render::WorldCamera camera;
  camera.focus_x = options.at_x;
  camera.focus_y = options.at_y;
  camera.viewport_w = viewport.x;
  camera.viewport_h = viewport.y;
  camera.zoom = options.zoom;
  return camera;
}

void draw_map_view(gfx::Canvas& canvas, render::MapRenderer& renderer, const MapView& view,
                   const render::WorldCamera& camera, float frame_time) {
  canvas.clear(gfx::kBlack);
  const render::MapDrawResult& drawn = renderer.draw_map(canvas, frame_time, view.map, camera, view.explored,
                                                         view.visible, view.viewer_height, nullptr);
  for (const render::WallCell& wall : drawn.walls) {
    const auto placed = renderer.wall_placement(wall, camera);
    const render::SpriteEntry* entry = renderer.registry.get(wall.sprite);
    // A wall with no placement or no registered sprite is skipped, and the rest are still drawn.
    if (!placed || entry == nullptr) continue;
    gfx::TextureDraw options;
    options.source = gfx::Rect{static_cast<float>(entry->x), static_cast<float>(entry->y),
                               static_cast<float>(entry->w), static_cast<float>(entry->h)};
    options.tint = placed->color;
    // The target is a square of the placed size, whatever the sprite's own proportions.
    canvas.draw_texture(renderer.textures[entry->sheet],
                        {placed->corner.x, placed->corner.y, placed->size, placed->size}, options);
  }
  renderer.draw_tile_debris(canvas, view.map, camera);
  renderer.draw_tile_damage(canvas, view.map, camera, view.damage);
  renderer.draw_cover_cells(canvas, drawn.cover);
}

}  // namespace ferrow::tools
