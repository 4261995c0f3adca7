#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/shared/log.hpp"

namespace ferrow::test {

// A clock for the logger that tests move by hand (log::ScopedCapture). The
// link's and the intake's threads read it while the test moves it.
class LogClock {
 public:
  using Ticks = std::chrono::steady_clock::duration::rep;

  [[nodiscard]] log::Clock clock() const {
    return [ticks = ticks_] {
      return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ticks->load()));
    };
  }
  void advance(std::chrono::steady_clock::duration by) { ticks_->fetch_add(by.count()); }

 private:
  std::shared_ptr<std::atomic<Ticks>> ticks_ = std::make_shared<std::atomic<Ticks>>(0);
};

// The lines of a capture whose message begins with `text`.
inline std::vector<log::Event> lines_starting(const std::vector<log::Event>& events, std::string_view text) {
  std::vector<log::Event> found;
  for (const log::Event& event : events) {
    if (event.message.starts_with(text)) found.push_back(event);
  }
  return found;
}

// How many times the lines stand for: one each, and those a count line says
// were held back.
inline std::uint64_t occurrences(const std::vector<log::Event>& lines) {
  std::uint64_t total = 0;
  for (const log::Event& line : lines) {
    const std::optional<std::string> repeated = line.field("repeated");
    total += repeated ? std::stoull(*repeated) : 1;
  }
  return total;
}

}  // namespace ferrow::test
