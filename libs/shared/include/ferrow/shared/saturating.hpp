#pragma once

#include <concepts>
#include <limits>

namespace ferrow {

// Float to integer the way the game rules convert: truncation toward zero,
// saturating at the target's bounds, NaN becoming 0. A plain static_cast is
// undefined behaviour for NaN and out-of-range values.
template <std::integral To, std::floating_point From>
[[nodiscard]] constexpr To saturating_cast(From value) noexcept {
  constexpr To lowest = std::numeric_limits<To>::min();
  constexpr To highest = std::numeric_limits<To>::max();
  if (value != value) return To{0};  // NaN
  // Both bounds are powers of two (or zero) and convert to From exactly,
  // except `highest`, which rounds up to the next power of two: anything
  // below it truncates into range.
  if (value <= static_cast<From>(lowest)) return lowest;
  if (value >= static_cast<From>(highest)) return highest;
  return static_cast<To>(value);
}

}  // namespace ferrow
