/*
 * Moves the local player ahead of the server in fixed steps and keeps the client's estimate of the
 * server's tick. Frame time collects in an accumulator, and each full step taken from it records
 * an input in the history, moves the predicted state and queues a message, which has to be drained
 * before the next prediction call. Snapshots seed the tick estimate and the client tick, while
 * round-trip samples feed a smoothed latency that shifts the estimate. Rendering blends the last
 * two predicted positions by the time left in the accumulator.
 */
#include "ferrow/session/local_prediction.hpp"

#include <algorithm>
#include <cmath>

#include "ferrow/session/movement_prediction.hpp"

namespace ferrow::session {
namespace {

constexpr double kMaxTick = 4294967295.0;
constexpr double kMillisPerSecond = 1000.0;
// The one-way latency is half the round trip.
constexpr double kOneWayShare = 0.5;

}  // namespace

// Rounds down and clamps to the 32-bit range, because casting a double outside it is undefined:
// 41.9 gives 41 and -3.0 gives 0. The negated comparison also sends NaN to 0.
std::uint32_t tick_of_estimate(double estimate) {
  const double floored = std::floor(estimate);
  if (!(floored > 0.0)) return 0;
  if (floored >= kMaxTick) return UINT32_MAX;
  return static_cast<std::uint32_t>(floored);
}

void RttSamples::record(float milliseconds) {
  // Once the window is full the oldest sample drops off the front and count_ stays put; until then
  // count_ is also the next free slot.
  if (count_ == kMaxRttSamples) {
    std::shift_left(samples_.begin(), samples_.end(), 1);
    samples_.back() = milliseconds;
    return;
  }
  samples_[count_++] = milliseconds;
}

std::optional<float> RttSamples::mean() const {
  if (count_ == 0) return std::nullopt;
  float sum = 0.0f;
  for (std::size_t i = 0; i < count_; ++i) sum += samples_[i];
  return sum / static_cast<float>(count_);
}

LocalPrediction::LocalPrediction(Instant created) : last_snapshot_time_(created) {
  outgoing_.reserve(kMaxStepsPerCall);
}

void LocalPrediction::predict_input(EntityWorld& world, std::optional<std::uint64_t> local_player_id,
                                    const MapData* map, std::uint8_t flags, bool aiming, float dt,
                                    Vec2 direction) {
  // Time is added before the checks below, so it also builds up on calls without a player or map,
  // and the first call that can step works through it up to the cap.
  accumulator_ += static_cast<double>(dt);
  // The game loop drains the queue after every call; whatever is left is stale.
  outgoing_.clear();
  if (!local_player_id || map == nullptr) return;
  const std::optional<Entity> local = world.find(*local_player_id);
  if (!local || accumulator_ < kFixedStepSeconds) return;

  // With 2.5 steps of time and a cap above two, two steps run and half a step waits for the next
  // call. Reaching the cap abandons the frame even if that last step used up the time.
  for (int steps = 1;; ++steps) {
    step(world, *local, *map, flags, aiming, direction);
    if (steps == kMaxStepsPerCall) {
      abandon_frame(world, *local, static_cast<std::size_t>(steps));
      return;
    }
    if (accumulator_ < kFixedStepSeconds) return;
  }
}

void LocalPrediction::step(EntityWorld& world, Entity local, const MapData& map, std::uint8_t flags,
                           bool aiming, Vec2 direction) {
  ReplicatedStore& store = world.store();
  const std::uint32_t sequence = next_input_sequence();
  PredictedState* predicted = store.get<PredictedState>(local);

  float factor = 1.0f;
  if (predicted != nullptr) {
    // The stored factor is left unchanged, so the aiming adjustment is worked out afresh on each
    // step and does not compound.
    factor = predicted->speed_factor;
    // The factor came with the last snapshot's aiming flag; a change since
    // then applies at once.
    if (aiming != predicted->aiming)
      factor = aiming ? factor * kAimingSpeedFactor : factor / kAimingSpeedFactor;
  }
  const MoveInput input{.sequence = sequence,
                        .direction = direction,
                        .speed = factor * kBaseMoveSpeed,
                        .speed_factor = factor,
                        .aiming = aiming};
  // Each step pushes exactly one record, which abandon_frame relies on when it drops them by step
  // count. The predicted fields are filled in below through newest(), and stay empty if either
  // state is missing.
  history_.push(
      InputRecord{.predicted_position = {}, .predicted_velocity = {}, .sequence = sequence, .input = input});

  const AuthoritativeState* authoritative = store.get<AuthoritativeState>(local);
  if (predicted != nullptr && authoritative != nullptr) {
    predicted->previous_position = predicted->position;
    predicted->previous_velocity = predicted->velocity;
    // A locked player is held at the server's position, yet the input is still recorded and sent.
    if (authoritative->movement_locked) {
      predicted->position = authoritative->position;
      predicted->velocity = authoritative->velocity;
    } else {
      predict_movement_step(predicted->position, predicted->velocity, predicted->height_level, input, map);
    }
    InputRecord& record = history_.newest();
    record.predicted_position = predicted->position;
    record.predicted_velocity = predicted->velocity;
  }

  outgoing_.push_back(proto::client_msg::Input{.sequence = sequence, .movement = direction, .flags = flags});
  ++client_tick_;
  accumulator_ -= kFixedStepSeconds;
}

void LocalPrediction::abandon_frame(EntityWorld& world, Entity local, std::size_t steps_taken) {
  // None of this frame's inputs go out, so none may be replayed either: the
  // server will never apply them, and replaying them on every snapshot until
  // a later sequence is acknowledged would pull the player off its path.
  outgoing_.clear();
  history_.drop_newest(steps_taken);

  ReplicatedStore& store = world.store();
  PredictedState* predicted = store.get<PredictedState>(local);
  const AuthoritativeState* authoritative = store.get<AuthoritativeState>(local);
  if (predicted != nullptr && authoritative != nullptr) {
    // Previous and current are set alike, so rendering does not slide from the dropped prediction
    // to the server's position.
    predicted->position = authoritative->position;
    predicted->previous_position = authoritative->position;
    predicted->velocity = authoritative->velocity;
    predicted->previous_velocity = authoritative->velocity;
  }
  if (VisualOffset* visual = store.get<VisualOffset>(local)) visual->offset = {};
  // The remaining time is dropped as well; a backlog carried over could push the next call into
  // the cap again.
  accumulator_ = 0.0;
}

void LocalPrediction::seed_tick_estimate(std::uint32_t snapshot_tick, Instant now) {
  last_snapshot_tick_ = snapshot_tick;
  last_snapshot_time_ = now;
  seen_snapshot_ = true;
  // Zero marks an estimate not yet set. Later snapshots only move the reference point, and
  // project_server_tick draws the estimate towards it.
  if (server_tick_estimate_ == 0.0) {
    server_tick_estimate_ = static_cast<double>(snapshot_tick) + one_way_latency_ * kTicksPerSecond;
  }
}

std::uint32_t LocalPrediction::begin_snapshot(std::uint32_t snapshot_tick, Instant now) {
  seed_tick_estimate(snapshot_tick, now);
  const std::uint32_t server_tick = tick_of_estimate(server_tick_estimate_);
  if (client_tick_ == 0) client_tick_ = server_tick + kClientTickLead;
  return server_tick;
}

// Large gaps jump to the target, middling ones close by half and small ones are left alone. With a
// target of 110 and a client tick of 100, the halving branch gives 105. The subtraction is done in
// 64 signed bits so that a client tick ahead of the target gives a negative gap instead of
// wrapping.
void LocalPrediction::realign_client_tick(std::uint32_t server_tick) {
  const std::uint32_t target = server_tick + kClientTickLead;
  const std::int64_t gap = std::int64_t{target} - std::int64_t{client_tick_};
  const std::int64_t distance = gap < 0 ? -gap : gap;
  if (client_tick_ == 0 || distance >= kClientTickSnap) {
    client_tick_ = target;
  } else if (distance >= kClientTickHalve) {
    client_tick_ = static_cast<std::uint32_t>(std::int64_t{client_tick_} + gap / 2);
  }
}

// Gives an empty result when the player is not in the world. The history is not trimmed here;
// acknowledge does that.
Reconciliation LocalPrediction::reconcile(EntityWorld& world, std::uint64_t local_player_id, const MapData& map,
                                          float speed_factor, std::uint32_t acked_sequence) const {
  const std::optional<Entity> local = world.find(local_player_id);
  if (!local) return {};
  return run_prediction(world, *local, history_, map, acked_sequence, speed_factor);
}

void LocalPrediction::acknowledge(std::uint32_t acked_sequence) {
  history_.trim_acknowledged(acked_sequence);
  acked_sequence_ = acked_sequence;
}

// Unlike begin_snapshot, this overwrites a client tick already running. A nonzero server estimate
// and the measured latency survive, so the returned tick may come from the earlier estimate.
std::uint32_t LocalPrediction::reset(std::uint32_t snapshot_tick, Instant now) {
  seed_tick_estimate(snapshot_tick, now);
  const std::uint32_t server_tick = tick_of_estimate(server_tick_estimate_);
  client_tick_ = server_tick + kClientTickLead;
  history_.clear();
  accumulator_ = 0.0;
  outgoing_.clear();
  acked_sequence_ = 0;
  return server_tick;
}

void LocalPrediction::update_tick_estimate(Instant now) {
  // The projection runs before the latency update, so it uses the latency of the previous call.
  if (seen_snapshot_) project_server_tick(now);
  update_latency();
}

void LocalPrediction::project_server_tick(Instant now) {
  double projected = static_cast<double>(last_snapshot_tick_) + one_way_latency_ * kTicksPerSecond;
  if (now >= last_snapshot_time_) {
    projected += std::chrono::duration<double>(now - last_snapshot_time_).count() * kTicksPerSecond;
  }
  // A large error is taken over at once, while a smaller one is blended in so that the estimate
  // moves smoothly.
  if (std::fabs(projected - server_tick_estimate_) > kTickEstimateSnap) {
    server_tick_estimate_ = projected;
  } else {
    server_tick_estimate_ = std::fma(kTickEstimateKeep, server_tick_estimate_, kTickEstimateTake * projected);
  }
}

// A mean round trip of 80 ms gives 0.04 s one way. The first value is taken whole, since zero
// means no latency yet; later ones are blended, and without samples nothing changes.
void LocalPrediction::update_latency() {
  if (const std::optional<float> mean = rtt_samples_.mean()) {
    const double latency = static_cast<double>(*mean) * kOneWayShare / kMillisPerSecond;
    one_way_latency_ =
        one_way_latency_ != 0.0 ? kLatencyKeep * one_way_latency_ + kLatencyTake * latency : latency;
  }
}

std::optional<Vec2> LocalPrediction::local_render_position(
    const EntityWorld& world, std::optional<std::uint64_t> local_player_id) const {
  if (!local_player_id) return std::nullopt;
  const std::optional<Entity> local = world.find(*local_player_id);
  if (!local) return std::nullopt;
  const PredictedState* predicted = world.store().get<PredictedState>(*local);
  if (predicted == nullptr) return std::nullopt;

  // Half a step left over gives 0.5, so positions 10 and 12 render at 11. The clamp matters when
  // predict_input returned early and left more than a full step in the accumulator.
  const float alpha = std::clamp(static_cast<float>(accumulator_) / kFixedStepSecondsF32, 0.0f, 1.0f);
  const float keep = 1.0f - alpha;
  Vec2 position{std::fma(predicted->previous_position.x, keep, predicted->position.x * alpha),
                std::fma(predicted->previous_position.y, keep, predicted->position.y * alpha)};
  if (const VisualOffset* visual = world.store().get<VisualOffset>(*local)) {
    position.x += visual->offset.x;
    position.y += visual->offset.y;
  }
  return position;
}

void LocalPrediction::drain_outgoing_inputs(std::vector<proto::ClientMessage>& out) {
  for (const proto::client_msg::Input& input : outgoing_) out.emplace_back(input);
  outgoing_.clear();
}

}  // namespace ferrow::session
