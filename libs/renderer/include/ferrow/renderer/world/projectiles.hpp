#pragma once

#include <optional>

#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/entity_snapshots.hpp"

namespace ferrow::render {

// The time-driven factors of one telegraph draw, computed once per call.
struct TelegraphPulses {
  float p6 = 0.0f;
  float p10 = 0.0f;
  float p20 = 0.0f;
  float q12a = 0.0f;
  float q12b = 0.0f;
  float w8 = 0.0f;
  float j40 = 0.0f;
  float j35 = 0.0f;
};
[[nodiscard]] TelegraphPulses telegraph_pulses(float time);

// A type-3 telegraph draws at most this many dots, however long its line.
inline constexpr std::uint32_t kMaxTrailDots = 256;
// The number of dots of a type-3 telegraph `length` tiles long: two per tile.
[[nodiscard]] std::uint32_t trail_dot_count(float length);

// A tracer's colour before light, by ammunition: kinetic (or none) warm, sabot cool,
// anything else white.
[[nodiscard]] gfx::Color tracer_color(std::optional<ItemKind> ammo);
// A tracer's length in tiles: it grows to 5 tiles over the first 18 tiles of flight.
[[nodiscard]] float tracer_length(float distance_traveled);

// A thrown item's height above the ground in tiles at flight progress `progress`.
[[nodiscard]] float throwable_height(proto::ThrowableType type, float progress);

}  // namespace ferrow::render
