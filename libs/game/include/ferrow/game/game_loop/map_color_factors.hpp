#pragma once

#include <array>
#include <cstdint>

#include "ferrow/shared/map_data.hpp"

namespace ferrow::render {
class MapRenderer;
}  // namespace ferrow::render

// The colour factors a map carries for its light tint: each of the three
// values of the map's stream metadata holds the bits of an IEEE-754 f32 (red,
// green, blue).
namespace ferrow::game {

// A factor above this, below 0 or not finite counts as 1.0.
inline constexpr float kMaxColorFactor = 4.0f;

struct MapColorFactors {
  std::array<float, 3> rgb{1.0f, 1.0f, 1.0f};
  // Which of the three were out of range and replaced by 1.0.
  std::array<bool, 3> replaced{};

  [[nodiscard]] bool any_replaced() const { return replaced[0] || replaced[1] || replaced[2]; }
};

[[nodiscard]] MapColorFactors map_color_factors(const MapData& map);

// Gives `renderer` the factors of `map`, with one WARN line when any was out
// of range. Called once per map renderer, on the first frame the join is
// ready for its map.
void apply_map_color_factors(render::MapRenderer& renderer, const MapData& map);

}  // namespace ferrow::game
