/*
 * Supplies a time source over std::chrono::steady_clock, whose readings never go backwards.
 */
#include "ferrow/client_lib/monotonic_clock.hpp"

namespace ferrow::client {

MonotonicClock steady_monotonic_clock() {
  return [] { return std::chrono::steady_clock::now(); };
}

}  // namespace ferrow::client
