#pragma once

#include <cmath>

#include "ferrow/shared/vec2.hpp"

namespace ferrow::game::vec2_checks {

// Whether both components are finite (neither infinite nor NaN).
inline bool finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace ferrow::game::vec2_checks
