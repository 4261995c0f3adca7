/*
 * Checks the logging library along the path a line takes. An environment string becomes a Filter,
 * the macros ask that filter before building anything, and what passes lands in a capture sink
 * whose events the tests read back. The last group covers repeated lines, where the first is
 * written at once and later ones are held and summed up in a count line. Logging has one installed
 * state at a time, so the tests set it up through ScopedCapture or by an explicit uninstall and
 * install. The repeat tests run on a clock they advance by hand, which makes the counts and
 * durations exact.
 */
#include "ferrow/shared/log.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ferrow/test_support/log_clock.hpp"

namespace ferrow::log {
namespace {

struct FilterCase {
  const char* name;
  // nullopt stands for a variable that is not set and an empty view for one set to nothing; the
  // table expects the same level from both.
  std::optional<std::string_view> env;
  const char* target;
  Level expected;
};

TEST(LogFilterTest, ClientFilterLevels) {
  // The rows pin how the environment and the built-in levels combine. Links under "client::" stay
  // at Warn unless the environment is more verbose or names them: "error" leaves client::social at
  // Warn, "info" raises client::transport to Info, and "info,client::=error" brings client::social
  // down to Error. A string with no valid entry leaves other targets at Error, while a lone valid
  // "client=debug" leaves them Off. The longest matching target wins, and a built-in entry
  // replaces an environment entry for the very same target.
  const FilterCase cases[] = {
      {"unset: library debug", std::nullopt, "ferrow_client_lib::session", Level::Debug},
      {"unset: game link warnings", std::nullopt, "client::transport", Level::Warn},
      {"unset: social link warnings", std::nullopt, "client::social", Level::Warn},
      {"unset: HTTPS warnings", std::nullopt, "client::http", Level::Warn},
      {"unset: telemetry error", std::nullopt, "connection_metrics", Level::Error},
      {"unset: other ferrow_client info", std::nullopt, "ferrow_client::main", Level::Info},
      {"empty: like unset", std::string_view(""), "client::transport", Level::Warn},
      {"garbage only: like unset", std::string_view("loud,=,x=y"), "client::update_flow", Level::Warn},
      {"garbage only: others error", std::string_view("loud,=,x=y"), "drop_telemetry", Level::Error},
      {"bare error: links still warn", std::string_view("error"), "client::social", Level::Warn},
      {"bare info: links keep info", std::string_view("info"), "client::transport", Level::Info},
      {"links named off", std::string_view("client=off"), "client::transport", Level::Off},
      {"links named at error", std::string_view("info,client::=error"), "client::social", Level::Error},
      {"one link named, the others warn", std::string_view("client::transport=error"), "client::social",
       Level::Warn},
      {"one link named keeps its level", std::string_view("client::transport=error"), "client::transport",
       Level::Error},
      {"bare level for all", std::string_view("info"), "connection_metrics", Level::Info},
      {"bare level, library keeps default", std::string_view("trace"), "ferrow_client_lib::screen",
       Level::Debug},
      {"target directive", std::string_view("client=debug"), "client::transport", Level::Debug},
      {"target directive, others off", std::string_view("client=debug"), "drop_telemetry", Level::Off},
      {"longest target wins", std::string_view("client=warn,client::transport=trace"), "client::transport",
       Level::Trace},
      {"longest target wins elsewhere", std::string_view("client=warn,client::transport=trace"),
       "client::update_flow", Level::Warn},
      {"invalid entries skipped", std::string_view("bogus=loud, connection_metrics=info"),
       "connection_metrics", Level::Info},
      {"spdlog style level names", std::string_view("warning"), "client::x", Level::Warn},
      {"built-in replaces the same target", std::string_view("ferrow_client_lib=error"),
       "ferrow_client_lib::session", Level::Debug},
      {"more specific env target beats built-in", std::string_view("ferrow_client_lib::session=warn"),
       "ferrow_client_lib::session", Level::Warn},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Filter filter = build_client_filter(c.env);
    EXPECT_EQ(filter.level_for(c.target), c.expected);
  }
}

TEST(LogFilterTest, EnabledComparesAgainstTheWinningLevel) {
  const Filter filter = build_client_filter(std::nullopt);
  // An event passes when it is at least as severe as the winning level. The library sits at Debug,
  // so Debug passes and Trace does not.
  EXPECT_TRUE(filter.enabled(Level::Debug, "ferrow_client_lib::game_loop"));
  EXPECT_FALSE(filter.enabled(Level::Trace, "ferrow_client_lib::game_loop"));
  EXPECT_TRUE(filter.enabled(Level::Warn, "client::transport"));
  EXPECT_FALSE(filter.enabled(Level::Info, "client::transport"));
  // Off only has meaning as a filter setting. An event claiming that level is refused even on a
  // target that lets Warn through.
  EXPECT_FALSE(filter.enabled(Level::Off, "client::transport"));
  EXPECT_FALSE(filter.enabled(Level::Warn, "connection_metrics"));
}

TEST(LogFilterTest, DirectiveParsing) {
  EXPECT_EQ(*parse_directive("client::transport=debug"), (Directive{"client::transport", Level::Debug}));
  // A bare level gets the empty target, which applies to all targets; surrounding blanks and
  // letter case do not matter.
  EXPECT_EQ(*parse_directive(" WARN "), (Directive{"", Level::Warn}));
  EXPECT_EQ(*parse_directive("x=off"), (Directive{"x", Level::Off}));
  // A word without "=" is read as a level, so "loud" fails instead of becoming a target. An empty
  // side of "=" and a blank inside the target fail too.
  for (const char* bad : {"", "=debug", "x=", "x=loud", "loud", "a b=info"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_directive(bad).ok());
  }
}

TEST(LogColourTest, NoColorMustBeNonEmpty) {
  EXPECT_TRUE(use_colour(std::nullopt));
  // An empty value counts as unset, so the mere presence of the variable does not turn colour off.
  EXPECT_TRUE(use_colour(std::string_view("")));
  EXPECT_FALSE(use_colour(std::string_view("1")));
}

TEST(LogCaptureTest, CapturesEventsWithFields) {
  // Without a filter argument the capture also takes Debug lines, which is why the final count is
  // 2.
  ScopedCapture capture;
  FERROW_INFO("client::transport", "Connected", {"addr", "127.0.0.1:7778"}, {"attempt", 2});
  FERROW_DEBUG("ferrow_client_lib::session", "Pong");
  const auto events = capture.sink().find("client::transport", "Connected");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].level, Level::Info);
  // Field values are kept as text, so the integer 2 comes back as "2".
  EXPECT_EQ(events[0].field("attempt"), "2");
  // Rendering gives the message and then the fields in the order they were passed, without level
  // or target.
  EXPECT_EQ(render(events[0]), "Connected addr=127.0.0.1:7778 attempt=2");
  EXPECT_EQ(capture.sink().events().size(), 2u);
}

