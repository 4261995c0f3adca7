#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "ferrow/session/duration.hpp"

namespace ferrow::session {

// Delays between connection retries: doubling from `initial` up to `max`, with
// optional jitter, an attempt limit and a budget for the sum of all delays.
struct BackoffConfig {
  Duration initial;
  Duration max;
  Duration budget;
  std::uint32_t max_attempts = 0;
  float jitter = 0.0F;  // fraction; 0 or less: no jitter
};

class Backoff {
 public:
  explicit Backoff(const BackoffConfig& config);

  // The loading gate's game-server connect retries: 0.5 s doubling to 4 s,
  // 15 s in all, 5 attempts, jitter 0.2.
  [[nodiscard]] static Backoff loading_gate();
  // The social link's reconnects: 1 s doubling to 30 s, no practical limit.
  [[nodiscard]] static Backoff social_reconnect();

  // The delay before the next attempt, or nothing when the caller must give
  // up. The jitter is drawn from the wall clock; the second form takes the
  // clock's reading.
  std::optional<Duration> next_delay();
  std::optional<Duration> next_delay(std::chrono::system_clock::time_point now);

  // Back to the first delay with no attempts and nothing spent.
  void reset();

  [[nodiscard]] Duration initial() const { return initial_; }
  [[nodiscard]] Duration max() const { return max_; }
  [[nodiscard]] Duration budget() const { return budget_; }
  [[nodiscard]] std::uint32_t max_attempts() const { return max_attempts_; }
  [[nodiscard]] float jitter() const { return jitter_; }
  [[nodiscard]] Duration spent() const { return spent_; }
  [[nodiscard]] Duration current() const { return current_; }
  [[nodiscard]] std::uint32_t attempts() const { return attempts_; }

 private:
  [[nodiscard]] Duration jittered(Duration delay, std::chrono::system_clock::time_point now) const;

  Duration initial_;
  Duration max_;
  Duration budget_;
  std::uint32_t max_attempts_;
  float jitter_;
  Duration spent_;
  Duration current_;
  std::uint32_t attempts_ = 0;
};

}  // namespace ferrow::session
