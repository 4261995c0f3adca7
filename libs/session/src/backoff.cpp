/*
 * Computes the waits between retries, doubling them up to a cap and giving up once the attempt
 * limit or the total waiting budget is used up. next_delay() charges each delay it computes
 * against the budget and prepares the next one; an empty result tells the caller to stop. reset()
 * goes back to the initial delay with nothing spent.
 */
#include "ferrow/session/backoff.hpp"

#include <algorithm>
#include <limits>

#include "ferrow/shared/saturating.hpp"

namespace ferrow::session {
namespace {

constexpr std::uint32_t kJitterMultiplier = 32557;
constexpr std::uint32_t kJitterMask = 0xFFFF;
constexpr float kJitterScale = 65535.0F;

// Nanoseconds past the last whole second of the wall clock; 0 before the epoch.
std::uint32_t subsecond_nanos(std::chrono::system_clock::time_point now) {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch());
  return Duration::from_chrono(since_epoch).subsec_nanos();
}

}  // namespace

Backoff::Backoff(const BackoffConfig& config)
    : initial_(config.initial),
      max_(config.max),
      budget_(config.budget),
      max_attempts_(config.max_attempts),
      jitter_(config.jitter),
      current_(config.initial) {}

// With max_attempts at 5, the first four calls give 0.5, 1, 2 and 4 s before jitter, and the fifth
// gives nothing.
Backoff Backoff::loading_gate() {
  return Backoff(BackoffConfig{.initial = Duration::from_millis(500),
                               .max = Duration::from_secs(4),
                               .budget = Duration::from_secs(15),
                               .max_attempts = 5,
                               .jitter = 0.2F});
}

Backoff Backoff::social_reconnect() {
  return Backoff(BackoffConfig{.initial = Duration::from_secs(1),
                               .max = Duration::from_secs(30),
                               .budget = Duration::from_secs(std::numeric_limits<std::int64_t>::max()),
                               .max_attempts = std::numeric_limits<std::uint32_t>::max(),
                               .jitter = 0.0F});
}

std::optional<Duration> Backoff::next_delay() {
  return next_delay(std::chrono::system_clock::now());
}

std::optional<Duration> Backoff::next_delay(std::chrono::system_clock::time_point now) {
  if (attempts_ < std::numeric_limits<std::uint32_t>::max()) ++attempts_;
  if (attempts_ >= max_attempts_) return std::nullopt;
  if (spent_ >= budget_) return std::nullopt;
  const Duration delay = jitter_ > 0.0F ? jittered(current_, now) : current_;
  // The delay is charged before the last budget check, so one that crosses the budget is withheld
  // yet still spent, and later calls also come back empty until reset().
  spent_ = spent_.saturating_add(delay);
  current_ = std::min(current_.saturating_mul(2), max_);
  if (spent_ > budget_) return std::nullopt;
  return delay;
}

void Backoff::reset() {
  attempts_ = 0;
  spent_ = Duration{};
  current_ = initial_;
}

Duration Backoff::jittered(Duration delay, std::chrono::system_clock::time_point now) const {
  // The product may wrap in 32 bits, which does no harm as only its low 16 bits are kept.
  const std::uint32_t r = ((subsecond_nanos(now) * kJitterMultiplier) ^ delay.nanos_low32()) & kJitterMask;
  const float u = static_cast<float>(r) / kJitterScale;
  // u runs from 0 to 1, so a jitter of 0.2 gives a factor from 0.8 to 1.2, and 500 ms becomes
  // about 400 to 600 ms. The floor of 0 keeps a jitter above 1 from giving a negative delay.
  const float factor = std::max(0.0F, 1.0F + jitter_ * (2.0F * u - 1.0F));
  return Duration::from_nanos(saturating_cast<std::uint64_t>(factor * delay.as_nanos_f32()));
}

}  // namespace ferrow::session
