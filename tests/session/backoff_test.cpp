/*
 * Checks the delays that Backoff hands out and the state it keeps between calls. A call to
 * next_delay either returns a wait and doubles the current delay up to a cap, or returns nullopt
 * when the attempt limit or the time budget is reached. Jitter is drawn from the clock reading
 * passed in, so the tests use fixed time points to get repeatable results, and switch jitter off
 * where they compare whole sequences.
 */
#include "ferrow/session/backoff.hpp"

#include <chrono>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::session {
namespace {

using std::chrono::nanoseconds;
using std::chrono::seconds;
using TimePoint = std::chrono::system_clock::time_point;

// The time_point constructor does not narrow implicitly, so this needs a system_clock that ticks
// in nanoseconds or finer.
TimePoint at(seconds whole, nanoseconds subsec) {
  return TimePoint(whole + subsec);
}

// Takes the Backoff by value, so the calls advance a private copy. The same `now` goes into each
// call; with zero jitter its value does not matter.
std::vector<std::optional<Duration>> delays(Backoff backoff, int calls,
                                            TimePoint now = at(seconds(0), nanoseconds(0))) {
  std::vector<std::optional<Duration>> out;
  for (int i = 0; i < calls; ++i) out.push_back(backoff.next_delay(now));
  return out;
}

// Returns an optional so that delays and nullopt can stand side by side in an expected list.
std::optional<Duration> ms(std::uint64_t millis) {
  return Duration::from_millis(millis);
}

TEST(BackoffTest, SequencesWithoutJitter) {
  struct Case {
    const char* name;
    BackoffConfig config;
    int calls;
    std::vector<std::optional<Duration>> expected;
  };
  const auto none = std::nullopt;
  // The settings are, in order, first delay, cap, budget, attempt limit and jitter. The refusing
  // call counts as an attempt, so a limit of 5 yields four delays although only 7.5 s of the 15 s
  // are spent. The budget is inclusive: 5 + 5 s fits into 10 s, while 10 + 10 s does not fit into
  // 15 s.
  const Case cases[] = {
      {"loading gate without jitter: four delays, the fifth call gives up",
       {Duration::from_millis(500), Duration::from_secs(4), Duration::from_secs(15), 5, 0.0F},
       6,
       {ms(500), ms(1000), ms(2000), ms(4000), none, none}},
      {"capped at max",
       {Duration::from_secs(1), Duration::from_secs(30), Duration::from_secs(1000), 100, 0.0F},
       8,
       {ms(1000), ms(2000), ms(4000), ms(8000), ms(16000), ms(30000), ms(30000), ms(30000)}},
      {"budget reached exactly still gives the delay, then stops",
       {Duration::from_secs(5), Duration::from_secs(5), Duration::from_secs(10), 100, 0.0F},
       3,
       {ms(5000), ms(5000), none}},
      {"a delay that overshoots the budget is withheld",
       {Duration::from_secs(10), Duration::from_secs(10), Duration::from_secs(15), 100, 0.0F},
       3,
       {ms(10000), none, none}},
      {"one attempt allowed: nothing at all",
       {Duration::from_secs(1), Duration::from_secs(1), Duration::from_secs(10), 1, 0.0F},
       2,
       {none, none}},
      {"zero attempts allowed: nothing at all",
       {Duration::from_secs(1), Duration::from_secs(1), Duration::from_secs(10), 0, 0.0F},
       1,
       {none}},
      {"negative jitter means none",
       {Duration::from_millis(300), Duration::from_secs(1), Duration::from_secs(10), 10, -0.5F},
       4,
       {ms(300), ms(600), ms(1000), ms(1000)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(delays(Backoff(c.config), c.calls), c.expected);
  }
}

TEST(BackoffTest, BuiltInConfigurations) {
  const Backoff gate = Backoff::loading_gate();
  EXPECT_EQ(gate.initial(), Duration::from_millis(500));
  EXPECT_EQ(gate.max(), Duration::from_secs(4));
  EXPECT_EQ(gate.budget(), Duration::from_secs(15));
  EXPECT_EQ(gate.max_attempts(), 5U);
  EXPECT_FLOAT_EQ(gate.jitter(), 0.2F);
  EXPECT_EQ(gate.current(), gate.initial());
  EXPECT_EQ(gate.attempts(), 0U);
  EXPECT_EQ(gate.spent(), Duration{});

  EXPECT_EQ(delays(Backoff::social_reconnect(), 7),
            (std::vector<std::optional<Duration>>{ms(1000), ms(2000), ms(4000), ms(8000), ms(16000),
                                                  ms(30000), ms(30000)}));
  // This is the largest signed 64-bit number of seconds, so in practice the budget never ends the
  // reconnecting.
  EXPECT_EQ(Backoff::social_reconnect().budget(), Duration::from_secs(9223372036854775807ULL));
}

// Clock readings chosen so the jitter draw r is 0, 0xFFFF and 0x8000 for the
// loading gate's first delay (0.5 s): factors 0.8, 1.2 and just above 1.
TEST(BackoffTest, JitterFollowsTheClock) {
  struct Case {
    const char* name;
    TimePoint now;
    std::uint64_t expected_nanos;
  };
  // For the middle draw, 0.5 s times 0.8 + 0.4 * 0x8000 / 0xFFFF is about 500'001'526 ns; floats
  // of this size lie 32 apart, and 500'001'536 is the nearest. A sub-second part of zero is not
  // the lowest draw: it gives a factor of about 0.958.
  const Case cases[] = {
      {"lowest draw", at(seconds(1700000000), nanoseconds(6400)), 400'000'000},
      {"highest draw", at(seconds(1700000000), nanoseconds(48731)), 600'000'000},
      {"middle draw", at(seconds(12), nanoseconds(39168)), 500'001'536},
      {"only the sub-second part counts", at(seconds(99), nanoseconds(48731)), 600'000'000},
      {"before the epoch counts as zero", at(seconds(-5), nanoseconds(-48731)), 478'907'456},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Backoff backoff = Backoff::loading_gate();
    EXPECT_EQ(backoff.next_delay(c.now), Duration::from_nanos(c.expected_nanos));
    // The budget is charged with the delay as handed out, jitter included.
    EXPECT_EQ(backoff.spent(), Duration::from_nanos(c.expected_nanos));
    EXPECT_EQ(backoff.current(), Duration::from_secs(1));  // doubling ignores the jitter
  }
}

TEST(BackoffTest, JitteredDelaysStayWithinTwentyPercent) {
  // The step is no round number, so the low digits vary too; it gives about a thousand readings
  // spread over one second.
  for (std::int64_t subsec = 0; subsec < 1'000'000'000; subsec += 997'331) {
    Backoff backoff = Backoff::loading_gate();
    for (int attempt = 0; attempt < 4; ++attempt) {
      // Read before the call, because next_delay already moves it on to the next delay.
      const Duration current = backoff.current();
      const auto delay = backoff.next_delay(at(seconds(1), nanoseconds(subsec)));
      if (!delay) break;  // a large draw can exhaust the budget early
      EXPECT_GE(delay->as_nanos_saturating(), current.as_nanos_saturating() * 8 / 10) << subsec;
      // The extra nanosecond leaves room for rounding at the upper end.
      EXPECT_LE(delay->as_nanos_saturating(), current.as_nanos_saturating() * 12 / 10 + 1) << subsec;
    }
  }
}

TEST(BackoffTest, ResetStartsOverButKeepsTheSettings) {
  Backoff backoff(
      BackoffConfig{Duration::from_secs(1), Duration::from_secs(8), Duration::from_secs(5), 3, 0.0F});
  EXPECT_EQ(backoff.next_delay(), ms(1000));
  EXPECT_EQ(backoff.next_delay(), ms(2000));
  // Both limits refuse this call: it is the third attempt of 3, and 1 + 2 + 4 s would pass the 5 s
  // budget. It still counts, so attempts() is 3.
  EXPECT_EQ(backoff.next_delay(), std::nullopt);
  EXPECT_EQ(backoff.attempts(), 3U);
  backoff.reset();
  EXPECT_EQ(backoff.attempts(), 0U);
  EXPECT_EQ(backoff.spent(), Duration{});
  EXPECT_EQ(backoff.current(), Duration::from_secs(1));
  EXPECT_EQ(backoff.max(), Duration::from_secs(8));
  EXPECT_EQ(backoff.next_delay(), ms(1000));
}

TEST(BackoffTest, SpentSaturatesInsteadOfWrapping) {
  Backoff backoff(BackoffConfig{Duration::max(), Duration::max(), Duration::max(), 10, 0.0F});
  // A delay equal to the whole budget is allowed. Doubling the current delay afterwards must stay
  // at the maximum; a wrapped value would give a short wait.
  EXPECT_EQ(backoff.next_delay(), Duration::max());
  EXPECT_EQ(backoff.spent(), Duration::max());
  EXPECT_EQ(backoff.current(), Duration::max());
  EXPECT_EQ(backoff.next_delay(), std::nullopt);  // spent has reached the budget
}

}  // namespace
}  // namespace ferrow::session
