/*
 * Processes session messages from a transport one at a time and reports those that take too long.
 * The owner calls step() repeatedly: it first looks for a stop request, then receives at most one
 * message, hands it to the process callback and times that call. Slow runs go through a repeat
 * limiter, whose withheld counts are printed with a later slow line, on an idle step or at the
 * stop.
 */
#include "ferrow/session/background_processor.hpp"

#include <cstdio>

#include <fmt/format.h>

#include "ferrow/session/session_shared.hpp"

namespace ferrow::session {

ProcessorReport stdout_report() {
  return [](std::string_view line) {
    fmt::print("{}\n", line);
    std::fflush(stdout);
  };
}

std::string message_kind_text(const proto::ServerMessage& message) {
  return message_kind_text(message.index());
}

std::string message_kind_text(std::size_t variant_index) {
  return fmt::format("Discriminant({})", variant_index);
}

std::uint64_t elapsed_whole_ms(MonotonicTime start, MonotonicTime end) {
  // A clock reading that did not advance gives 0; a negative difference cast to unsigned would
  // otherwise look like a huge delay.
  if (end <= start) return 0;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count());
}

BackgroundMessageProcessor::BackgroundMessageProcessor(std::shared_ptr<const BackgroundProcessorStop> stop,
                                                       std::shared_ptr<TransportHandle> transport,
                                                       ProcessMessage process, MonotonicClock clock,
                                                       ProcessorReport report)
    : stop_(std::move(stop)),
      transport_(std::move(transport)),
      process_(std::move(process)),
      clock_(std::move(clock)),
      report_(std::move(report)) {}

BackgroundMessageProcessor BackgroundMessageProcessor::for_session(
    std::shared_ptr<const BackgroundProcessorStop> stop, std::shared_ptr<TransportHandle> transport,
    std::shared_ptr<SessionShared> shared, MonotonicClock clock, ProcessorReport report) {
  return for_shared(std::move(stop), std::move(transport), std::move(shared), std::move(clock),
                    std::move(report));
}

BackgroundMessageProcessor::Step BackgroundMessageProcessor::step() {
  // release() clears stop_, so calls after the stop end here and never reach the null transport_
  // or process_.
  if (stop_ == nullptr) return Step::Stopped;
  if (stop_->requested()) {
    // Slow messages still held are counted before the processor goes.
    report_held_slow(slow_reports_.held(clock_()));
    release();
    return Step::Stopped;
  }
  std::optional<proto::ServerMessage> message = transport_->try_recv();
  if (!message) {
    report_held_slow(slow_reports_.due(clock_()));
    return Step::Idle;
  }

  // The kind is read before the message is moved into process_, because the report needs it
  // afterwards.
  const std::size_t kind = message->index();
  const MonotonicTime started = clock_();
  process_(std::move(*message));
  const MonotonicTime ended = clock_();
  ++processed_;
  const std::uint64_t ms = elapsed_whole_ms(started, ended);
  // The time is cut to whole milliseconds and must exceed the limit, so a run less than 1 ms over
  // it is not reported.
  if (ms > static_cast<std::uint64_t>(kSlowProcessLimit.count())) report_slow(ended, ms, kind);
  return Step::Processed;
}

void BackgroundMessageProcessor::report_slow(MonotonicTime now, std::uint64_t ms, std::size_t variant_index) {
  std::optional<RepeatSpacing::Count> count;
  const bool said = slow_reports_.occur(now, count);
  if (!said && !count) return;  // held back, counted
  std::string line =
      fmt::format("SLOW background process_message: {}ms type={}", ms, message_kind_text(variant_index));
  if (count) line += fmt::format(" repeated={} over_s={:.1f}", count->held, count->over_s);
  report_(line);
}

void BackgroundMessageProcessor::report_held_slow(const std::optional<RepeatSpacing::Count>& count) {
  if (!count) return;
  report_(fmt::format("SLOW background process_message: repeated={} over_s={:.1f}", count->held, count->over_s));
}

// Drops the shared references so that this processor no longer keeps those objects alive; clearing
// process_ also destroys whatever the callback captured.
void BackgroundMessageProcessor::release() {
  stop_.reset();
  transport_.reset();
  process_ = nullptr;
}

}  // namespace ferrow::session
