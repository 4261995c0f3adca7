#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ferrow/session/entity_world.hpp"
#include "ferrow/session/input_history.hpp"
#include "ferrow/session/movement_prediction.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/vec2.hpp"

// The local player's prediction and the session's timing: fixed 1/60 s steps
// with one Input message each, the input history, the estimate of the
// server's tick and of the one-way latency, the client tick kept a few ticks
// ahead of the server, and the drawn position between two steps. Everything
// runs on the frame thread; time is always passed in.
namespace ferrow::session {

using Instant = std::chrono::steady_clock::time_point;

// The fixed step, as the accumulator counts it.
inline constexpr double kFixedStepSeconds = 1.0 / 60.0;
// The same step in single precision, for the render blend.
inline constexpr float kFixedStepSecondsF32 = 0.016666668f;
// A call never runs more steps than this; one that reaches it gives up the frame.
inline constexpr int kMaxStepsPerCall = 7;
// Aiming changes the speed factor by this.
inline constexpr float kAimingSpeedFactor = 0.55f;
inline constexpr double kTicksPerSecond = 60.0;
// A tick estimate farther than this from the projection jumps to it.
inline constexpr double kTickEstimateSnap = 5.0;
inline constexpr double kTickEstimateKeep = 0.9;
inline constexpr double kTickEstimateTake = 0.1;
inline constexpr double kLatencyKeep = 0.8;
inline constexpr double kLatencyTake = 0.2;
// The client tick is kept this far ahead of the server's.
inline constexpr std::uint32_t kClientTickLead = 3;
// From this difference on the client tick jumps; from the halving one it moves halfway.
inline constexpr std::int64_t kClientTickSnap = 6;
inline constexpr std::int64_t kClientTickHalve = 2;
// How far behind the tick estimate remote entities are drawn.
inline constexpr double kInterpolationDelayTicks = 2.0;
inline constexpr std::size_t kMaxRttSamples = 10;

// floor(estimate) as a tick, clamped to the u32 range (NaN gives 0).
[[nodiscard]] std::uint32_t tick_of_estimate(double estimate);

// Up to ten round-trip times in milliseconds; a new one past ten replaces the oldest.
class RttSamples {
 public:
  void record(float milliseconds);
  [[nodiscard]] std::size_t size() const { return count_; }
  // The single-precision mean in stored order, oldest first; none without samples.
  [[nodiscard]] std::optional<float> mean() const;

 private:
  std::array<float, kMaxRttSamples> samples_{};
  std::size_t count_ = 0;
};

// The session's prediction and timing fields and the operations on them.
class LocalPrediction {
 public:
  // `created`: when the session was made; it stands for the last snapshot's
  // time until the first one arrives.
  explicit LocalPrediction(Instant created);
  LocalPrediction(const LocalPrediction&) = delete;
  LocalPrediction& operator=(const LocalPrediction&) = delete;

  // Once per frame: adds `dt` to the accumulator and runs as many fixed steps
  // as it holds, at most `kMaxStepsPerCall`, each recorded in the history and
  // queued as one Input message with `flags`. Nothing is stepped before the
  // local player has an entity or without map data (null `map`); the time
  // still accumulates. A call that reaches the last allowed step gives up the
  // frame: it sends none of its inputs, forgets them, and puts the player
  // back on its authoritative state.
  void predict_input(EntityWorld& world, std::optional<std::uint64_t> local_player_id, const MapData* map,
                     std::uint8_t flags, bool aiming, float dt, Vec2 direction);

