#pragma once

#include <cstdint>
#include <span>

#include "ferrow/shared/map_data.hpp"

namespace ferrow {

// Per-map lighting parameters, from the map's stream metadata.
struct LightSettings {
  float indoor_factor = 1.0f;   // roofed walkable cells are multiplied by it
  bool dim = false;             // base light 0.9 instead of 1.0
  bool indoor_falloff = false;  // roofed cells darken with distance from openings

  friend bool operator==(const LightSettings&, const LightSettings&) = default;
};

// Which of the four diagonal sun directions a map is lit from (0-3).
using LightVariant = std::uint8_t;
inline constexpr std::size_t kLightVariantCount = 4;

// The lighting variant of a map: one uniform draw over 0-3 from the seeded
// ChaCha12 stream of the map seed. Equal seeds give equal variants.
[[nodiscard]] LightVariant lighting_variant(std::uint64_t map_seed);

// The static light of a width x height window of tiles: daylight, roofed
// interiors, cast shadows, sunlight through openings and windows, window and
// door glow. A tile list that is not width x height long has no light (the
// result is empty). Only the lowest two bits of `variant` are used.
[[nodiscard]] LightMap compute_light_map(std::span<const Tile> tiles, const LightSettings& settings,
                                         LightVariant variant, std::uint64_t width, std::uint64_t height);

// Re-lights the neighbourhood of changed tiles in place: the bounding box of
// the changes grown by 10 cells (clamped to the map) is lit on its own and its
// interior, 2 cells in from every side that is not the map's edge, is written
// back. Indices past the map are ignored; a light map or tile list of the
// wrong length is left alone.
void relight_region(LightMap& light, std::span<const Tile> tiles, const LightSettings& settings,
                    LightVariant variant, std::uint64_t width, std::uint64_t height,
                    std::span<const std::uint64_t> changed);

}  // namespace ferrow
