#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/session/entity_world.hpp"
#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/vec2.hpp"

// Applying the characters of one world snapshot to the entity world: the
// local player's authoritative and predicted state, every other player and
// enemy with its previous update for interpolation, and the despawning of
// whoever the snapshot no longer lists. Also the local player's movement
// speed factor as the server derives it from the snapshot.
namespace ferrow::session {

// What a snapshot says about the local player.
struct LocalCharacterUpdate {
  std::uint64_t id = 0;
  Vec2 position;
  Vec2 velocity;
  bool movement_locked = false;
  float render_scale = 0.0f;
  float speed_factor = 1.0f;  // see `movement_speed_factor`
  bool aiming = false;
};

// What a snapshot says about one other player or enemy.
struct RemoteCharacterUpdate {
  std::uint64_t id = 0;
  Vec2 position;
  Vec2 velocity;
  float render_scale = 0.0f;
};

// One snapshot's pass over the entity world. Construct it with the local
// player, apply every enemy and then every other player in the snapshot's
// order, then `finish`. `server_tick` is the session's estimate of the
// server's tick, which stamps every update. Allocates nothing once the world
// has held as many characters before.
class CharacterPass {
 public:
  CharacterPass(EntityWorld& world, std::uint32_t server_tick, const LocalCharacterUpdate& local);
  CharacterPass(const CharacterPass&) = delete;
  CharacterPass& operator=(const CharacterPass&) = delete;

  // Spawns or updates one remote character; a repeated id updates the same
  // entity again, the later record winning.
  void apply_remote(const RemoteCharacterUpdate& remote);
  // Despawns every replicated entity this pass did not see.
  void finish();

 private:
  EntityWorld& world_;
  std::uint32_t server_tick_;
};

// The channelled-action kinds during which the player moves at half speed.
[[nodiscard]] float action_speed_factor(std::optional<std::uint8_t> channeled_action_kind);

// The local player's speed factor: the encumbrance factor (whose record the
// caller fills from the snapshot, with `action_speed_factor` as its state
// multiplier) scaled by the worn armour's movement modifier in percent.
// Rounds like the server, which scales the base speed and divides it out again.
[[nodiscard]] float movement_speed_factor(const SpeedFactorInput& encumbrance,
                                          std::optional<std::int32_t> armour_speed_percent);

}  // namespace ferrow::session
