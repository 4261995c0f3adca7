#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ferrow/session/monotonic_clock.hpp"
#include "ferrow/session/transport_handle.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/repeat_spacing.hpp"

// The background message processor: while a game-server connection is up, a
// task on the runtime's workers takes the decoded server messages off the
// connection's inbound queue one at a time and hands each to the session's
// shared half, so that snapshot resolution and delta application stay out of
// the frame. This is the task's logic without a runtime: `step` does one turn
// of its loop; the runtime's driver (apps/client) repeats it and waits
// `kProcessorIdleWait` whenever a turn finds the queue empty.
namespace ferrow::session {

class SessionShared;  // session_shared.hpp

// How long the task waits before it looks at an empty queue again.
inline constexpr std::chrono::milliseconds kProcessorIdleWait{1};
// A message that takes longer than this to process is reported; a server
// whose messages are all slow gets one line every log::kRepeatSpacing, the
// rest counted in it (RepeatSpacing).
inline constexpr std::chrono::milliseconds kSlowProcessLimit{5};

// The frame loop's way to end one processor. Set once, never cleared: a
// restart makes a new one.
class BackgroundProcessorStop {
 public:
  void request() { stopped_.store(true, std::memory_order_release); }
  [[nodiscard]] bool requested() const { return stopped_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> stopped_{false};
};

// Applies one server message to the session's shared half; may run on any thread.
using ProcessMessage = std::function<void(proto::ServerMessage)>;
// Where the slowness lines go (one line each, without the line break).
using ProcessorReport = std::function<void(std::string_view line)>;

// Writes a line on standard output: progress and slowness lines are not log lines.
[[nodiscard]] ProcessorReport stdout_report();

// "Discriminant(12)" for the message of variant index 12.
[[nodiscard]] std::string message_kind_text(const proto::ServerMessage& message);
[[nodiscard]] std::string message_kind_text(std::size_t variant_index);

// The whole milliseconds from `start` to `end`, truncated; 0 when the clock
// went backwards.
[[nodiscard]] std::uint64_t elapsed_whole_ms(MonotonicTime start, MonotonicTime end);

class BackgroundMessageProcessor {
 public:
  enum class Step : std::uint8_t {
    Processed,  // one message was processed; go on at once
    Idle,       // the queue was empty; wait kProcessorIdleWait
    Stopped,    // the stop flag was set; the processor has let go of its handles
  };

  // Holds the three shared handles (stop flag, link, the shared half behind
  // `process`) until it stops.
  BackgroundMessageProcessor(std::shared_ptr<const BackgroundProcessorStop> stop,
                             std::shared_ptr<TransportHandle> transport, ProcessMessage process,
                             MonotonicClock clock = steady_monotonic_clock(),
                             ProcessorReport report = stdout_report());

  // For the session's shared half: the processor keeps the handle while it
  // runs. Compiled in the session library, so that a caller does not compile the
  // server message's handling.
  [[nodiscard]] static BackgroundMessageProcessor for_session(
      std::shared_ptr<const BackgroundProcessorStop> stop, std::shared_ptr<TransportHandle> transport,
      std::shared_ptr<SessionShared> shared, MonotonicClock clock = steady_monotonic_clock(),
      ProcessorReport report = stdout_report());

  // For any shared half with `process_message(proto::ServerMessage)`: the
  // processor keeps the handle while it runs.
  template <class Shared>
  [[nodiscard]] static BackgroundMessageProcessor for_shared(
      std::shared_ptr<const BackgroundProcessorStop> stop, std::shared_ptr<TransportHandle> transport,
      std::shared_ptr<Shared> shared, MonotonicClock clock = steady_monotonic_clock(),
      ProcessorReport report = stdout_report()) {
    return BackgroundMessageProcessor(
        std::move(stop), std::move(transport),
        // The parameter is generic so that the message is complete only where
        // this is instantiated, not in every file that includes this one.
        [shared = std::move(shared)](auto&& message) { shared->process_message(std::move(message)); },
        std::move(clock), std::move(report));
  }

  // One turn: ends (Stopped) when the flag is set; else takes one message and
  // processes it (Processed), reporting it when it took over 5 ms; else Idle
  // (when the count of slow messages held back is due, it is reported).
  Step step();

  [[nodiscard]] bool stopped() const { return stop_ == nullptr; }
  [[nodiscard]] std::uint64_t processed() const { return processed_; }

 private:
  void release();
  void report_slow(MonotonicTime now, std::uint64_t ms, std::size_t variant_index);
  // The count line for the slow messages `count` says were held, if any.
  void report_held_slow(const std::optional<RepeatSpacing::Count>& count);

  std::shared_ptr<const BackgroundProcessorStop> stop_;
  std::shared_ptr<TransportHandle> transport_;
  ProcessMessage process_;
  MonotonicClock clock_;
  ProcessorReport report_;
  RepeatSpacing slow_reports_;
  std::uint64_t processed_ = 0;
};

}  // namespace ferrow::session
