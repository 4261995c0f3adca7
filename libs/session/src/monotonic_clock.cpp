/*
 * Supplies a callable clock that reads std::chrono::steady_clock afresh on each call, so its
 * readings never go backwards.
 */
#include "ferrow/session/monotonic_clock.hpp"

namespace ferrow::session {

MonotonicClock steady_monotonic_clock() {
  return [] { return std::chrono::steady_clock::now(); };
}

}  // namespace ferrow::session
