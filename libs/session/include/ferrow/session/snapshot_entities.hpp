#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/session/entity_world.hpp"
#include "ferrow/session/remote_interpolation.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

// The session's view of one applied world snapshot as the entity world and
// prediction need it.
namespace ferrow::session {

// The local player's movement speed factor from its snapshot record, as the
// server computes it: channelled action, load, sprint, exhaustion, slows,
// being downed, aiming and the worn armour's movement modifier.
[[nodiscard]] float replay_speed_factor(const proto::PlayerSnapshot& local);

// Applies the characters of `snapshot` to the entity world: the local player
// (`local_player_id`), then every enemy and every other player in list order,
// each stamped with `server_tick` (the session's current estimate); whoever
// the snapshot does not list is despawned. Turrets, projectiles and the other
// entity kinds are not part of the entity world.
void spawn_remote_entity(EntityWorld& world, const proto::WorldSnapshot& snapshot,
                         std::uint64_t local_player_id, std::uint32_t server_tick);

// The channelled action a player record reports, for `update_action_progress`.
[[nodiscard]] std::optional<ChanneledActionReport> channeled_action_report(
    const proto::PlayerSnapshot& player);

}  // namespace ferrow::session