TEST(LogCaptureTest, FilterAppliesBeforeFormatting) {
  ScopedCapture capture(build_client_filter(std::nullopt));
  int formatted = 0;
  // The comma expression raises the counter only if the macro evaluates its fields. This target is
  // at Warn, so the Debug line must be dropped before that happens and the counter stays 0 until
  // the next call.
  FERROW_DEBUG("client::transport", "hidden", {"n", (++formatted, 1)});
  FERROW_DEBUG("ferrow_client_lib::session", "shown", {"n", (++formatted, 2)});
  EXPECT_EQ(formatted, 1);
  const auto events = capture.sink().events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].message, "shown");
}

TEST(LogInstallTest, SecondInstallFails) {
  // Restore whatever is installed when the test ends.
  ScopedCapture guard;
  // The guard has already installed a logger, so without this call the first install below would
  // be the one to fail.
  uninstall();
  ASSERT_TRUE(install(Filter{}, std::make_shared<CaptureSink>()).ok());
  const Status again = install(Filter{}, std::make_shared<CaptureSink>());
  ASSERT_FALSE(again.ok());
  EXPECT_NE(again.error().message().find("already"), std::string::npos);
}

constexpr std::string_view kPeerTarget = "ferrow_client_lib::session";

// One call site that a peer makes the client reach again and again.
void peer_line(int& formatted, std::uint64_t n) {
  // Both repeat tests go through this single macro expansion, so their lines belong to one call
  // site. The message is a comma expression: formatted goes up only when the macro really
  // evaluates it, which lets a test tell held lines from formatted ones.
  FERROW_LOG_REPEATS(Warn, kPeerTarget, (++formatted, std::string("Peer line")), {"n", n});
}

