#pragma once

#include <chrono>
#include <functional>

namespace ferrow::session {

// A reading of the monotonic clock.
using MonotonicTime = std::chrono::steady_clock::time_point;

// Where a component reads the monotonic clock; tests hand in a clock they move by hand.
using MonotonicClock = std::function<MonotonicTime()>;

// The process's steady clock.
[[nodiscard]] MonotonicClock steady_monotonic_clock();

}  // namespace ferrow::session
