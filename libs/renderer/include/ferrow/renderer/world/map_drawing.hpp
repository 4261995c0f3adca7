#pragma once

// The records and pure choices of the map draw: which sprite a cell shows, whether its
// picture is mirrored, how light depends on a cell's level, and how flat base squares
// merge into runs. The drawing itself is MapRenderer's (map_renderer.hpp).

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/tile_coord.hpp"

namespace ferrow::render {

// One cell the viewer sees now and its light; a cell may occur more than once.
struct VisibleCell {
  std::int64_t x = 0;
  std::int64_t y = 0;
  float light = 0.0f;
};

// A coloured glow laid over a visible cell.
struct GlowColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float strength = 0.0f;
};
using GlowMap = std::unordered_map<TileCoord, GlowColor, TileCoordHash>;

// A wall the map draw hands back for the caller to draw in its own order.
struct WallCell {
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  SpriteId sprite = 0;
  float light = 0.0f;
  bool below_is_wall = false;  // the cell south of it is in the map and a deferred wall
  bool covered = false;        // the cell is roofed
  bool tall = false;           // rough cover, drawn one row deeper
};

// A roofed cell below the viewer, paved over later by draw_cover_cells.
struct CoverCell {
  gfx::Color color;
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  float screen_x = 0.0f;
  float screen_y = 0.0f;
  float size = 0.0f;
};

// The flat colour under one cell.
struct BaseSquare {
  gfx::Color color;
  float screen_x = 0.0f;
  float screen_y = 0.0f;
  float size = 0.0f;
};

// Base squares of one colour merged along a row.
struct SquareRun {
  gfx::Color color;
  float screen_x = 0.0f;
  float screen_y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};

// Where and how a wall of the wall list is drawn.
struct WallPlacement {
  gfx::Color color;
  gfx::Point corner;  // the projected top-left corner of the cell
  float size = 0.0f;
};

// What the map draw hands back: the covered cells and the walls, in row order.
struct MapDrawResult {
  std::vector<CoverCell> cover;
  std::vector<WallCell> walls;
};

// Kinds the map draw leaves to the caller (walls, windows, tall cover).
[[nodiscard]] bool is_deferred_wall(VolumeType kind);
// Kinds that receive height-step shading (open ground, low cover, open doors).
[[nodiscard]] bool receives_height_steps(const Tile& tile);
// Kind 20 is never drawn.
[[nodiscard]] constexpr bool is_never_drawn(VolumeType kind) {
  return kind == VolumeType::WallG;
}

// How a cell's level scales its light: 0.70 at -2 up to 1.15 at +2 (1 off that range).
[[nodiscard]] float height_weight(std::int8_t level);

// The 64-bit hash that picks a floor variant (SplitMix64's finaliser over the cell).
[[nodiscard]] std::uint64_t map_cell_hash(std::uint64_t seed, std::uint64_t x, std::uint64_t y);
// Whether a floor picture of a random surface is mirrored left to right.
[[nodiscard]] bool map_cell_mirrored(std::uint64_t seed, const Tile& tile, std::uint64_t x, std::uint64_t y);

// The sprite of a floor kind's random (or fixed) surface for a chosen variant; none for
// other kinds and surfaces. The variant wraps over the surface's list.
[[nodiscard]] std::optional<SpriteId> map_object_sprite(const Tile& tile, std::uint8_t variant);
// The sprite a cell shows: auto-tiled walls, floor transition sets, hashed floor
// variants, doors by style and the lowest bit of their open flag. `tile` is the map's
// tile at (x, y).
[[nodiscard]] SpriteId map_cell_sprite(std::uint64_t seed, const MapData& map, const Tile& tile,
                                       std::uint64_t x, std::uint64_t y);

// Merges base squares (in row order) into runs of one colour; clears `runs` first.
void merge_square_runs(std::span<const BaseSquare> squares, std::vector<SquareRun>& runs);

// The cells of a frame, clamped to the map: rows y0..y1 and columns x0..x1 inclusive.
struct CellRange {
  std::uint64_t x0 = 0;
  std::uint64_t y0 = 0;
  std::uint64_t x1 = 0;
  std::uint64_t y1 = 0;
  bool empty = true;

  [[nodiscard]] std::uint64_t width() const { return empty ? 0 : x1 - x0 + 1; }
  [[nodiscard]] std::uint64_t height() const { return empty ? 0 : y1 - y0 + 1; }
  [[nodiscard]] std::uint64_t count() const { return width() * height(); }
  [[nodiscard]] bool contains(std::uint64_t x, std::uint64_t y) const {
    return !empty && x >= x0 && x <= x1 && y >= y0 && y <= y1;
  }
  // Index of a contained cell in row-major order over the range.
  [[nodiscard]] std::size_t index(std::uint64_t x, std::uint64_t y) const {
    return static_cast<std::size_t>((y - y0) * width() + (x - x0));
  }
};

// The cells a camera sees, clamped to a width x height map before anything loops over
// them; empty for an invalid camera or when the view lies off the map.
[[nodiscard]] CellRange map_cell_range(const WorldCamera& camera, std::uint64_t width, std::uint64_t height);

// Whether a cell square with its top-left corner at `corner` and side `size` meets the
// viewport (NaN fails).
[[nodiscard]] bool square_meets_viewport(const WorldCamera& camera, gfx::Point corner, float size);

}  // namespace ferrow::render
