/*
 * Works out the delta that leads from one world snapshot to a later one. Tick, time and
 * acknowledged input come straight from the newer snapshot, the local player is compared field by
 * field, and the entity lists are matched by entity id, so that a record becomes a full entry, a
 * delta entry or a removal.
 */
#include <unordered_map>
#include <vector>

#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "record_diff.hpp"

// The scenario's world deltas: each entity list's records compared field by
// field. Every record pair instantiates its own comparison, so this stays in
// a source of its own.
namespace ferrow::tools {
namespace {

template <class Full, class Delta>
proto::DeltaList<Full, Delta> entries_between(const std::vector<Full>& before,
                                              const std::vector<Full>& after) {
  // Points into `before` instead of holding records, so `before` must stay unchanged while the map
  // is in use. Matched ids are erased below; what remains are the entities that disappeared.
  std::unordered_map<std::uint64_t, const Full*> old_by_id;
  for (const Full& record : before) old_by_id[record.entity_id] = &record;
  proto::DeltaList<Full, Delta> entries;
  entries.reserve(after.size());
  for (const Full& record : after) {
    const auto found = old_by_id.find(record.entity_id);
    if (found == old_by_id.end()) {
      entries.push_full(record);
    } else {
      entries.push_delta(diff_record<Delta>(*found->second, record));
      old_by_id.erase(found);
    }
  }
  // Walks the old list rather than the map, so removals keep the list's order instead of hash
  // order. With ids 1, 2, 3 before and 2, 4 after, 2 becomes a delta, 4 a full entry, and 1 and 3
  // removals.
  for (const Full& record : before) {
    if (old_by_id.contains(record.entity_id)) entries.push_removed(record.entity_id);
  }
  return entries;
}

}  // namespace

proto::DeltaWorldSnapshot ScenarioWorld::delta_between(const proto::WorldSnapshot& before,
                                                       const proto::WorldSnapshot& after) {
  proto::DeltaWorldSnapshot delta;
  delta.instance_id = after.instance_id;
  delta.tick = after.tick;
  delta.acked_input_sequence = after.acked_input_sequence;
  delta.world_time = after.world_time;
  // Names the snapshot the differences were taken against.
  delta.base_tick = before.tick;
  if (before.in_match != after.in_match) delta.in_match = after.in_match;
  delta.local_player = diff_record<proto::PlayerDelta>(before.local_player, after.local_player);
  delta.players = entries_between<proto::PlayerSnapshot, proto::PlayerDelta>(*before.players, *after.players);
  delta.enemies = entries_between<proto::EnemySnapshot, proto::EnemyDelta>(*before.enemies, *after.enemies);
  delta.turrets = entries_between<proto::TurretSnapshot, proto::TurretDelta>(*before.turrets, *after.turrets);
  delta.projectiles = entries_between<proto::ProjectileSnapshot, proto::ProjectileDelta>(*before.projectiles,
                                                                                         *after.projectiles);
  delta.throwables =
      entries_between<proto::ThrowableSnapshot, proto::ThrowableDelta>(*before.throwables, *after.throwables);
  delta.corpses = entries_between<proto::CorpseSnapshot, proto::CorpseDelta>(*before.corpses, *after.corpses);
  delta.particle_emitters = entries_between<proto::ParticleEmitterSnapshot, proto::ParticleEmitterDelta>(
      *before.particle_emitters, *after.particle_emitters);
  // Taken over whole, without a comparison.
  delta.tail = after.tail;
  return delta;
}

}  // namespace ferrow::tools
