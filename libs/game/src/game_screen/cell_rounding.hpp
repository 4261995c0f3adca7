#pragma once

#include <cmath>
#include <cstdint>

#include "ferrow/shared/saturating.hpp"

// The cells a map coordinate lies in, rounded down or up and held to 32 bits.
namespace ferrow::game::cell_rounding {

inline std::int64_t floor_cell(float v) {
  return saturating_cast<std::int32_t>(std::floor(v));
}
inline std::int64_t ceil_cell(float v) {
  return saturating_cast<std::int32_t>(std::ceil(v));
}

}  // namespace ferrow::game::cell_rounding
