// A bounded mutation loop over valid bodies: every decoder must either fail
// with an error or return a value that encodes, decodes and renders stably,
// without touching memory it does not own (the sanitizers watch) and without
// reserving memory from a declared count.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/world_update.hpp"

#include "snapshot_samples.hpp"
#include "wire_fuzz.hpp"

namespace ferrow::wire {
namespace {

using fuzz_test::Body;
using fuzz_test::fuzz;

// A delta that uses every kind of entry and every optional state.
proto::DeltaWorldSnapshot sample_delta() {
  using namespace proto;
  DeltaWorldSnapshot delta;
  delta.instance_id = 7;
  delta.tick = 1201;
  delta.in_match = false;
  delta.local_player.entity_id = 1;
  delta.local_player.position = Vec2{1.0f, 2.0f};
  // An empty optional that is assigned differs from a field left alone: the field is present in
  // the delta and says "no value". armor_visual and attached_to below use the same state.
  delta.local_player.weapon_clip_size = std::optional<std::uint32_t>();
  delta.local_player.equipment = samples::player(1).equipment;
  delta.local_player.quick_slots = samples::player(1).quick_slots;
  PlayerDelta other;
  other.entity_id = 2;
  other.inventory = samples::player(2).inventory;
  // The third state, present with a value. The explicit optional makes it a counterpart to the
  // empty ones.
  other.downed = std::optional<DownedState>(DownedState{1.0f, 2.0f, 0.0f});
  // The player list holds all three kinds of entry: changed fields only, a whole snapshot, and a
  // bare id for a removed entity. The ids 2, 4 and 3 differ, so no entity appears twice.
  delta.players = {delta_entry::Delta<PlayerDelta>{EntryRecord<PlayerDelta>(other)},
                   delta_entry::Full<PlayerSnapshot>{EntryRecord<PlayerSnapshot>(samples::player(4))},
                   delta_entry::Removed{3}};
  EnemyDelta enemy;
  enemy.entity_id = 100;
  enemy.armor_visual = std::optional<ArmorVisual>();
  enemy.health = 3.0f;
  delta.enemies = {delta_entry::Delta<EnemyDelta>{EntryRecord<EnemyDelta>(enemy)},
                   delta_entry::Full<EnemySnapshot>{EntryRecord<EnemySnapshot>(samples::enemy(102))}};
  TurretDelta turret;
  turret.entity_id = 200;
  turret.faction = proto::Faction(3);
  delta.turrets = {delta_entry::Delta<TurretDelta>{EntryRecord<TurretDelta>(turret)}};
  ProjectileDelta projectile;
  projectile.entity_id = 300;
  projectile.ammo_type = std::optional<ItemKind>(ItemKindTag::Scrap);
  delta.projectiles = {delta_entry::Delta<ProjectileDelta>{EntryRecord<ProjectileDelta>(projectile)},
                       delta_entry::Removed{301}};
  ThrowableDelta throwable;
  throwable.entity_id = 400;
  throwable.throwable_type = ThrowableType::Smoke;
  delta.throwables = {delta_entry::Delta<ThrowableDelta>{EntryRecord<ThrowableDelta>(throwable)}};
  CorpseDelta corpse;
  corpse.entity_id = 600;
  corpse.is_enemy = false;
  delta.corpses = {delta_entry::Delta<CorpseDelta>{EntryRecord<CorpseDelta>(corpse)}};
  ParticleEmitterDelta emitter;
  emitter.entity_id = 500;
  emitter.config = samples::emitter(500).config;
  emitter.attached_to = std::optional<std::uint64_t>();
  delta.particle_emitters = {
      delta_entry::Delta<ParticleEmitterDelta>{EntryRecord<ParticleEmitterDelta>(emitter)},
      delta_entry::Full<ParticleEmitterSnapshot>{EntryRecord<ParticleEmitterSnapshot>(samples::emitter(501))}};
  delta.tail = samples::tail();
  return delta;
}

TEST(WireFuzzTest, WorldUpdates) {
  // The bodies are checked unchanged before any mutation, so a sample that breaks the round trip
  // shows up first. The default Delta adds a body with nothing filled in, and having several lets
  // the splice mutation join the head of one to the tail of another.
  const std::vector<Body> corpus = {
      proto::encode_world_update(proto::world_update::Keyframe{proto::samples::world()}),
      proto::encode_world_update(proto::world_update::Delta{sample_delta()}),
      proto::encode_world_update(proto::world_update::Delta{}),
  };
  // The fixed seed repeats the same sequence of mutations on each run, though the time budget may
  // end it sooner. No decoder is passed, so the generic decode is used. For world updates
  // json_reads_back is false, so their JSON only has to parse, not to rebuild the value.
  fuzz<proto::WorldUpdate>(corpus, 0x5eed0004);
}

}  // namespace
}  // namespace ferrow::wire
