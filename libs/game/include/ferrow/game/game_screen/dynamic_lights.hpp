#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>

#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/tile_coord.hpp"
#include "ferrow/shared/vec2.hpp"
#include "ferrow/shared/visibility.hpp"

// The light that moving and short-lived sources add to the map each frame.
namespace ferrow::game {

// The light added to one cell this frame.
struct DynamicLightCell {
  float level = 0.0f;  // sum of the contributions
  float r = 0.0f;      // contribution-weighted mean colour, 0..1
  float g = 0.0f;
  float b = 0.0f;
  float excess = 0.0f;  // what went past full brightness over the static light, at most 1

  friend bool operator==(const DynamicLightCell&, const DynamicLightCell&) = default;
};

using DynamicLights = std::unordered_map<TileCoord, DynamicLightCell, TileCoordHash>;

// A light of the world entities: its record as streamed (or as a prop gives it).
using PointLight = proto::LightSourceRecord;

// How a light's brightness falls with distance d from it, for radius r.
using LightFalloff = float (*)(float d, float r);

// 1 - (d/r)^1.5, 0 from d = r on.
[[nodiscard]] float falloff_pow(float d, float r);
// (1 - q)^2 / (1 + q) with q = (d/r)^2, 0 from d = r on.
[[nodiscard]] float falloff_smooth(float d, float r);

// Cone mode of a light that shines along a direction.
inline constexpr std::uint32_t kConeDirected = 1;
// Cone flag bit: the light is cut off outside its half angle.
inline constexpr std::uint32_t kConeLimited = 1;

// A short-lived light such as a muzzle flash.
struct ConeLight {
  std::uint32_t cone_mode = 0;
  float direction = 0.0f;  // radians
  std::uint32_t cone_flag = 0;
  float half_angle = 0.0f;  // radians
  LightFlicker flicker;
  float x = 0.0f;
  float y = 0.0f;
  std::uint64_t seed = 0;
  float radius = 0.0f;
  float intensity = 0.0f;
  float flicker_time = 0.0f;
  std::array<std::uint8_t, 3> color{};

  friend bool operator==(const ConeLight&, const ConeLight&) = default;
};

// Lights whose reach misses this rectangle (tiles, inclusive) are left out.
struct CullRect {
  bool enabled = false;
  std::int32_t min_x = 0;
  std::int32_t min_y = 0;
  std::int32_t max_x = 0;
  std::int32_t max_y = 0;
};

// One light as `add_light` lays it down.
struct LightStamp {
  LightFalloff falloff = falloff_smooth;
  float r = 1.0f;  // colour, 0..1
  float g = 1.0f;
  float b = 1.0f;
  std::uint32_t cone_mode = 0;
  std::uint32_t cone_flag = 0;
  Vec2 position;
  float radius = 0.0f;
  float intensity = 0.0f;
  float direction = 0.0f;
  float half_angle = 0.0f;
};

// The most one light adds to a cell.
inline constexpr float kMaxLightPerCell = 0.85f;

// Adds one light to the cells of a `map_width` x `map_height` map within its
// radius; a radius past `kMaxLightReach` is taken as that. With `visible`, only
// its cells are lit. Lights with a position, direction or intensity that is
// not a number light nothing.
void add_light(DynamicLights& lights, const LightStamp& stamp, const VisibleTiles* visible,
               std::uint64_t map_width, std::uint64_t map_height);

// Everything one frame's dynamic light is built from.
struct DynamicLightInputs {
  CullRect cull;
  std::span<const PointLight> points;
  std::span<const VisibleTiles> point_visibility;  // one per point light; may be shorter
  float time = 0.0f;                               // drives the point lights' flicker
  std::span<const ConeLight> cones;
  std::span<const float> static_light;  // the map's light map, row-major
  std::uint64_t map_width = 0;
  std::uint64_t map_height = 0;
};

// Rebuilds `out` (keeping its storage) from the point lights, then the cone
// lights; where a cell's static light and its dynamic light pass 1, the
// level is cut to what fits and the rest kept as `excess`.
void build_dynamic_lights(const DynamicLightInputs& inputs, DynamicLights& out);
[[nodiscard]] DynamicLights build_dynamic_lights(const DynamicLightInputs& inputs);

}  // namespace ferrow::game