  // -- per applied snapshot, in this order --
  // Notes the snapshot's tick and time, seeds the tick estimate and the client
  // tick when unset; returns the server tick for the entity update.
  std::uint32_t begin_snapshot(std::uint32_t snapshot_tick, Instant now);
  // Moves the client tick towards server tick + lead: jumps when 6 or more
  // off, halves a gap of 2 to 5, keeps a gap below 2.
  void realign_client_tick(std::uint32_t server_tick);
  // Reconciles the local player (see `run_prediction`) when it has an entity.
  Reconciliation reconcile(EntityWorld& world, std::uint64_t local_player_id, const MapData& map,
                           float speed_factor, std::uint32_t acked_sequence) const;
  // Forgets the inputs the server reports processed.
  void acknowledge(std::uint32_t acked_sequence);

  // A new instance: the prediction starts over from the snapshot's tick.
  // Returns the server tick for the entity update.
  std::uint32_t reset(std::uint32_t snapshot_tick, Instant now);

  // Once per frame: projects the server's tick from the last snapshot and the
  // latency and eases the estimate towards it; updates the latency from the
  // round-trip samples. Before the first snapshot there is nothing to project
  // from, and the estimate stays unset so that the first snapshot sets it.
  void update_tick_estimate(Instant now);

  // The local player's drawn position: between its last two steps by the
  // accumulated time, plus its visual offset; none without its entity.
  [[nodiscard]] std::optional<Vec2> local_render_position(const EntityWorld& world,
                                                          std::optional<std::uint64_t> local_player_id) const;

  // The next input sequence, taken (shared with whoever else numbers inputs).
  std::uint32_t next_input_sequence() { return input_sequence_.fetch_add(1, std::memory_order_relaxed); }
  [[nodiscard]] std::uint32_t peek_input_sequence() const {
    return input_sequence_.load(std::memory_order_relaxed);
  }

  [[nodiscard]] std::span<const proto::client_msg::Input> outgoing_inputs() const { return outgoing_; }
  // Appends the queued Input messages to `out` and empties the queue.
  void drain_outgoing_inputs(std::vector<proto::ClientMessage>& out);

  void record_rtt_sample(float milliseconds) { rtt_samples_.record(milliseconds); }
  [[nodiscard]] std::optional<float> average_rtt_ms() const { return rtt_samples_.mean(); }

  [[nodiscard]] const InputHistory& input_history() const { return history_; }
  [[nodiscard]] double prediction_accumulator() const { return accumulator_; }
  [[nodiscard]] std::uint32_t acked_input_sequence() const { return acked_sequence_; }
  [[nodiscard]] std::uint32_t client_tick() const { return client_tick_; }
  [[nodiscard]] double server_tick_estimate() const { return server_tick_estimate_; }
  [[nodiscard]] double interpolation_delay_ticks() const { return kInterpolationDelayTicks; }
  [[nodiscard]] double one_way_latency() const { return one_way_latency_; }
  [[nodiscard]] std::uint32_t last_snapshot_tick() const { return last_snapshot_tick_; }
  [[nodiscard]] Instant last_snapshot_time() const { return last_snapshot_time_; }

 private:
  // One fixed step of the local player's entity.
  void step(EntityWorld& world, Entity local, const MapData& map, std::uint8_t flags, bool aiming,
            Vec2 direction);
  // Gives up an over-long frame: see predict_input.
  void abandon_frame(EntityWorld& world, Entity local, std::size_t steps_taken);
  void seed_tick_estimate(std::uint32_t snapshot_tick, Instant now);
  void project_server_tick(Instant now);
  void update_latency();

  InputHistory history_;
  std::vector<proto::client_msg::Input> outgoing_;
  double accumulator_ = 0.0;
  std::atomic<std::uint32_t> input_sequence_{1};
  std::uint32_t acked_sequence_ = 0;
  std::uint32_t client_tick_ = 0;      // 0: not aligned yet
  double server_tick_estimate_ = 0.0;  // 0: not set yet
  double one_way_latency_ = 0.0;       // seconds; 0: not measured yet
  std::uint32_t last_snapshot_tick_ = 0;
  Instant last_snapshot_time_;
  bool seen_snapshot_ = false;
  RttSamples rtt_samples_;
};

}  // namespace ferrow::session
