#pragma once

// The directions round the viewer, cut into narrow bins, with what a ray in
// each bin certainly meets: how near the nearest cell that may cost a ray
// lies, and which walls every ray of the bin certainly crosses. Set up once a
// frame from the window's closed cells, it settles many tiles with a look at a
// few bins instead of a walk: a tile whose centre ray meets no closed cell
// before it, and a tile every ray of which crosses a wall first.
//
// Cells are grown (for the nearest closed cell) or shrunk (for walls) by more
// than a walk's rounding can move it off its segment, so what the fan says
// holds for the walk's own cells.
#include <array>
#include <cstdint>

namespace ferrow::game {

class SightFan {
 public:
  // Bins per turn; each quarter turn (by the sign of each axis) holds a
  // quarter of them.
  static constexpr int kBins = 256;
  // Walls are kept by the tile levels they hide: a wall added for n levels
  // hides tiles of levels `kLowestLevel` .. `kLowestLevel` + n - 1.
  static constexpr int kLevels = 5;
  static constexpr int kLowestLevel = -2;

  // Empties the fan for a viewer at (vx, vy).
  void start(double vx, double vy);
  // A cell (kx, ky) a ray may pay more than open ground at. Not the viewer's cell.
  void add_closed(std::int64_t kx, std::int64_t ky);
  // Cells x0..x1 by y0..y1 (inclusive), each of which uses up the whole budget
  // of any ray to a tile of the lowest `levels` levels that the walk takes
  // into it. Not holding the viewer's cell.
  void add_wall(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int levels);

  // What the bin of the ray to the centre of tile (col, row) tells.
  struct Look {
    bool clear = false;   // the ray meets no closed cell before the tile (its own cell counts if closed)
    bool walled = false;  // the ray crosses a wall before the tile
  };
  // `level` is the tile's level.
  [[nodiscard]] Look look(std::int64_t col, std::int64_t row, int level) const;
  // Whether every ray to a point of tile (col, row), of level `level`,
  // crosses a wall before it reaches the tile.
  [[nodiscard]] bool shadowed(std::int64_t col, std::int64_t row, int level) const;

 private:
  // Whether the rays of bin `index` cross a wall of class `k` before tile (col, row).
  [[nodiscard]] bool walled(int k, int index, std::int64_t col, std::int64_t row) const;

  double vx_ = 0.0;
  double vy_ = 0.0;
  bool any_wall_ = false;
  // Per bin: the squared distance to the nearest closed cell a ray of the bin
  // may touch.
  std::array<double, kBins> nearest_{};
  // Per bin, over the walls every ray of the bin crosses: the least of each
  // wall's farthest column (row) along the bin's direction, as a signed
  // coordinate that grows along a ray of the bin.
  std::array<std::array<std::int32_t, kBins>, kLevels> wall_x_{};
  std::array<std::array<std::int32_t, kBins>, kLevels> wall_y_{};
};

}  // namespace ferrow::game
