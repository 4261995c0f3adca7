// ferrow-test-server, ferrow-netprobe and ferrow-world-view as people run them.

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/test_support/child_process.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/tool_runner.hpp"

#include "link_support.hpp"

namespace ferrow::platform::link_test {
namespace {

// Runs the command-line tools as child processes and checks what they print, how they exit and
// what they write. Each test starts its own server through start_server, which hands back the
// running process together with the address parsed from its first line; that address then goes to
// the probe or the world view as --server-addr. The wait below bounds one line read, not a whole
// run, so a tool that keeps printing may take longer than 20 seconds in total.
constexpr auto kLineWait = std::chrono::milliseconds(20000);

// Starts ferrow-test-server with `args` on a free port; its address, read
// from its first line.
Result<std::pair<test::ChildProcess, std::string>> start_server(std::vector<std::string> args) {
  // Port 0 lets the system pick a free port, so the real one is known only from the line the
  // server prints.
  std::vector<std::string> argv = {FERROW_TEST_SERVER, "--port", "0"};
  argv.insert(argv.end(), args.begin(), args.end());
  FERROW_TRY_ASSIGN(test::ChildProcess server, test::ChildProcess::start(argv));
  FERROW_TRY_ASSIGN(std::string line, server.read_line(kLineWait));
  const std::string prefix = "ferrow-test-server: listening on ";
  if (!line.starts_with(prefix)) return fail("unexpected first line: " + line);
  // The process is moved out with its address because a caller may go on reading its output, as
  // the raid test does.
  return std::pair{std::move(server), line.substr(prefix.size())};
}

// Runs ferrow-netprobe to its end; its standard output lines.
std::vector<std::string> probe(const std::string& address, std::vector<std::string> args) {
  std::vector<std::string> argv = {FERROW_NETPROBE, "--server-addr", address, "--token", "probe-token"};
  argv.insert(argv.end(), args.begin(), args.end());
  auto probe = test::ChildProcess::start(argv);
  // A failed start is returned as an output line, so it shows up in the caller's failure message.
  if (!probe.ok()) return {"could not start: " + probe.error().message()};
  std::vector<std::string> lines;
  // The first read that yields no line ends the loop without an error, so a probe that stops early
  // shows only as a short list.
  while (auto line = probe.value().read_line(kLineWait)) {
    if (!line.ok()) break;
    lines.push_back(line.value());
  }
  return lines;
}

// Matches whole lines, not parts of them.
bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
  return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

TEST(NetprobeTest, PrintsTheProgressLinesAndTheServersMessagesAsJson) {
  auto server = start_server({"--player-id", "77", "--ping-interval-ms", "50"});
  ASSERT_TRUE(server.ok()) << server.error().message();
  // At one ping every 50 ms, three messages arrive long before the 20 seconds are up, so the
  // message limit should end the run.
  const auto lines = probe(server.value().second, {"--seconds", "20", "--max-messages", "3"});
  EXPECT_TRUE(contains(lines, "QuicTransport: Authenticated as player 77"))
      << ::testing::PrintToString(lines);
  // Guards the iterator arithmetic below: with fewer than three lines, end() - 3 would point
  // before the start.
  ASSERT_GE(lines.size(), 3U);
  const std::vector<std::string> last(lines.end() - 3, lines.end());
  EXPECT_EQ(last, (std::vector<std::string>{R"({"Ping":1})", R"({"Ping":2})", R"({"Ping":3})"}));
}

TEST(NetprobeTest, FollowsTheServersJoinScenarioToReady) {
  auto server = start_server({"--scenario", "join", "--ticks", "180"});
  ASSERT_TRUE(server.ok()) << server.error().message();
  const auto lines = probe(server.value().second, {"--join", "--seconds", "60"});
  // back() on an empty vector is undefined, hence the assertion first.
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
    // Uses run_tool rather than probe() because the exit code and the error output are needed too.
    const test::ToolRun run = test::run_tool(
        FERROW_NETPROBE, {"--server-addr", server.value().second, "--token", "t", "--seconds", "20"}, "");
    EXPECT_EQ(run.exit_code, 1);
    // Compares the whole error output, so one extra line fails the case.
    EXPECT_EQ(run.err, c.error);
    // Together with the next check this places the refusal: after the QUIC connection is
    // established, before a control stream is opened.
    EXPECT_NE(run.out.find("QuicTransport: QUIC connection established\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Opening control stream"), std::string::npos) << run.out;
  }
}

// The raid serves one client after another: the world view joins, draws its frames,
// writes the picture and leaves, and the next run is served the same way.
TEST(WorldViewTest, JoinsTheRaidDrawsItsFramesAndLeavesItForTheNextClient) {
  auto server = start_server({"--scenario", "raid"});
  ASSERT_TRUE(server.ok()) << server.error().message();
  test::TempDir dir;
  for (int run = 0; run < 2; ++run) {
    // A name per run keeps the second run from passing on the first one's picture.
    const std::filesystem::path png = dir / ("raid" + std::to_string(run) + ".png");
    const test::ToolRun view =
        test::run_tool(FERROW_WORLD_VIEW,
                       {"--server-addr", server.value().second, "--token", "t", "--size", "320x240",
                        "--frames", "30", "--screenshot", png.string()},
                       "");
    ASSERT_EQ(view.exit_code, 0) << view.err;
    std::ifstream file(png, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    // Decoding proves the file is a complete image; beyond that only its size is compared, not its
    // pixels.
    const auto image = gfx::decode_png(bytes);
    ASSERT_TRUE(image.ok()) << image.error().message();
    EXPECT_EQ(image->width, 320U);
    EXPECT_EQ(image->height, 240U);
  }
  std::vector<std::string> lines;
  // Counts only the departure lines, so other server output in between is allowed. The lines read
  // so far are kept for the failure message, and a read that fails before the second departure
  // ends the test.
  for (int left = 0; left < 2;) {
    auto line = server.value().first.read_line(kLineWait);
    ASSERT_TRUE(line.ok()) << ::testing::PrintToString(lines);
    if (line.value().starts_with("ferrow-test-server: client left")) ++left;
    lines.push_back(line.value());
  }
}

}  // namespace
}  // namespace ferrow::platform::link_test
