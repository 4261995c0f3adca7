#pragma once

// The units of the world's records: tiles, and the server's ticks.
namespace ferrow::game::world_units {

// Screen pixels per tile at zoom 1.
inline constexpr float kTile = 64.0f;
// Server ticks per second.
inline constexpr float kTicksPerSecond = 60.0f;

}  // namespace ferrow::game::world_units
