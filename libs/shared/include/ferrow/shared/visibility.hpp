#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/tile_coord.hpp"
#include "ferrow/shared/vec2.hpp"

namespace ferrow {

// Per-cell overrides of the see-through test: true lets a ray pass (an open
// door), false stops it, whatever the tile's kind.
using TileOverrides = std::unordered_map<TileCoord, bool, TileCoordHash>;

// The cells a point sees, each once, in row-major order.
using VisibleTiles = std::vector<TileCoord>;

// The tiles visible from `origin` within `radius`: a cell is visible when it is
// see-through itself and a grid ray from the origin's cell reaches it through
// see-through cells. `overrides` may be null.
[[nodiscard]] VisibleTiles compute_visible_tiles(const MapData& map, const TileOverrides* overrides,
                                                 Vec2 origin, float radius);

// Whether the grid ray passes a tile: everything but the solid walls and a
// door whose flag's lowest bit is clear.
[[nodiscard]] bool see_through(const Tile& tile);

// What a tile puts in the way of the height-aware vision ray.
struct VisionObstacle {
  float height = 0.0f;   // obstacle top above the tile's level
  float opacity = 0.0f;  // at most 1; 1 blocks sight completely

  friend constexpr bool operator==(const VisionObstacle&, const VisionObstacle&) = default;
};

// The obstacle of a tile, with `extra_opacity` (fog, smoke, ...) added. Tiles
// without an obstacle of their own get one of height 2 only when extra
// opacity is positive.
[[nodiscard]] std::optional<VisionObstacle> tile_vision_params(float extra_opacity, const Tile& tile);

// A viewer's cone of sight.
struct VisionCone {
  float near_radius = 0.0f;  // seen all round inside this distance
  float near_fade = 0.0f;    // width of the fade at the near circle's rim
  float outer_cos = 0.0f;    // cosine at which the cone ends
  float inner_cos = 0.0f;    // cosine inside which the cone is full
  float range = 0.0f;        // nothing is seen beyond
  float range_fade_start = 0.0f;
};

// How well a viewer at `viewer` facing `facing` (a unit vector) sees `point`,
// `distance` away: 1 fully, 0 not at all.
[[nodiscard]] float vision_cone_falloff(const VisionCone& cone, Vec2 point, Vec2 viewer, Vec2 facing,
                                        float distance);

}  // namespace ferrow
