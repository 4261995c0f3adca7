/*
 * Keeps the state shared between message handling and the frame thread, each piece behind its own
 * lock, and turns world updates into full snapshots. A keyframe replaces the baseline; a delta is
 * applied to the baseline, and its result becomes the next one. Resolved snapshots wait in a
 * bounded history until they are taken all at once, as waiting pings and pongs are. Several
 * methods move old snapshots out under the lock and free them after it, which keeps the locks
 * short.
 */
#include "ferrow/session/session_shared.hpp"
#include <utility>

#include <algorithm>
#include <iterator>
#include <variant>

#include <fmt/format.h>

#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/apply_world_delta.hpp"
#include "ferrow/session/client_event.hpp"

namespace ferrow::session {

void SessionShared::push(ClientEvent event) {
  bus_->push(std::move(event));
}

namespace {

constexpr std::string_view kNoBaselineText =
    "Delta snapshot received with no cached baseline, waiting for keyframe";
constexpr std::string_view kStaleBaselineText =
    "Delta snapshot does not follow the cached baseline, waiting for keyframe";
constexpr std::string_view kRefusedDeltaText = "Delta snapshot refused: ";

JoinProgress initial_join_progress(const MonotonicClock& clock) {
  JoinProgress progress;
  progress.started_at = clock();
  return progress;
}

}  // namespace

// The clock is copied twice before it is moved, and members are initialised in the order of their
// declaration, so join_controller_ must stay declared after clock_ and join_progress_.
SessionShared::SessionShared(std::shared_ptr<ClientEventBus> bus, MonotonicClock clock)
    : bus_(std::move(bus)),
      clock_(clock),
      join_progress_(initial_join_progress(clock)),
      join_controller_(std::move(clock)) {}

ResolvedSnapshot SessionShared::resolve_snapshot(const proto::WorldUpdate& update) {
  if (const auto* keyframe = std::get_if<proto::world_update::Keyframe>(&update)) {
    // Made changeable, for the frame thread to take over once it alone holds it.
    auto resolved = std::make_shared<proto::WorldSnapshot>(keyframe->value);
    // The baseline and the caller now share this one snapshot, so it must not be changed while
    // both hold it.
    baseline_.set(resolved);
    return resolved;
  }
  const proto::DeltaWorldSnapshot& delta = std::get<proto::world_update::Delta>(update).value;
  // Holding a shared pointer of its own keeps the base alive while the delta is applied without
  // the lock.
  const ResolvedSnapshot base = baseline_.get();
  if (!base) {
    FERROW_LOG_REPEATS(Warn, kSessionTarget, std::string(kNoBaselineText));
    return nullptr;
  }
  // Only an exact match will do: on a baseline at tick 40, a delta with base_tick 40 is applied,
  // while 39 or 41 is refused, as is one from another instance.
  if (base->instance_id != delta.instance_id || base->tick != delta.base_tick) {
    FERROW_LOG_REPEATS(Warn, kSessionTarget, std::string(kStaleBaselineText),
                       {"baseline_instance", base->instance_id}, {"baseline_tick", base->tick},
                       {"delta_instance", delta.instance_id}, {"delta_base_tick", delta.base_tick},
                       {"delta_tick", delta.tick});
    // Forget the baseline unless a keyframe replaced it meanwhile.
    ResolvedSnapshot released;  // dropped after the lock
    baseline_.write([&](ResolvedSnapshot& held) {
      if (held && held->instance_id == base->instance_id && held->tick == base->tick) released = std::move(held);
    });
    return nullptr;
  }
  // Made where it is shared, rather than beside it and moved in.
  auto resolved = std::make_shared<proto::WorldSnapshot>();
  if (const Result<void> applied = proto::apply_world_delta_into(*resolved, *base, delta); !applied.ok()) {
    // Dropped as if it never came: the baseline stays, and a delta that
    // builds on the refused one finds it stale.
    FERROW_LOG_REPEATS(Warn, kSessionTarget,
                       fmt::format("{}{}", kRefusedDeltaText, applied.error().message()),
                       {"delta_tick", delta.tick});
    return nullptr;
  }
  // Reached only when the delta applied in full; the next delta has to build on this result.
  baseline_.set(resolved);
  return resolved;
}

void SessionShared::store_in_history(ResolvedSnapshot snapshot) {
  ResolvedSnapshot released;  // dropped after the lock
  snapshot_history_.write([&](std::vector<ResolvedSnapshot>& history) {
    // When the history is full the oldest snapshot makes room, so a reader that falls behind loses
    // the earliest ones and keeps the newest.
    if (history.size() >= kSnapshotHistoryLimit) {
      released = std::move(history.front());
      history.erase(history.begin());
    }
    history.push_back(std::move(snapshot));
  });
}

std::vector<ResolvedSnapshot> SessionShared::take_snapshot_history() {
  std::vector<ResolvedSnapshot> taken;
  take_snapshot_history(taken);
  return taken;
}

void SessionShared::take_snapshot_history(std::vector<ResolvedSnapshot>& into) {
  // Cleared before the lock, so snapshots the caller still held are freed outside it. The swap
  // then leaves the emptied buffer with the history, whose capacity is used again.
  into.clear();
  snapshot_history_.write([&](std::vector<ResolvedSnapshot>& history) { into.swap(history); });
}

void SessionShared::reset_snapshot_store(std::uint64_t instance_id) {
  std::vector<ResolvedSnapshot> released;  // dropped after the locks
  snapshot_history_.write([&](std::vector<ResolvedSnapshot>& history) {
    // A partition, not a removal: the other instances' snapshots stay whole at
    // the end, so they are moved out and freed only after the locks.
    const auto other = std::stable_partition(history.begin(), history.end(), [&](const ResolvedSnapshot& snapshot) {
      return snapshot->instance_id == instance_id;
    });
    released.assign(std::make_move_iterator(other), std::make_move_iterator(history.end()));
    history.erase(other, history.end());
  });
  ResolvedSnapshot old_baseline;
  // A baseline of another instance goes too, so deltas yield nothing until a keyframe arrives. One
  // that already belongs to instance_id is kept, since later deltas build on it.
  baseline_.write([&](ResolvedSnapshot& held) {
    if (held && held->instance_id != instance_id) old_baseline = std::move(held);
  });
}

void SessionShared::publish_snapshot(std::shared_ptr<const proto::WorldSnapshot> snapshot) {
  current_snapshot_.set(std::move(snapshot));
}

// Readers may still hold the published snapshot, so a copy is patched and put in its place. Copy
// and exchange share one lock, so a snapshot published meanwhile cannot be overwritten by an older
// one. Without a snapshot nothing happens.
void SessionShared::show_fire_mode(std::uint8_t mode) {
  std::shared_ptr<const proto::WorldSnapshot> previous;  // released after the lock
  current_snapshot_.write([&](std::shared_ptr<const proto::WorldSnapshot>& held) {
    if (!held) return;
    auto patched = std::make_shared<proto::WorldSnapshot>(*held);
    patched->local_player.weapon_option_index = mode;
    previous = std::exchange(held, std::move(patched));
  });
}

std::vector<std::uint64_t> SessionShared::take_pending_pings() {
  std::vector<std::uint64_t> taken;
  // Swapping with an empty list takes the pings in arrival order and leaves none behind to be
  // answered twice.
  pending_pings_.write([&](std::vector<std::uint64_t>& pings) { taken.swap(pings); });
  return taken;
}

void SessionShared::note_ping_flood() {
  FERROW_LOG_REPEATS(
      Warn, kSessionTarget,
      fmt::format("Ping flood cut: only the newest {} Pings of a frame are answered", kMaxPongsPerFrame));
}

std::vector<ReceivedPong> SessionShared::take_received_pongs() {
  std::vector<ReceivedPong> taken;
  received_pongs_.write([&](std::vector<ReceivedPong>& pongs) { taken.swap(pongs); });
  return taken;
}

void SessionShared::age_region_banner(float dt) {
  region_banner_.write([&](RegionBannerState& state) { state.age(dt); });
}

void SessionShared::clear_region_banner() {
  region_banner_.write([](RegionBannerState& state) { state.clear(); });
}

std::optional<RegionBannerView> SessionShared::region_banner() const {
  return region_banner_.read([](const RegionBannerState& state) { return state.view(); });
}

std::shared_ptr<const MapData> SessionShared::ready_map_data() const {
  return join_controller_.ready_map_data();
}

std::shared_ptr<const WorldEntityStore> SessionShared::ready_world_entities() const {
  return join_controller_.ready_world_entities();
}

}  // namespace ferrow::session
