/*
 * Reads the red, green and blue factors from the bit patterns in a map's first three map_values
 * and passes them to the renderer, putting a default in place of each one that is unusable.
 */
#include "ferrow/game/game_loop/map_color_factors.hpp"

#include <bit>
#include <cmath>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::game {
namespace {

bool usable_factor(float factor) {
  return std::isfinite(factor) && factor >= 0.0f && factor <= kMaxColorFactor;
}

}  // namespace

MapColorFactors map_color_factors(const MapData& map) {
  MapColorFactors factors;
  for (std::size_t i = 0; i < factors.rgb.size(); ++i) {
    // The integer's bits are reinterpreted, not converted: 0x3F800000 becomes 1.0.
    const float value = std::bit_cast<float>(map.map_values[i]);
    if (usable_factor(value)) {
      factors.rgb[i] = value;
    } else {
      // This channel keeps the default set in MapColorFactors while the others keep the map's
      // values; the flag is what makes apply_map_color_factors log a warning.
      factors.replaced[i] = true;
    }
  }
  return factors;
}

void apply_map_color_factors(render::MapRenderer& renderer, const MapData& map) {
  const MapColorFactors factors = map_color_factors(map);
  if (factors.any_replaced()) {
    FERROW_LOG_REPEATS(Warn, kGameLoopTarget, "map colour factor out of range, 1.0 used instead",
                       {"map_seed", map.seed}, {"red_bits", map.map_values[0]},
                       {"green_bits", map.map_values[1]}, {"blue_bits", map.map_values[2]});
  }
  renderer.set_color_factors(factors.rgb[0], factors.rgb[1], factors.rgb[2]);
}

}  // namespace ferrow::game
