#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ferrow/shared/log.hpp"
#include "ferrow/shared/repeat_spacing.hpp"

namespace ferrow::log {

// What one logger knows of the repeated lines (FERROW_LOG_REPEATS) written
// through it: for each kind of line, when its last line was written, that
// line's message and how many have been held back since. Callable from any
// thread; the lines to write are handed back, to be written outside its lock.
class RepeatTable {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // Kinds kept at most; the lines of kinds past them are counted together.
  static constexpr std::size_t kMaxKinds = 512;

  // Whether the line met at `now` is written; when it is held back and the
  // spacing has passed, `due` receives the kind's count line (this one in it).
  [[nodiscard]] bool admit(const RepeatSite& site, std::uint32_t key, TimePoint now,
                           std::optional<Event>& due);
  // The message of the line just let through, for the count that may follow.
  void keep(const RepeatSite& site, std::uint32_t key, const std::string& message);
  // The count lines whose spacing has passed at `now`.
  [[nodiscard]] std::vector<Event> due(TimePoint now);
  // Every count line still held, spaced or not.
  [[nodiscard]] std::vector<Event> held(TimePoint now);
  // Whether any kind holds lines back (read without the lock: a change made
  // meanwhile shows at the next call).
  [[nodiscard]] bool holding() const { return holding_.load(std::memory_order_relaxed) > 0; }

 private:
  struct Key {
    const RepeatSite* site = nullptr;
    std::uint32_t key = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept;
  };
  struct Kind {
    const RepeatSite* site = nullptr;
    RepeatSpacing spacing;
    std::string message;  // the last line's
  };

  // The kind's entry, or null when the table is full.
  Kind* find_or_add(const RepeatSite& site, std::uint32_t key);
  static Event count_line(const Kind& kind, const RepeatSpacing::Count& count);
  // Keeps `holding_` in step with one kind that held (`was`) and holds (`is`).
  void note_holding(bool was, bool is);

  std::mutex mutex_;
  std::unordered_map<Key, Kind, KeyHash> kinds_;
  std::uint64_t overflow_ = 0;  // lines of kinds past kMaxKinds
  std::atomic<std::size_t> holding_{0};  // kinds whose spacing holds lines back
};

}  // namespace ferrow::log
