#pragma once

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "ferrow/game/game_screen/world_draw_commands.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

// A small lit world for the world draw passes: a 1280 x 720 camera at zoom 1
// on (10, 10), so world (10, 10) is screen (640, 360) and a tile is 64 pixels,
// and fog of war with the cells of a square visible at one level.
namespace ferrow::game::testing {

inline render::WorldCamera camera_on(float x, float y, float zoom = 1.0f) {
  render::WorldCamera camera;
  camera.focus_x = x;
  camera.focus_y = y;
  camera.viewport_w = 1280.0f;
  camera.viewport_h = 720.0f;
  camera.zoom = zoom;
  return camera;
}

// Cells x0..x1, y0..y1 (inclusive) visible at `level`.
inline void light_cells(LightField& field, std::uint64_t x0, std::uint64_t x1, std::uint64_t y0, std::uint64_t y1,
                        float level) {
  field.fog_of_war = true;
  for (std::uint64_t y = y0; y <= y1; ++y) {
    for (std::uint64_t x = x0; x <= x1; ++x) field.visible_cells[TileCoord{x, y}] = level;
  }
}

template <class T>
std::vector<std::pair<const DrawItem*, const T*>> items_of(const std::vector<DrawItem>& list) {
  std::vector<std::pair<const DrawItem*, const T*>> out;
  for (const DrawItem& item : list) {
    if (const T* command = std::get_if<T>(&item.command)) out.emplace_back(&item, command);
  }
  return out;
}

template <class T>
void set_list(proto::SharedList<T>& list, std::vector<T> items) {
  list = proto::SharedList<T>(std::move(items));
}

}  // namespace ferrow::game::testing
