// ferrow-test-server and ferrow-netprobe as people run them.

#include <gtest/gtest.h>

#include "ferrow/test_support/child_process.hpp"
#include "ferrow/test_support/tool_runner.hpp"

#include "link_support.hpp"

namespace ferrow::platform::link_test {
namespace {

constexpr auto kLineWait = std::chrono::milliseconds(20000);

// Starts ferrow-test-server with `args` on a free port; its address, read
// from its first line.
Result<std::pair<test::ChildProcess, std::string>> start_server(std::vector<std::string> args) {
  std::vector<std::string> argv = {FERROW_TEST_SERVER, "--port", "0"};
  argv.insert(argv.end(), args.begin(), args.end());
  FERROW_TRY_ASSIGN(test::ChildProcess server, test::ChildProcess::start(argv));
  FERROW_TRY_ASSIGN(std::string line, server.read_line(kLineWait));
  const std::string prefix = "ferrow-test-server: listening on ";
  if (!line.starts_with(prefix)) return fail("unexpected first line: " + line);
  return std::pair{std::move(server), line.substr(prefix.size())};
}

// Runs ferrow-netprobe to its end; its standard output lines.
std::vector<std::string> probe(const std::string& address, std::vector<std::string> args) {
  std::vector<std::string> argv = {FERROW_NETPROBE, "--server-addr", address, "--token", "probe-token"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto probe = test::ChildProcess::start(argv);
  if (!probe.ok()) return {"could not start: " + probe.error().message()};
  std::vector<std::string> lines;
  while (auto line = probe.value().read_line(kLineWait)) {
    if (!line.ok()) break;
    lines.push_back(line.value());
  }
  return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

TEST(NetprobeTest, PrintsTheProgressLinesAndTheServersMessagesAsJson) {
  auto server = start_server({"--player-id", "77", "--ping-interval-ms", "50"});
  ASSERT_TRUE(server.ok()) << server.error().message();
  const auto lines = probe(server.value().second, {"--seconds", "20", "--max-messages", "3"});
  EXPECT_TRUE(contains(lines, "QuicTransport: Authenticated as player 77"))
      << ::testing::PrintToString(lines);
  ASSERT_GE(lines.size(), 3U);
  const std::vector<std::string> last(lines.end() - 3, lines.end());
  EXPECT_EQ(last, (std::vector<std::string>{R"({"Ping":1})", R"({"Ping":2})", R"({"Ping":3})"}));
}

TEST(NetprobeTest, FollowsTheServersJoinScenarioToReady) {
  auto server = start_server({"--scenario", "join", "--ticks", "180"});
  ASSERT_TRUE(server.ok()) << server.error().message();
  const auto lines = probe(server.value().second, {"--join", "--seconds", "60"});
  ASSERT_FALSE(lines.empty());
  // The summary: the final join state first, then what the client holds.
  EXPECT_TRUE(lines.back().starts_with("Ready map=72x40 entities=36 enemies=24 acked_tick=180"))
      << ::testing::PrintToString(lines);
}

TEST(NetprobeTest, TheServersRefusalsReachTheProbe) {
  const struct {
    std::vector<std::string> server_args;
    std::string error;
  } cases[] = {
      {{"--reject", "server full"},
       "ferrow-netprobe: QUIC connection failed: Connection rejected: server full\n"},
      {{"--update-required", "0.9.0"},
       "ferrow-netprobe: QUIC connection failed: UpdateRequired: server requires client >= 0.9.0 (server is "
       "test-server); download from https://example.invalid/download\n"},
  };
  for (const auto& c : cases) {
    auto server = start_server(c.server_args);
    ASSERT_TRUE(server.ok()) << server.error().message();
    const test::ToolRun run = test::run_tool(
        FERROW_NETPROBE, {"--server-addr", server.value().second, "--token", "t", "--seconds", "20"}, "");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, c.error);
    EXPECT_NE(run.out.find("QuicTransport: QUIC connection established\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Opening control stream"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace ferrow::platform::link_test
