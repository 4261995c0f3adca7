/*
 * Writes structured log lines for the stages of a connection: attempt, backoff, phase change,
 * rejection, success and hard failure. Each line carries a metric or event name and a transition
 * id, so the lines of one transition can be joined later. The caller takes an id from
 * next_transition_id and passes it to each record function; nothing here remembers it. The id
 * counter is the only state.
 */
#include "ferrow/session/connection_metrics.hpp"

#include <atomic>
#include <string>

#include "ferrow/shared/log.hpp"

namespace ferrow::session::connection_metrics {

// Failed shares the fallback with values outside the enum, so both are logged as "error".
std::string_view phase_label(LoadingPhaseKind phase) {
  switch (phase) {
    case LoadingPhaseKind::Resolving: return "resolving";
    case LoadingPhaseKind::Connecting: return "connecting";
    case LoadingPhaseKind::LoadingWorld: return "loading_world";
    case LoadingPhaseKind::Synchronizing: return "synchronizing";
    case LoadingPhaseKind::Ready: return "ready";
    case LoadingPhaseKind::Failed: break;
  }
  return "error";
}

std::uint64_t next_transition_id() {
  static std::atomic<std::uint64_t> counter{0};
  // fetch_add returns the value before the addition, so the first id is 1 and 0 stays free until
  // the counter wraps. Relaxed order is enough because callers need distinct ids, not ordering of
  // other memory.
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void record_connection_attempt(std::uint64_t transition_id, std::string_view reason) {
  FERROW_INFO(kTarget, "connection attempt", {"metric", "connection_attempts_total"},
              {"transition_id", transition_id}, {"reason", std::string(reason)});
}

// The delay is logged in whole milliseconds, rounded down, so one below a millisecond shows as 0.
void record_backoff_scheduled(std::uint64_t transition_id, Duration delay, std::uint32_t attempts) {
  FERROW_INFO(kTarget, "connection backoff scheduled", {"metric", "connection_backoff_total"},
              {"transition_id", transition_id}, {"delay_ms", delay.as_millis_saturating()},
              {"attempts", attempts});
}

void record_phase_enter(std::uint64_t transition_id, LoadingPhaseKind phase) {
  FERROW_INFO(kTarget, "loading phase entered", {"event", "phase_enter"}, {"transition_id", transition_id},
              {"phase", std::string(phase_label(phase))});
}

void record_connection_rejection(std::uint64_t transition_id, std::string_view reason) {
  FERROW_INFO(kTarget, "connection rejection", {"metric", "connection_rejections_total"},
              {"transition_id", transition_id}, {"reason", std::string(reason)});
}

// The elapsed time is logged as fractional seconds to suit the metric's name: 1,500 ms gives 1.5.
void record_connection_success(std::uint64_t transition_id, Duration elapsed, std::uint32_t attempts) {
  FERROW_INFO(kTarget, "connection succeeded", {"metric", "connection_time_to_success_seconds"},
              {"transition_id", transition_id}, {"value_seconds", elapsed.as_secs_f32()},
              {"attempts", attempts});
}

void record_connection_hard_fail(std::uint64_t transition_id, Duration elapsed, std::uint32_t attempts,
                                 std::string_view reason) {
  FERROW_INFO(kTarget, "connection hard-failed", {"metric", "connection_time_to_hard_fail_seconds"},
              {"transition_id", transition_id}, {"value_seconds", elapsed.as_secs_f32()},
              {"attempts", attempts}, {"reason", std::string(reason)});
}

}  // namespace ferrow::session::connection_metrics
