#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/visibility.hpp"
#include "ferrow/shared/ascii_map.hpp"

namespace ferrow::game::vis_fixtures {

inline MapData ascii_map(std::string_view text) {
  auto map = parse_ascii_map_text(text);
  EXPECT_TRUE(map.ok());
  return map.ok() ? std::move(map).value() : MapData{};
}

// A query over the whole map: tile number i is tile (i mod width, i div width).
// All-round sight of range 20 and budget 1, lit fully by the static light.
inline VisibilityQuery whole_map_query(const MapData& map, Vec2 viewer, float budget = 1.0f) {
  VisibilityQuery q;
  q.window_width = map.width;
  q.window_height = map.height;
  q.tiles = TileView{TileGrid(map), nullptr, nullptr};
  q.viewer = viewer;
  q.facing = Vec2{1.0f, 0.0f};
  q.cone = VisionCone{5.0f, 1.0f, -1.0f, -1.0f, 20.0f, 15.0f};
  q.map_width = map.width;
  q.map_height = map.height;
  q.eye_height = 0.8f;
  q.view_radius = 20.0f;
  q.budget = budget;
  return q;
}

inline std::uint64_t tile_number(const VisibilityQuery& q, std::uint64_t x, std::uint64_t y) {
  return (y - q.y0) * q.window_width + (x - q.x0);
}

}  // namespace ferrow::game::vis_fixtures
