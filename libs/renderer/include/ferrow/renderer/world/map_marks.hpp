#pragma once

// Marks laid over map cells after the ground: scattered debris from a tile's tag and
// cracks from the tile damage the screen keeps. The draws are MapRenderer's
// (map_renderer.hpp); these are the records and choices they share.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/tile_coord.hpp"

namespace ferrow::render {

// Damage level (0 = none) per cell, the shape of the game screen's tile damage map.
using TileDamageCells = std::unordered_map<TileCoord, std::uint8_t, TileCoordHash>;

// A cell that shows a debris mark, with its lit level.
struct DebrisCell {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  float light = 0.0f;
  std::uint8_t debris = 0;
};

// The debris mark of a tag (608, 609, 610 for any other non-zero tag).
[[nodiscard]] SpriteId debris_sprite(std::uint8_t debris);
// The crack mark of a damage level (232, 233, 234 for any other non-zero level).
[[nodiscard]] SpriteId crack_sprite(std::uint8_t level);
// Whether a debris mark is mirrored left to right (its own hash of seed and cell).
[[nodiscard]] bool debris_mirrored(std::uint64_t seed, std::uint64_t x, std::uint64_t y);

// The filter step of the debris pass for one smoothed cell light: the cell when it is
// lit above 0.01, inside the map, tagged, and its square of side `tile_size` / d meets
// the viewport.
[[nodiscard]] std::optional<DebrisCell> project_debris_cell(TileCoord cell, float light, const MapData& map,
                                                            const WorldCamera& camera, float tile_size);

}  // namespace ferrow::render
