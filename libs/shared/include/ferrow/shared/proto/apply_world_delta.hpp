#pragma once

#include "ferrow/shared/proto/entity_deltas.hpp"
#include "ferrow/shared/proto/player_delta.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/result.hpp"

// Turning a baseline snapshot and a delta into the next snapshot. Pure: the
// inputs are not changed and the result owns or shares (immutably) all it
// holds, so it outlives both (it copies the records it takes from the delta).
namespace ferrow::proto {

// A record merge: the baseline with every field the delta carries replaced
// whole (a present optional that is empty clears the field, a present list or
// table replaces the baseline's); fields the delta does not carry keep the
// baseline's value; the id is the delta's.
[[nodiscard]] PlayerSnapshot merge_player_delta(const PlayerSnapshot& base, const PlayerDelta& delta);
[[nodiscard]] EnemySnapshot merge_enemy_delta(const EnemySnapshot& base, const EnemyDelta& delta);
[[nodiscard]] TurretSnapshot merge_turret_delta(const TurretSnapshot& base, const TurretDelta& delta);
[[nodiscard]] ProjectileSnapshot merge_projectile_delta(const ProjectileSnapshot& base,
                                                        const ProjectileDelta& delta);
[[nodiscard]] ThrowableSnapshot merge_throwable_delta(const ThrowableSnapshot& base,
                                                      const ThrowableDelta& delta);
[[nodiscard]] CorpseSnapshot merge_corpse_delta(const CorpseSnapshot& base, const CorpseDelta& delta);
[[nodiscard]] ParticleEmitterSnapshot merge_emitter_delta(const ParticleEmitterSnapshot& base,
                                                          const ParticleEmitterDelta& delta);

// The next snapshot:
// - the header is the delta's; `in_match` is the baseline's unless the delta carries one;
// - the local player is the baseline's local player merged with the delta's (no id check);
// - each entity list holds what its delta sequence lists, in its order: a Delta entry
//   yields the baseline entity of that id (the last one when the id repeats) merged
//   with it, or nothing when the baseline has no such id; a Full entry yields its
//   record; a Removed entry yields nothing. Entities the sequence does not mention
//   are gone. A sequence that lists the baseline's entities unchanged, in order,
//   yields the baseline's list itself;
// - the tail is the delta's.
// A sequence whose Delta entries merge one baseline entity twice is refused
// ("players list names entity 7 twice"): each merge copies a whole record, so
// one small entry repeated would cost a record each time. What the result
// holds is thus at most the baseline's entities and the delta's full records.
[[nodiscard]] Result<WorldSnapshot> apply_world_delta(const WorldSnapshot& base, const DeltaWorldSnapshot& delta);

// The same next snapshot, made in `next` (a snapshot other than `base`; every
// field is replaced) where the caller keeps it, so that no whole snapshot is
// moved. After a refusal `next` holds part of the result: the caller drops it.
[[nodiscard]] Result<void> apply_world_delta_into(WorldSnapshot& next, const WorldSnapshot& base,
                                                  const DeltaWorldSnapshot& delta);

}  // namespace ferrow::proto
