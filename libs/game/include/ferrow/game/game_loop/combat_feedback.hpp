#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/session/client_event_bus.hpp"

namespace ferrow::proto {
struct PlayerSnapshot;
}  // namespace ferrow::proto

// The local player's hit, shield and jam feedback, derived by comparing the
// player's record with the one of the previous frame that had a snapshot.
namespace ferrow::game {

struct CombatFeedbackState {
  std::int32_t last_health = 0;
  // 0 when the record had no shield value.
  float last_shield = 0.0f;
  // 0 when the record had no armour condition.
  float last_armor = 0.0f;
  // The record had a shield value last frame and it was exactly 0.
  bool shield_was_empty = false;
  bool was_jammed = false;
  // The instance the last values came from; none before the first snapshot.
  std::optional<std::uint64_t> instance_id;
};

// Compares `player` (the local player's record in a snapshot of
// `instance_id`) with the values of the last frame and pushes, in this
// order, `PlayerDamaged`, `ShieldRechargeStarted` and `WeaponJammed` when
// they apply; then stores the record's values. The first record of another
// instance is only stored: its values are not compared with the old
// instance's, so a join never raises feedback for damage not taken.
void detect_combat_feedback(CombatFeedbackState& state, std::uint64_t instance_id,
                            const proto::PlayerSnapshot& player, session::ClientEventBus& bus);

}  // namespace ferrow::game
