/*
 * Holds the special members and equality of WorldTail and WorldSnapshot, and the entry points that
 * turn snapshots into bytes and back. Each decoder reads its type from the caller's Reader and
 * returns either the value or a WireError. Encoding takes a whole WorldSnapshot and returns a new
 * byte vector.
 */
#include "ferrow/shared/proto/world_snapshot.hpp"

#include "ferrow/shared/wire/codec.hpp"

namespace ferrow::proto {

// Defaulted here rather than in the class, so the memberwise code is generated in this source and
// other sources just call it. This also makes the members user-provided, so the type is not
// trivially copyable.
WorldTail::WorldTail() noexcept = default;
WorldTail::WorldTail(const WorldTail&) = default;
WorldTail::WorldTail(WorldTail&&) noexcept = default;
WorldTail& WorldTail::operator=(const WorldTail&) = default;
WorldTail& WorldTail::operator=(WorldTail&&) noexcept = default;
WorldTail::~WorldTail() = default;
bool operator==(const WorldTail&, const WorldTail&) = default;

WorldSnapshot::WorldSnapshot() noexcept = default;
WorldSnapshot::WorldSnapshot(const WorldSnapshot&) = default;
WorldSnapshot::WorldSnapshot(WorldSnapshot&&) noexcept = default;
WorldSnapshot& WorldSnapshot::operator=(const WorldSnapshot&) = default;
WorldSnapshot& WorldSnapshot::operator=(WorldSnapshot&&) noexcept = default;
WorldSnapshot::~WorldSnapshot() = default;
// Memberwise, so a member added to the snapshot joins the comparison without a change here.
bool operator==(const WorldSnapshot&, const WorldSnapshot&) = default;

Result<WorldSnapshot, wire::WireError> decode_world_snapshot(wire::Reader& reader) {
  return wire::read<WorldSnapshot>(reader);
}

Result<PlayerSnapshot, wire::WireError> decode_player_snapshot(wire::Reader& reader) {
  return wire::read<PlayerSnapshot>(reader);
}

Result<EnemySnapshot, wire::WireError> decode_enemy_snapshot(wire::Reader& reader) {
  return wire::read<EnemySnapshot>(reader);
}

Result<TurretSnapshot, wire::WireError> decode_turret_snapshot(wire::Reader& reader) {
  return wire::read<TurretSnapshot>(reader);
}

Result<ProjectileSnapshot, wire::WireError> decode_projectile_snapshot(wire::Reader& reader) {
  return wire::read<ProjectileSnapshot>(reader);
}

Result<ThrowableSnapshot, wire::WireError> decode_throwable_snapshot(wire::Reader& reader) {
  return wire::read<ThrowableSnapshot>(reader);
}

Result<CorpseSnapshot, wire::WireError> decode_corpse_snapshot(wire::Reader& reader) {
  return wire::read<CorpseSnapshot>(reader);
}

Result<ParticleEmitterSnapshot, wire::WireError> decode_particle_emitter_snapshot(wire::Reader& reader) {
  return wire::read<ParticleEmitterSnapshot>(reader);
}

std::vector<std::uint8_t> encode_world_snapshot(const WorldSnapshot& snapshot) {
  return wire::encode(snapshot);
}

}  // namespace ferrow::proto
