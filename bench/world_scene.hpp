#pragma once

// The busy raid scene the world-frame benchmarks draw: the keyframe of
// world_samples.hpp in a match, a generated 128 x 128 map (walls, doors, roofs,
// height steps, debris), 400 props (some animated), 40 lights and a 1280 x 720 camera
// at zoom 1 on the local player. Everything is derived from fixed numbers, so every run
// draws the same scene.

#include <cstdint>
#include <vector>

#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/prop_kind.hpp"
#include "ferrow/shared/proto/world_entities.hpp"
#include "world_samples.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::bench {

inline constexpr std::uint64_t kSceneMapSide = 128;
inline constexpr int kSceneProps = 400;
inline constexpr int kSceneLights = 40;
inline constexpr float kSceneFov = 24.0f;

struct WorldScene {
  proto::WorldSnapshot snapshot;
  MapData map;
  std::vector<proto::PropSnapshot> props;
  std::vector<proto::LightSourceRecord> lights;
  ExploredCells explored;
  render::WorldCamera camera;
};

// A fixed integer mix, the scene's only source of variation. Inline: the registry
// lookups' timed frames draw their ids from it.
inline std::uint32_t scene_hash(std::uint64_t a, std::uint64_t b) {
  std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h);
}

// Rooms of walls on a 16-cell grid with a door in each wall run, roofed interiors,
// hills and hollows between them, and debris tags scattered over the floors.
MapData scene_map();

WorldScene world_scene();

}  // namespace ferrow::bench
