// Applying resolved snapshots to the session on the frame thread.
#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "ferrow/session/game_session.hpp"
#include "ferrow/session/snapshot_entities.hpp"
#include "ferrow/shared/log.hpp"

namespace ferrow::session {

void GameSession::apply_world_snapshot(proto::WorldSnapshot snapshot) {
  // Only snapshots of the current instance reach the session.
  if (shared_->current_instance_id() != snapshot.instance_id) return;
  // Made as a non-const object, because apply_owned_snapshot() still changes it before it is
  // published.
  apply_owned_snapshot(std::make_shared<proto::WorldSnapshot>(std::move(snapshot)));
}

void GameSession::apply_resolved_snapshot(ResolvedSnapshot resolved) {
  if (shared_->current_instance_id() != resolved->instance_id) return;
  // The last handle: no other thread holds the snapshot or can reach it any
  // more. The fence orders this thread's changes after every read the other
  // holders made before they let go of theirs.
  if (resolved.use_count() == 1) {
    std::atomic_thread_fence(std::memory_order_acquire);
    // Writing through the cast is defined just for a snapshot that was created non-const, so
    // whoever makes a ResolvedSnapshot must not build it as a const object.
    apply_owned_snapshot(std::const_pointer_cast<proto::WorldSnapshot>(std::move(resolved)));
    return;
  }
  // Others may still be reading this snapshot, so the changes go into a copy.
  apply_owned_snapshot(std::make_shared<proto::WorldSnapshot>(*resolved));
}

// Takes a snapshot no one else can see, completes it, brings prediction and world up to it, and
// publishes it last. The changes to the snapshot, cached inventory and fire mode, must be done by
// then, since readers receive it as const. Without a local player id the world, missions and
// reconciliation are skipped, but the tick is still acknowledged and the snapshot published.
void GameSession::apply_owned_snapshot(std::shared_ptr<proto::WorldSnapshot> owned) {
  proto::WorldSnapshot& snapshot = *owned;
  // Has to come first: replay_speed_factor(), used by the spawn and the replay below, takes the
  // armour from the equipment filled in here.
  if (local_player_id_) resolve_cached_state(snapshot.local_player);

  const std::uint32_t server_tick = prediction_.begin_snapshot(snapshot.tick, clock_());
  if (local_player_id_) {
    spawn_remote_entity(world_, snapshot, *local_player_id_, server_tick);
    // The first dereference opens the optional, the second the handle inside it.
    if (const auto& progress = snapshot.local_player.mission_progress) missions_.apply_progress(**progress);
    prediction_.realign_client_tick(server_tick);
    // Replaying inputs needs the map; until it is ready the prediction stays unreconciled, yet the
    // inputs are acknowledged all the same.
    if (const std::shared_ptr<const MapData> map = shared_->ready_map_data()) {
      count_reconciliation(prediction_.reconcile(world_, *local_player_id_, *map,
                                                 replay_speed_factor(snapshot.local_player),
                                                 snapshot.acked_input_sequence));
    }
    prediction_.acknowledge(snapshot.acked_input_sequence);
  }

  acknowledge(snapshot.tick);
  ++stats_.snapshots_applied;
  settle_fire_mode(snapshot);
  // After this move the snapshot belongs to its readers, and the reference above must not be
  // written through any more.
  shared_->publish_snapshot(std::move(owned));
}

void GameSession::count_reconciliation(const Reconciliation& reconciliation) {
  switch (reconciliation.kind) {
    case Reconciliation::Kind::Corrected:
      ++stats_.prediction_corrections;
      stats_.largest_correction = std::max(stats_.largest_correction, reconciliation.error);
      break;
    // A snap is counted, but its distance does not enter the largest correction.
    case Reconciliation::Kind::Snapped: ++stats_.prediction_snaps; break;
    case Reconciliation::Kind::Skipped:
    case Reconciliation::Kind::Kept: break;
  }
}

// Enters an instance with its first snapshot. The id is set rather than compared, and store and
// world are reset before the snapshot is published. No acknowledgement is sent and no cached state
// is resolved on this path.
void GameSession::apply_snapshot(std::uint64_t instance_id, proto::WorldSnapshot snapshot) {
  shared_->set_current_instance_id(instance_id);
  shared_->reset_snapshot_store(instance_id);
  reset_for_instance(snapshot);
  shared_->publish_snapshot(std::make_shared<const proto::WorldSnapshot>(std::move(snapshot)));
}

void GameSession::reset_for_instance(const proto::WorldSnapshot& snapshot) {
  const std::uint32_t server_tick = prediction_.reset(snapshot.tick, clock_());
  world_.reset(random_hash_key());
  // Follows the reset, so the world starts out with this snapshot's characters.
  if (local_player_id_) spawn_remote_entity(world_, snapshot, *local_player_id_, server_tick);
}

// The caller must have checked that there is a local player id; it is dereferenced here unchecked.
void GameSession::resolve_cached_state(proto::PlayerSnapshot& local) {
  local.inventory =
      inventory_cache_.resolve(*local_player_id_, local.inventory_version, std::move(local.inventory));
  local.equipment =
      equipment_cache_.resolve(*local_player_id_, local.equipment_version, std::move(local.equipment));
}

// Reconciles the mode the player picked with the one the server reports. With an override of 2, a
// snapshot without an index is shown as 2, one with 2 confirms it and clears the override, and one
// with 1 makes the override 1, which the next snapshot reporting 1 clears.
void GameSession::settle_fire_mode(proto::WorldSnapshot& snapshot) {
  proto::PlayerSnapshot& local = snapshot.local_player;
  // ItemKind equality already compares the payloads of map items.
  if (equipped_item_ != local.weapon_type) {
    // The override was picked for the previous item and means nothing for the new one.
    fire_mode_override_.reset();
    equipped_item_ = local.weapon_type;
    return;
  }
  if (!fire_mode_override_) return;
  if (!local.weapon_option_index) {
    local.weapon_option_index = *fire_mode_override_;  // show the player's choice
  } else if (*local.weapon_option_index == *fire_mode_override_) {
    fire_mode_override_.reset();  // confirmed
  } else {
    fire_mode_override_ = *local.weapon_option_index;  // the server's mode wins
  }
}

void GameSession::acknowledge(std::uint32_t tick) {
  if (transport_) (void)transport_->send(proto::client_msg::SnapshotAck{tick});
}

void GameSession::clear_map_data() {
  // The controller refuses to leave while map data is streaming in, and then nothing is cleared.
  if (!shared_->join_controller().leave_instance_unless_streaming()) {
    FERROW_LOG_REPEATS(Warn, kSessionTarget,
                       "clear_map_data(): SKIPPING - controller is actively streaming data");
    return;
  }
  FERROW_LOG_REPEATS(Debug, kSessionTarget, "clear_map_data(): triggering controller leave instance");
}

}  // namespace ferrow::session
