/*
 * Checks that connection milestones are written as structured log events. Each record function is
 * run under a log capture, and the single event it leaves is compared by level, target, message
 * and fields. Field values are compared as text, so the number formatting is pinned too. The other
 * tests cover the phase labels, the transition id counter and filtering by target.
 */
#include "ferrow/session/connection_metrics.hpp"
#include <utility>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/log.hpp"

namespace ferrow::session::connection_metrics {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct EventCase {
  const char* name;
  // Held as a callable so that nothing is logged while the table is built; the loop runs it once
  // its capture is in place.
  std::function<void()> emit;
  std::string message;
  // Compared as a sequence: the same fields in another order fail the test.
  Fields fields;
};

TEST(ConnectionMetricsTest, EventsCarryTheirFieldsInOrder) {
  // The numbers are picked for their formatting. A delay of 1'999'900'000 ns is 1999.9 ms and is
  // written as "1999", cut and not rounded. 2500 ms becomes "2.5" seconds and a zero duration "0".
  // The largest 64-bit id must come out in full and unsigned.
  const EventCase cases[] = {
      {"attempt",
       [] { record_connection_attempt(3, "initial"); },
       "connection attempt",
       {{"metric", "connection_attempts_total"}, {"transition_id", "3"}, {"reason", "initial"}}},
      {"backoff",
       [] { record_backoff_scheduled(3, Duration::from_nanos(1'999'900'000), 1); },
       "connection backoff scheduled",
       {{"metric", "connection_backoff_total"},
        {"transition_id", "3"},
        {"delay_ms", "1999"},
        {"attempts", "1"}}},
      {"phase",
       [] { record_phase_enter(18446744073709551615ULL, LoadingPhaseKind::LoadingWorld); },
       "loading phase entered",
       {{"event", "phase_enter"}, {"transition_id", "18446744073709551615"}, {"phase", "loading_world"}}},
      {"failed phase",
       [] { record_phase_enter(4, LoadingPhaseKind::Failed); },
       "loading phase entered",
       {{"event", "phase_enter"}, {"transition_id", "4"}, {"phase", "error"}}},
      {"rejection",
       [] { record_connection_rejection(5, "reject_token_expired"); },
       "connection rejection",
       {{"metric", "connection_rejections_total"},
        {"transition_id", "5"},
        {"reason", "reject_token_expired"}}},
      {"success",
       [] { record_connection_success(6, Duration::from_millis(2500), 2); },
       "connection succeeded",
       {{"metric", "connection_time_to_success_seconds"},
        {"transition_id", "6"},
        {"value_seconds", "2.5"},
        {"attempts", "2"}}},
      {"hard fail",
       [] { record_connection_hard_fail(7, Duration{}, 0, "resolve_timeout"); },
       "connection hard-failed",
       {{"metric", "connection_time_to_hard_fail_seconds"},
        {"transition_id", "7"},
        {"value_seconds", "0"},
        {"attempts", "0"},
        {"reason", "resolve_timeout"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each row keeps the events of earlier rows out of the count below.
    log::ScopedCapture capture;
    c.emit();
    const auto events = capture.sink().events();
    // This has to be an ASSERT, because the lines below read events[0].
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].level, log::Level::Info);
    EXPECT_EQ(events[0].target, "connection_metrics");
    EXPECT_EQ(events[0].message, c.message);
    Fields fields;
    for (const auto& f : events[0].fields) fields.emplace_back(f.name, f.value);
    EXPECT_EQ(fields, c.fields);
  }
}

TEST(ConnectionMetricsTest, PhaseLabels) {
  // Failed is the one phase whose label is not its own name in snake case: it is logged as
  // "error".
  const std::pair<LoadingPhaseKind, const char*> cases[] = {
      {LoadingPhaseKind::Resolving, "resolving"},
      {LoadingPhaseKind::Connecting, "connecting"},
      {LoadingPhaseKind::LoadingWorld, "loading_world"},
      {LoadingPhaseKind::Synchronizing, "synchronizing"},
      {LoadingPhaseKind::Ready, "ready"},
      {LoadingPhaseKind::Failed, "error"},
  };
  for (const auto& [phase, label] : cases) EXPECT_EQ(phase_label(phase), label);
}

TEST(ConnectionMetricsTest, TransitionIdsStartAtOneAndGrow) {
  const std::uint64_t first = next_transition_id();
  // Only a lower bound, since ids may have been drawn earlier in the same process. The two checks
  // below need consecutive ids, so nothing else may draw one meanwhile.
  EXPECT_GE(first, 1U);
  EXPECT_EQ(next_transition_id(), first + 1);
  EXPECT_EQ(next_transition_id(), first + 2);
}

TEST(ConnectionMetricsTest, SilentWhenTheTargetIsFilteredOut) {
  // The record functions log at Info, which lies below the Warn threshold set here for their
  // target.
  log::ScopedCapture capture(log::Filter({{"connection_metrics", log::Level::Warn}}));
  record_connection_attempt(1, "retry");
  EXPECT_TRUE(capture.sink().events().empty());
}

}  // namespace
}  // namespace ferrow::session::connection_metrics
