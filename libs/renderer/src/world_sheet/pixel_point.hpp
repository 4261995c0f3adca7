#pragma once

// A pixel position inside a sheet cell, counted from the cell's top left.

#include <cstdint>

namespace ferrow::render::world_sheet {

struct Point {
  std::uint32_t x;
  std::uint32_t y;
};

}  // namespace ferrow::render::world_sheet
