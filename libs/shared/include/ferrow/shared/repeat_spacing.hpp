#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "ferrow/shared/log.hpp"

namespace ferrow {

// The rule of repeated lines (FERROW_LOG_REPEATS, log.hpp) for one kind of
// line, for the few lines that are not the logger's (a report on standard
// output): at most one line every log::kRepeatSpacing. The first of a burst
// is written at once; the ones after it are held and counted, and once the
// spacing has passed since the last line the count is due.
class RepeatSpacing {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // What a count line says.
  struct Count {
    std::uint64_t held = 0;  // occurrences held back since the last line
    double over_s = 0.0;     // seconds since the last line
    friend bool operator==(const Count&, const Count&) = default;
  };

  // An occurrence at `now`: true when its own line is written. Otherwise it
  // is held, and when the spacing has passed `due` receives the count (this
  // one among them), which is then written in its stead.
  [[nodiscard]] bool occur(TimePoint now, std::optional<Count>& due);
  // The count of the held occurrences, once the spacing has passed at `now`.
  [[nodiscard]] std::optional<Count> due(TimePoint now);
  // The count of the held occurrences, spaced or not.
  [[nodiscard]] std::optional<Count> held(TimePoint now);
  // Whether occurrences are held back, waiting for their count line.
  [[nodiscard]] bool holding() const { return held_ > 0; }

 private:
  Count take(TimePoint now);

  std::optional<TimePoint> last_line_;
  std::uint64_t held_ = 0;
};

}  // namespace ferrow
