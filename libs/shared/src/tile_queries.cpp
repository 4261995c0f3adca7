#include "ferrow/shared/tile_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ferrow/shared/saturating.hpp"

namespace ferrow {
namespace {

// Walls that join any other member of the family.
constexpr VolumeSet kWallFamily{1, 17, 18, 19, 21};
// Walls that join only their own kind.
constexpr VolumeSet kSelfJoiningKinds{2, 3, 5, 6, 23, 24, 25};

// Slack added to r² so that a circle just touching a corner counts as a hit.
constexpr float kTouchSlack = 0.001f;

enum class Side { North, East, South, West };
constexpr Side kSides[] = {Side::North, Side::East, Side::South, Side::West};
constexpr std::uint8_t kSideBits[] = {kNorthBit, kEastBit, kSouthBit, kWestBit};

struct Cell {
  std::uint64_t x;
  std::uint64_t y;
};

// The neighbour of (x, y) on a side when it lies on the grid. Rows above 0 and
// columns left of 0 do not exist; neither does anything past the far edges.
std::optional<Cell> neighbour(const TileGrid& grid, std::uint64_t x, std::uint64_t y, Side side) {
  Cell n{x, y};
  switch (side) {
    case Side::North:
      if (y == 0) return std::nullopt;
      n.y = y - 1;
      break;
    case Side::South:
      if (y == std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
      n.y = y + 1;
      break;
    case Side::West:
      if (x == 0) return std::nullopt;
      n.x = x - 1;
      break;
    case Side::East:
      if (x == std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
      n.x = x + 1;
      break;
  }
  if (!grid.contains(n.x, n.y)) return std::nullopt;
  return n;
}

bool joins(VolumeType own, VolumeType other) {
  if (kWallFamily.contains(own)) return kWallFamily.contains(other);
  if (kSelfJoiningKinds.contains(own)) return other == own;
  return false;
}

}  // namespace

JoinFlags wall_join_mask(const MapData& map, std::uint64_t x, std::uint64_t y) {
  const TileGrid grid(map);
  if (!grid.contains(x, y)) return {};
  const VolumeType own = grid.at(x, y).kind;
  bool flags[4] = {};
  for (int i = 0; i < 4; ++i) {
    const auto n = neighbour(grid, x, y, kSides[i]);
    flags[i] = n.has_value() && joins(own, grid.at(n->x, n->y).kind);
  }
  return JoinFlags{flags[0], flags[1], flags[2], flags[3]};
}

std::uint8_t same_kind_neighbor_mask(const MapData& map, std::uint64_t x, std::uint64_t y) {
  const TileGrid grid(map);
  if (!grid.contains(x, y)) return 0;
  const FloorKind own = grid.at(x, y).floor;
  std::uint8_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    const auto n = neighbour(grid, x, y, kSides[i]);
    if (n && grid.at(n->x, n->y).floor == own) mask |= kSideBits[i];
  }
  return mask;
}

HeightStepMasks height_step_masks(const MapData& map, std::uint64_t x, std::uint64_t y) {
  const TileGrid grid(map);
  const int own = grid.contains(x, y) ? grid.at(x, y).level : 0;
  int d[4] = {};
  for (int i = 0; i < 4; ++i) {
    const Side side = kSides[i];
    if ((side == Side::North && y == 0) || (side == Side::West && x == 0)) continue;  // counts as level
    const auto n = neighbour(grid, x, y, side);
    const int level = n ? grid.at(n->x, n->y).level : 0;
    d[i] = level - own;
  }
  HeightStepMasks m;
  for (int i = 0; i < 4; ++i) {
    const auto bit = kSideBits[i];
    if (d[i] == 1) m.step_up |= bit;
    if (d[i] >= 2) m.cliff_up |= bit;
    if (d[i] < 0) m.lower |= bit;
    if (d[i] <= -2) m.cliff_down |= bit;
  }
  // Corner k lies between side k and side k + 1 (north-east, south-east, ...).
  for (int k = 0; k < 4; ++k) {
    const int a = d[k];
    const int b = d[(k + 1) % 4];
    const auto bit = static_cast<std::uint8_t>(1u << k);
    if (a > 0 && b > 0) m.higher_corners |= bit;
    if (a < 0 && b < 0) m.lower_corners |= bit;
  }
  return m;
}

bool circle_hits_walls(const MapData& map, float cx, float cy, float radius) {
  // The cell box of the circle, in the server's 32-bit cell coordinates.
  const std::int64_t x0 = saturating_cast<std::int32_t>(std::floor(cx - radius));
  const std::int64_t x1 = saturating_cast<std::int32_t>(std::floor(cx + radius));
  const std::int64_t y0 = saturating_cast<std::int32_t>(std::floor(cy - radius));
  const std::int64_t y1 = saturating_cast<std::int32_t>(std::floor(cy + radius));
  if (y0 > y1 || x0 > x1) return false;

  // Off the map is solid: a box that reaches past any edge hits, whichever of
  // its cells would be looked at first.
  const TileGrid grid(map);
  if (!grid.contains_signed(x0, y0) || !grid.contains_signed(x1, y1)) return true;

  const float r2 = radius * radius + kTouchSlack;
  for (std::int64_t y = y0; y <= y1; ++y) {
    for (std::int64_t x = x0; x <= x1; ++x) {
      const Tile& tile = grid.at_signed(x, y);
      if (walkable(tile)) continue;
      const float left = static_cast<float>(x);
      const float top = static_cast<float>(y);
      const float px = std::clamp(cx, left, left + 1.0f);
      const float py = std::clamp(cy, top, top + 1.0f);
      const float dx = cx - px;
      const float dy = cy - py;
      if (dx * dx + dy * dy <= r2) return true;
    }
  }
  return false;
}

}  // namespace ferrow