TEST(LogRepeatsTest, ABurstIsWrittenWhenItStartsAndItsCountOnceTheSpacingHasPassed) {
  test::LogClock time;
  ScopedCapture capture(time.clock());
  int formatted = 0;
  for (std::uint64_t n = 1; n <= 100'000; ++n) peer_line(formatted, n);
  write_due_repeats();  // too early: the spacing has not passed
  ASSERT_EQ(capture.sink().events().size(), 1u);
  EXPECT_EQ(render(capture.sink().events()[0]), "Peer line n=1");
  EXPECT_EQ(formatted, 1);  // the held lines were never formatted

  // Advancing by exactly the spacing is enough for the count to fall due.
  time.advance(kRepeatSpacing);
  write_due_repeats();
  const std::vector<Event> lines = capture.sink().events();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].level, Level::Warn);
  EXPECT_EQ(lines[1].target, kPeerTarget);
  // The count line keeps the message, level and target but drops the n field, since the held lines
  // had different values. It counts 100,000 - 1 lines, leaving out the one already written.
  EXPECT_EQ(render(lines[1]), "Peer line repeated=99999 over_s=5.0");
  write_due_repeats();  // nothing more is held
  EXPECT_EQ(capture.sink().events().size(), 2u);

  // Quiet for a spacing: the next burst is said at once.
  time.advance(kRepeatSpacing);
  peer_line(formatted, 7);
  ASSERT_EQ(capture.sink().events().size(), 3u);
  EXPECT_EQ(render(capture.sink().events()[2]), "Peer line n=7");
}

TEST(LogRepeatsTest, APeerThatNeverStopsGetsOneLineEverySpacingAndEveryLineCounted) {
  test::LogClock time;
  ScopedCapture capture(time.clock());
  int formatted = 0;
  constexpr int kSeconds = 60;
  constexpr int kPerSecond = 1000;
  for (int second = 0; second < kSeconds; ++second) {
    for (int i = 0; i < kPerSecond; ++i) {
      // One line per simulated millisecond gives 60 * 1000 = 60,000 lines, with a chance to write
      // the due count once per simulated second.
      peer_line(formatted, 1);
      time.advance(std::chrono::milliseconds(1));
    }
    write_due_repeats();  // the frame loop's call
  }
  const std::vector<Event> written = capture.sink().events();
  // With a spacing of 5 seconds the bound is 60 / 5 + 1 = 13 lines: the opening one and at most
  // one per spacing.
  EXPECT_LE(written.size(), static_cast<std::size_t>(kSeconds / kRepeatSpacing.count() + 1));
  // Writes what is still held without waiting for the spacing. Otherwise the lines since the last
  // count would be missing from the sum below.
  write_held_repeats();
  EXPECT_EQ(test::occurrences(capture.sink().events()), static_cast<std::uint64_t>(kSeconds * kPerSecond));
}

TEST(LogRepeatsTest, KindsAreToldApartBySiteAndKeyAndTheFilterComesFirst) {
  test::LogClock time;
  Filter filter({Directive{"", Level::Info}});
  ScopedCapture capture(std::move(filter), time.clock());
  for (int round = 0; round < 3; ++round) {
    for (const std::string_view kind : {"door", "prop"}) {
      // Both kinds share this call site and are told apart by the key alone. The clock never
      // moves, so each is written in round one and held in the other two.
      FERROW_LOG_REPEATS_OF(Warn, kPeerTarget, repeat_key(kind), fmt::format("Unknown {}", kind));
    }
    FERROW_LOG_REPEATS(Info, kPeerTarget, "Other site");
    FERROW_LOG_REPEATS(Debug, kPeerTarget, "Filtered out");
  }
  std::vector<std::string> messages;
  for (const Event& event : capture.sink().events()) messages.push_back(event.message);
  EXPECT_EQ(messages, (std::vector<std::string>{"Unknown door", "Unknown prop", "Other site"}));
  // The held ones come at the end of the run; the filtered one was never counted.
  uninstall();
  std::vector<std::string> counts;
  for (const Event& event : capture.sink().events()) {
    if (event.field("repeated")) counts.push_back(event.message + " " + *event.field("repeated"));
  }
  // Door, prop and the other site give three counts; a fourth would mean the filtered Debug line
  // had been counted. Each count is 2, three rounds less the line written. The order of the count
  // lines is left open, hence the searches.
  EXPECT_EQ(counts.size(), 3u);
  EXPECT_NE(std::find(counts.begin(), counts.end(), "Unknown door 2"), counts.end());
  EXPECT_NE(std::find(counts.begin(), counts.end(), "Other site 2"), counts.end());
}

}  // namespace
}  // namespace ferrow::log
