#include "ferrow/shared/proto/apply_world_delta.hpp"
#include <utility>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "record_merge.hpp"

namespace ferrow::proto {

namespace {

// Positions of a baseline list's entities by id; a repeated id maps to its
// last record. Open addressing over a power-of-two table: no per-entity
// nodes, and no allocation at all for a list of up to half the inline slots.
class IdIndex {
 public:
  template <class Record>
  explicit IdIndex(const std::vector<Record>& records) {
    if (records.empty()) return;
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(records.size() * 2, kMinCapacity));
    // Each slot is cleared once: the heap table as it is made, not zeroed
    // by the vector and then cleared again.
    if (capacity <= kInlineSlots) {
      slots_ = std::span<Slot>(inline_slots_.data(), capacity);
      std::fill(slots_.begin(), slots_.end(), kFreeSlot);
    } else {
      heap_slots_.assign(capacity, kFreeSlot);
      slots_ = heap_slots_;
    }
    for (std::size_t position = 0; position < records.size(); ++position) {
      Slot& slot = slots_[probe(records[position].entity_id)];
      slot.id = records[position].entity_id;
      slot.position = static_cast<std::uint32_t>(position);
      slot.used = true;
    }
  }
  IdIndex(const IdIndex&) = delete;
  IdIndex& operator=(const IdIndex&) = delete;

  [[nodiscard]] std::optional<std::size_t> find(std::uint64_t id) const {
    if (slots_.empty()) return std::nullopt;
    const Slot& slot = slots_[probe(id)];
    if (!slot.used) return std::nullopt;
    return slot.position;
  }

  // What a delta entry for `id` merges with.
  struct Claim {
    std::optional<std::size_t> position;  // none: the baseline has no such entity
    bool repeated = false;                // an earlier entry of the list merged it already
  };
  [[nodiscard]] Claim claim(std::uint64_t id) {
    if (slots_.empty()) return {};
    Slot& slot = slots_[probe(id)];
    if (!slot.used) return {};
    if (slot.claimed) return {slot.position, true};
    slot.claimed = true;
    return {slot.position, false};
  }

 private:
  static constexpr std::size_t kMinCapacity = 8;
  static constexpr std::size_t kInlineSlots = 128;
  static constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15u;

  // A list's positions fit 32 bits: a decoded list never comes near 4 G
  // records. Plain members, so that the inline slots are left unset until a
  // table is cleared for use.
  struct Slot {
    std::uint64_t id;
    std::uint32_t position;
    bool used;
    bool claimed;
  };
  static constexpr Slot kFreeSlot{0, 0, false, false};

  // The slot that holds `id`, or the free slot where it belongs. The table is
  // at most half full, so a free slot is always found.
  [[nodiscard]] std::size_t probe(std::uint64_t id) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>((id * kHashMultiplier) >> 32) & mask;
    while (slots_[at].used && slots_[at].id != id) at = (at + 1) & mask;
    return at;
  }

  std::array<Slot, kInlineSlots> inline_slots_;
  std::vector<Slot> heap_slots_;
  std::span<Slot> slots_;
};

// True when the sequence lists exactly the baseline's entities, in their
// order, each as a delta that changes nothing: the result is the baseline list.
template <class Full, class Delta>
bool keeps_list(const std::vector<Full>& base, const IdIndex& index, const DeltaList<Full, Delta>& entries) {
  if (entries.size() != base.size()) return false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto* delta = std::get_if<delta_entry::Delta<Delta>>(&entries[i]);
    if (delta == nullptr || delta->value->entity_id != base[i].entity_id) return false;
    if (index.find(delta->value->entity_id) != i || !detail::carries_no_field(*delta->value)) return false;
  }
  return true;
}

// A delta entry names an entity that an earlier entry of its list merged already.
Error repeated_entity(std::string_view list, std::uint64_t entity_id) {
  return Error(fmt::format("{} list names entity {} twice", list, entity_id));
}

