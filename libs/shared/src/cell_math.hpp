#pragma once

#include <cmath>
#include <cstdint>

#include "ferrow/shared/saturating.hpp"

namespace ferrow::detail {

// The cell coordinate of a world coordinate. Saturates at the 32-bit range
// (no map reaches that far) and takes NaN as 0, so that cell arithmetic a few
// steps either side can never overflow.
[[nodiscard]] inline std::int64_t floor_cell(float v) {
  return saturating_cast<std::int32_t>(std::floor(v));
}
[[nodiscard]] inline std::int64_t ceil_cell(float v) {
  return saturating_cast<std::int32_t>(std::ceil(v));
}

// The highest column (row) index of a dimension as a signed cell coordinate;
// -1 for an empty dimension.
[[nodiscard]] inline std::int64_t last_cell(std::uint64_t size) {
  constexpr std::uint64_t kMaxCell = INT32_MAX;
  return size == 0 ? -1 : static_cast<std::int64_t>(size - 1 < kMaxCell ? size - 1 : kMaxCell);
}

}  // namespace ferrow::detail
