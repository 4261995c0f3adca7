#pragma once

#include <cstdint>
#include <string_view>

#include "ferrow/session/duration.hpp"

// Telemetry of one connection effort to a game instance: INFO events on the
// target `connection_metrics`, tied together by the loading gate's
// `transition_id`.
namespace ferrow::session::connection_metrics {

inline constexpr std::string_view kTarget = "connection_metrics";

// The loading gate's phases as the phase-entered event names them.
enum class LoadingPhaseKind : std::uint8_t {
  Resolving,
  Connecting,
  LoadingWorld,
  Synchronizing,
  Ready,
  Failed
};

// "resolving", "connecting", "loading_world", "synchronizing", "ready", "error".
[[nodiscard]] std::string_view phase_label(LoadingPhaseKind phase);

// The next id of the process-wide gate counter: 1 for the first gate, then 2, 3, ...
[[nodiscard]] std::uint64_t next_transition_id();

void record_connection_attempt(std::uint64_t transition_id, std::string_view reason);
void record_backoff_scheduled(std::uint64_t transition_id, Duration delay, std::uint32_t attempts);
void record_phase_enter(std::uint64_t transition_id, LoadingPhaseKind phase);
void record_connection_rejection(std::uint64_t transition_id, std::string_view reason);
void record_connection_success(std::uint64_t transition_id, Duration elapsed, std::uint32_t attempts);
void record_connection_hard_fail(std::uint64_t transition_id, Duration elapsed, std::uint32_t attempts,
                                 std::string_view reason);

}  // namespace ferrow::session::connection_metrics
