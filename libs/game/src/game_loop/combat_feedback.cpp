#include "ferrow/game/game_loop/combat_feedback.hpp"

#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"

namespace ferrow::game {
namespace {

// What was lost since the last frame: the drop from a positive last value, else 0.
float loss(float last, float now) {
  return last > 0.0f && now < last ? last - now : 0.0f;
}

}  // namespace

void detect_combat_feedback(CombatFeedbackState& state, std::uint64_t instance_id,
                            const proto::PlayerSnapshot& player, session::ClientEventBus& bus) {
  const std::int32_t health = player.health;
  const float shield = player.shield_current.value_or(0.0f);
  const float armor = player.armor_condition.value_or(0.0f);
  const bool jammed = player.weapon_jammed.value_or(false);

  if (state.instance_id == instance_id) {
    // Each side is converted first: the i32 difference could overflow.
    const float health_lost = state.last_health > 0 && state.last_health > health
                                  ? static_cast<float>(state.last_health) - static_cast<float>(health)
                                  : 0.0f;
    const float shield_lost = loss(state.last_shield, shield);
    const float armor_lost = loss(state.last_armor, armor);
    if (health_lost > 0.0f || shield_lost > 0.0f || armor_lost > 0.0f) {
      bus.push(session::CombatFeedbackEvent{
          session::combat_feedback::PlayerDamaged{health_lost, shield_lost, armor_lost}});
    }
    if (state.shield_was_empty && shield > 0.0f) {
      bus.push(session::CombatFeedbackEvent{session::combat_feedback::ShieldRechargeStarted{}});
    }
    if (jammed && !state.was_jammed) {
      bus.push(session::CombatFeedbackEvent{session::combat_feedback::WeaponJammed{}});
    }
  }

  state.instance_id = instance_id;
  state.last_health = health;
  state.last_shield = shield;
  state.last_armor = armor;
  // A NaN shield compares unequal to 0, so it never counts as empty.
  state.shield_was_empty = player.shield_current.has_value() && *player.shield_current == 0.0f;
  state.was_jammed = jammed;
}

}  // namespace ferrow::game
