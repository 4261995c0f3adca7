#pragma once

#include <cstdint>
#include <span>

#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/map_stream.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/vec2.hpp"

// The raid world of the loopback game server: a match world that holds every
// kind of thing the game screen draws, laid out around the player's spawn.
//
// The map (96 x 64): three roofed rooms along the top (roofs 1, 2 and 3) whose
// walls carry doors of all four styles, each style once open and once closed;
// a row of cells of every occupied kind 1-25 at y 30; a hill (levels 1, 2) and
// a hollow (levels -1, -2) east of the spawn; debris tags 1-9 in a row at y 26
// and scattered over the floors; floors of every kind. The world entities:
// every prop kind at every orientation in the yard below y 36, three launch
// pads, 40 lights, extraction points, five supply containers (each drawn as
// the prop of its kind, under the container's id), doors and marked points.
// Every tick the snapshot carries other players, turrets, flying projectiles,
// thrown items of every type, placed mines, alerts of every glyph, a
// telegraph of every kind, corpses of every visual and state, 20 particle
// emitters (burst and continuous on all four layers), launch and arrival
// records, rings, light splats and, now and then, effect and tracer events.
namespace ferrow::tools {

// The loopback worlds step sixty times a second.
inline constexpr float kTicksPerSecond = 60.0f;
inline constexpr std::uint64_t kRaidMapWidth = 96;
inline constexpr std::uint64_t kRaidMapHeight = 64;
// Where the player starts: in the open, with the rooms to the north and a
// clear run east.
inline constexpr Vec2 kRaidSpawn{14.5f, 20.5f};
inline constexpr std::uint32_t kRaidLightCount = 40;
inline constexpr std::uint32_t kRaidEmitterCount = 20;

[[nodiscard]] MapData build_raid_map(std::uint64_t seed);
[[nodiscard]] proto::WorldEntitiesChunk build_raid_entities();

// Adds the raid's records of `snapshot.tick` to `snapshot`; effects ride on
// `enemies` (the scenario's walking enemies).
void add_raid_records(proto::WorldSnapshot& snapshot, std::span<const proto::EnemySnapshot> enemies);

}  // namespace ferrow::tools
