#pragma once

// The representative world of the benchmarks: a keyframe with 32 players
// with full inventories, 200 enemies, 300 projectiles, 100 particle emitters
// and a small tail, and a typical delta against it that moves every player,
// enemy, projectile and emitter, lets two projectiles hit and two new ones
// fly, and carries a tick's worth of hits and tracers.
#include <utility>

#include <cstdint>
#include <string>
#include <vector>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"

namespace ferrow::bench {

using namespace ferrow::proto;

inline constexpr int kPlayers = 32;
inline constexpr int kInventoryItems = 30;
inline constexpr int kEnemies = 200;
inline constexpr int kProjectiles = 300;
inline constexpr int kEmitters = 100;
inline constexpr std::uint64_t kEnemyIds = 10'000;
inline constexpr std::uint64_t kProjectileIds = 20'000;
inline constexpr std::uint64_t kEmitterIds = 30'000;

std::vector<GridItem> full_inventory(int seed);

PlayerSnapshot player(std::uint64_t id);

WorldSnapshot keyframe();

DeltaWorldSnapshot typical_delta();

// A world update as the server sends it.
ServerMessage update_message(WorldUpdate update);

}  // namespace ferrow::bench
