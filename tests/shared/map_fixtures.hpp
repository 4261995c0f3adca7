#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/ascii_map.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::test {

// A map from ASCII layers; a fixture that does not parse fails the test.
inline MapData ascii_map(std::vector<std::string_view> kinds, std::vector<std::string_view> roofs = {},
                         std::vector<std::string_view> levels = {},
                         std::vector<std::string_view> floors = {}) {
  auto map = parse_ascii_map(
      AsciiMapLayers{std::move(kinds), std::move(roofs), std::move(levels), std::move(floors)});
  EXPECT_TRUE(map.ok()) << (map.ok() ? "" : map.error().message());
  return map.ok() ? std::move(map).value() : MapData{};
}

// An explored set on a 16 x 16 map holding `cells`.
inline ExploredCells explored_of(std::initializer_list<TileCoord> cells) {
  ExploredCells explored;
  explored.reset(16, 16);
  for (const TileCoord& c : cells) explored.insert(c.x, c.y);
  return explored;
}

}  // namespace ferrow::test
