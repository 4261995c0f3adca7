#include "ferrow/shared/log.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace ferrow::log {
namespace {

struct FilterCase {
  const char* name;
  std::optional<std::string_view> env;
  const char* target;
  Level expected;
};

TEST(LogFilterTest, ClientFilterLevels) {
  const FilterCase cases[] = {
      {"unset: library debug", std::nullopt, "ferrow_client_lib::session", Level::Debug},
      {"unset: executable error", std::nullopt, "client::transport", Level::Error},
      {"unset: telemetry error", std::nullopt, "connection_metrics", Level::Error},
      {"unset: other ferrow_client info", std::nullopt, "ferrow_client::main", Level::Info},
      {"empty: like unset", std::string_view(""), "client::transport", Level::Error},
      {"garbage only: like unset", std::string_view("loud,=,x=y"), "client::update_flow", Level::Error},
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
  EXPECT_TRUE(filter.enabled(Level::Debug, "ferrow_client_lib::game_loop"));
  EXPECT_FALSE(filter.enabled(Level::Trace, "ferrow_client_lib::game_loop"));
  EXPECT_TRUE(filter.enabled(Level::Error, "client::transport"));
  EXPECT_FALSE(filter.enabled(Level::Warn, "client::transport"));
  EXPECT_FALSE(filter.enabled(Level::Off, "client::transport"));
}

TEST(LogFilterTest, DirectiveParsing) {
  EXPECT_EQ(*parse_directive("client::transport=debug"), (Directive{"client::transport", Level::Debug}));
  EXPECT_EQ(*parse_directive(" WARN "), (Directive{"", Level::Warn}));
  EXPECT_EQ(*parse_directive("x=off"), (Directive{"x", Level::Off}));
  for (const char* bad : {"", "=debug", "x=", "x=loud", "loud", "a b=info"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(parse_directive(bad).ok());
  }
}

TEST(LogColourTest, NoColorMustBeNonEmpty) {
  EXPECT_TRUE(use_colour(std::nullopt));
  EXPECT_TRUE(use_colour(std::string_view("")));
  EXPECT_FALSE(use_colour(std::string_view("1")));
}

TEST(LogCaptureTest, CapturesEventsWithFields) {
  ScopedCapture capture;
  FERROW_INFO("client::transport", "Connected", {"addr", "127.0.0.1:7778"}, {"attempt", 2});
  FERROW_DEBUG("ferrow_client_lib::session", "Pong");
  const auto events = capture.sink().find("client::transport", "Connected");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].level, Level::Info);
  EXPECT_EQ(events[0].field("attempt"), "2");
  EXPECT_EQ(render(events[0]), "Connected addr=127.0.0.1:7778 attempt=2");
  EXPECT_EQ(capture.sink().events().size(), 2u);
}

TEST(LogCaptureTest, FilterAppliesBeforeFormatting) {
  ScopedCapture capture(build_client_filter(std::nullopt));
  int formatted = 0;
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
  uninstall();
  ASSERT_TRUE(install(Filter{}, std::make_shared<CaptureSink>()).ok());
  const Status again = install(Filter{}, std::make_shared<CaptureSink>());
  ASSERT_FALSE(again.ok());
  EXPECT_NE(again.error().message().find("already"), std::string::npos);
}

}  // namespace
}  // namespace ferrow::log
