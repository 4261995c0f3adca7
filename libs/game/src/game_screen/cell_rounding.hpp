#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "ferrow/shared/saturating.hpp"

// The cells a map coordinate lies in, rounded down or up and held to 32 bits.
namespace ferrow::game::cell_rounding {

inline std::int64_t floor_cell(float v) {
  return saturating_cast<std::int32_t>(std::floor(v));
}
inline std::int64_t ceil_cell(float v) {
  return saturating_cast<std::int32_t>(std::ceil(v));
}

// The tile index of a coordinate, or none when it is negative or not a number.
inline std::optional<std::uint64_t> tile_index(float v) {
  if (!(v >= 0.0f)) return std::nullopt;
  return saturating_cast<std::uint64_t>(std::floor(static_cast<double>(v)));
}

}  // namespace ferrow::game::cell_rounding
