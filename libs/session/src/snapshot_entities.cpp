/*
 * Translates the records of a world snapshot into the updates that CharacterPass takes, and runs
 * one pass over them. The local player's speed factor is worked out here from load, stamina,
 * channelled action and armour. spawn_remote_entity() and the replay of inputs both use that one
 * function, so a snapshot gives them the same speed.
 */
#include "ferrow/session/snapshot_entities.hpp"

#include "ferrow/session/snapshot_characters.hpp"
#include "ferrow/shared/equipment.hpp"

namespace ferrow::session {
namespace {

std::optional<std::uint8_t> channeled_kind(const proto::PlayerSnapshot& player) {
  if (!player.channeled_action) return std::nullopt;
  return static_cast<std::uint8_t>(player.channeled_action->action.value());
}

template <class Record>
RemoteCharacterUpdate remote_update(const Record& record) {
  return RemoteCharacterUpdate{.id = record.entity_id,
                               .position = record.position,
                               .velocity = record.velocity,
                               .render_scale = record.render_scale};
}

}  // namespace

float replay_speed_factor(const proto::PlayerSnapshot& local) {
  // The channelled action enters as the state multiplier: kind 10 gives 0.5, no action gives 1.
  // Exhaustion is not sent as such but follows from stamina at or below zero.
  const SpeedFactorInput load{.movement_slow_multiplier = local.movement_slow_multiplier,
                              .base_multiplier = 1.0f,
                              .state_multiplier = action_speed_factor(channeled_kind(local)),
                              .carry_weight = local.carry_weight,
                              .max_carry_weight = local.max_carry_weight,
                              .threshold_bonus = local.threshold_bonus,
                              .load_sensitivity = local.load_sensitivity,
                              .is_sprinting = local.is_sprinting,
                              .exhausted = local.stamina <= 0.0f,
                              .downed = local.downed.has_value(),
                              .aiming = local.aiming};
  std::optional<std::int32_t> armour_percent;
  // Missing or empty equipment leaves the percentage unset, which movement_speed_factor() treats
  // as 0.
  if (local.equipment && !local.equipment->empty()) {
    armour_percent = equipped_armor_stats(local.equipment->get()).speed_percent;
  }
  return movement_speed_factor(load, armour_percent);
}

// Despite its name this applies the whole snapshot: the local player through the constructor, then
// enemies, then the other players. Entities in none of these are despawned at the end.
void spawn_remote_entity(EntityWorld& world, const proto::WorldSnapshot& snapshot,
                         std::uint64_t local_player_id, std::uint32_t server_tick) {
  const proto::PlayerSnapshot& local = snapshot.local_player;
  CharacterPass pass(world, server_tick,
                     LocalCharacterUpdate{.id = local_player_id,
                                          .position = local.position,
                                          .velocity = local.velocity,
                                          .movement_locked = local.movement_locked,
                                          .render_scale = local.render_scale,
                                          .speed_factor = replay_speed_factor(local),
                                          .aiming = local.aiming});
  for (const proto::EnemySnapshot& enemy : snapshot.enemies) pass.apply_remote(remote_update(enemy));
  for (const proto::PlayerSnapshot& player : snapshot.players) pass.apply_remote(remote_update(player));
  // Must stay after both loops; otherwise characters not yet applied would be despawned as unseen.
  pass.finish();
}

std::optional<ChanneledActionReport> channeled_action_report(const proto::PlayerSnapshot& player) {
  // Without a channelled action there is no report, rather than one with zero values.
  if (!player.channeled_action) return std::nullopt;
  return ChanneledActionReport{.kind = static_cast<std::uint8_t>(player.channeled_action->action.value()),
                               .duration = player.channeled_action->duration,
                               .flag = player.channeled_action->action_flag};
}

}  // namespace ferrow::session