template <class Full, class Delta>
Result<SharedList<Full>> apply_sequence(std::string_view name, const SharedList<Full>& base_list,
                                        const DeltaList<Full, Delta>& entries) {
  const std::vector<Full>& base = *base_list;
  IdIndex index(base);
  if (keeps_list(base, index, entries)) return base_list;

  // Built where it is shared, rather than beside it and moved in. It holds at
  // most each baseline entity once and each full record of the sequence.
  auto result = std::make_shared<std::vector<Full>>();
  result->reserve(std::min(entries.size(), base.size() + entries.full_count()));
  const detail::MergeTargets& targets = detail::merge_targets<Full, Delta>();
  for (const auto& entry : entries) {
    if (const auto* delta = std::get_if<delta_entry::Delta<Delta>>(&entry)) {
      const IdIndex::Claim claim = index.claim(delta->value->entity_id);
      if (claim.repeated) return fail(repeated_entity(name, delta->value->entity_id));
      if (claim.position) detail::merge_into(result->emplace_back(base[*claim.position]), *delta->value, targets);
    } else if (const auto* full = std::get_if<delta_entry::Full<Full>>(&entry)) {
      result->push_back(*full->value);
    }
  }
  if (result->empty()) return SharedList<Full>();
  return SharedList<Full>::adopt(std::move(result));
}

}  // namespace

PlayerSnapshot merge_player_delta(const PlayerSnapshot& base, const PlayerDelta& delta) {
  return detail::merge_record(base, delta);
}

EnemySnapshot merge_enemy_delta(const EnemySnapshot& base, const EnemyDelta& delta) {
  return detail::merge_record(base, delta);
}

TurretSnapshot merge_turret_delta(const TurretSnapshot& base, const TurretDelta& delta) {
  return detail::merge_record(base, delta);
}

ProjectileSnapshot merge_projectile_delta(const ProjectileSnapshot& base, const ProjectileDelta& delta) {
  return detail::merge_record(base, delta);
}

ThrowableSnapshot merge_throwable_delta(const ThrowableSnapshot& base, const ThrowableDelta& delta) {
  return detail::merge_record(base, delta);
}

CorpseSnapshot merge_corpse_delta(const CorpseSnapshot& base, const CorpseDelta& delta) {
  return detail::merge_record(base, delta);
}

ParticleEmitterSnapshot merge_emitter_delta(const ParticleEmitterSnapshot& base,
                                            const ParticleEmitterDelta& delta) {
  return detail::merge_record(base, delta);
}

Result<WorldSnapshot> apply_world_delta(const WorldSnapshot& base, const DeltaWorldSnapshot& delta) {
  WorldSnapshot next;
  FERROW_TRY(apply_world_delta_into(next, base, delta));
  return next;
}

Result<void> apply_world_delta_into(WorldSnapshot& next, const WorldSnapshot& base, const DeltaWorldSnapshot& delta) {
  next.instance_id = delta.instance_id;
  next.tick = delta.tick;
  next.acked_input_sequence = delta.acked_input_sequence;
  next.world_time = delta.world_time;
  next.in_match = delta.in_match.value_or(base.in_match);
  next.local_player = base.local_player;
  detail::merge_into(next.local_player, delta.local_player);
  FERROW_TRY_ASSIGN(next.players, apply_sequence("players", base.players, delta.players));
  FERROW_TRY_ASSIGN(next.enemies, apply_sequence("enemies", base.enemies, delta.enemies));
  FERROW_TRY_ASSIGN(next.turrets, apply_sequence("turrets", base.turrets, delta.turrets));
  FERROW_TRY_ASSIGN(next.projectiles, apply_sequence("projectiles", base.projectiles, delta.projectiles));
  FERROW_TRY_ASSIGN(next.throwables, apply_sequence("throwables", base.throwables, delta.throwables));
  FERROW_TRY_ASSIGN(next.corpses, apply_sequence("corpses", base.corpses, delta.corpses));
  FERROW_TRY_ASSIGN(next.particle_emitters,
                    apply_sequence("particle_emitters", base.particle_emitters, delta.particle_emitters));
  next.tail = delta.tail;
  return {};
}

}  // namespace ferrow::proto
