#pragma once

#include <cstdint>

#include "ferrow/shared/map_data.hpp"

namespace ferrow {

// Four-bit neighbour masks: bit 0 north (y - 1), bit 1 east (x + 1),
// bit 2 south (y + 1), bit 3 west (x - 1).
inline constexpr std::uint8_t kNorthBit = 1;
inline constexpr std::uint8_t kEastBit = 2;
inline constexpr std::uint8_t kSouthBit = 4;
inline constexpr std::uint8_t kWestBit = 8;

// Which neighbours a wall joins, for wall auto-tiling.
struct JoinFlags {
  bool north = false;
  bool east = false;
  bool south = false;
  bool west = false;

  // The flags as a four-bit neighbour mask.
  [[nodiscard]] constexpr std::uint8_t mask() const {
    return static_cast<std::uint8_t>((north ? kNorthBit : 0) | (east ? kEastBit : 0) |
                                     (south ? kSouthBit : 0) | (west ? kWestBit : 0));
  }
  friend constexpr bool operator==(const JoinFlags&, const JoinFlags&) = default;
};

// Level differences to the four neighbours. In the two corner masks bit 0 is
// north-east, bit 1 south-east, bit 2 south-west, bit 3 north-west.
struct HeightStepMasks {
  std::uint8_t step_up = 0;     // neighbour one level higher
  std::uint8_t cliff_up = 0;    // two or more higher
  std::uint8_t lower = 0;       // any lower
  std::uint8_t cliff_down = 0;  // two or more lower
  std::uint8_t lower_corners = 0;
  std::uint8_t higher_corners = 0;

  // The six masks in one word, mask k in bits 8k to 8k + 3.
  [[nodiscard]] constexpr std::uint64_t packed() const {
    return std::uint64_t{step_up} | std::uint64_t{cliff_up} << 8 | std::uint64_t{lower} << 16 |
           std::uint64_t{cliff_down} << 24 | std::uint64_t{lower_corners} << 32 |
           std::uint64_t{higher_corners} << 40;
  }
  friend constexpr bool operator==(const HeightStepMasks&, const HeightStepMasks&) = default;
};

// The neighbours a wall-like tile joins. Walls of the kinds 1, 17, 18, 19 and 21
// join one another; 2, 3, 5, 6, 23, 24 and 25 join only their own kind; nothing
// joins across the map's edge.
[[nodiscard]] JoinFlags wall_join_mask(const MapData& map, std::uint64_t x, std::uint64_t y);

// The neighbours whose floor equals this tile's floor; 0 off the grid.
[[nodiscard]] std::uint8_t same_kind_neighbor_mask(const MapData& map, std::uint64_t x, std::uint64_t y);

// Level steps to the neighbours. Off the grid counts as level 0, except that the
// north neighbour of row 0 and the west neighbour of column 0 count as level.
[[nodiscard]] HeightStepMasks height_step_masks(const MapData& map, std::uint64_t x, std::uint64_t y);

// Whether a circle overlaps a blocking tile or reaches off the map (solid).
// A negative radius hits nothing.
[[nodiscard]] bool circle_hits_walls(const MapData& map, float cx, float cy, float radius);

}  // namespace ferrow
