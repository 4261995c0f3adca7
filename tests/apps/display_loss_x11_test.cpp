// The client program loses its display while its intake takes a hostile
// server's flood (and so reads the logger on another thread at every
// message): its window destroyed from outside, as `xdotool windowclose` does,
// or its connection to the X server cut. Each time the client ends in order,
// with the exit status that says why, and never crashes on the way out.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>

#include "ferrow/cli/exit_status.hpp"
#include "ferrow/test_support/child_process.hpp"
#include "ferrow/test_support/tool_runner.hpp"
#include "ferrow/tools/flood.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/test_server.hpp"

#include "x11_windows.hpp"

namespace ferrow::app::display_loss_test {
namespace {

constexpr std::uint64_t kPlayerId = 7;
constexpr std::uint32_t kFloodPerTick = 2'000;
constexpr std::string_view kWindowTitle = "Vexholm Online";
constexpr std::string_view kIntakeLine = "Delta snapshot";
constexpr std::string_view kLostLine = "The display was lost";
constexpr auto kLineWait = std::chrono::seconds(120);
constexpr auto kExitWait = std::chrono::seconds(60);
constexpr auto kServerWait = std::chrono::seconds(120);
// Twenty ends in all: the crash at exit came in two runs of three.
constexpr int kRounds = 10;

std::filesystem::path client_program() {
  return test::build_dir() / "apps" / "client" / "ferrow-client";
}

// The raid, flooding its client with deltas it cannot use after every tick.
class FloodingRaid {
 public:
  FloodingRaid() {
    tools::TestServerOptions options;
    options.auth = tools::AuthReply::accept(kPlayerId);
    options.on_command = tools::join_scenario_commands();
    auto started = tools::TestServer::start(options);
    if (!started.ok()) return;
    server_ = std::move(started).value();
    tools::JoinScenarioOptions raid = tools::raid_scenario_options(kPlayerId);
    raid.flood = std::make_shared<const tools::Bytes>(
        tools::flood_frames(tools::FloodKind::Deltas, kFloodPerTick, tools::ScenarioWorld(raid).spawn()));
    thread_ = std::thread([this, raid] {
      const std::shared_ptr<tools::TestSession> session = server_->wait_session(kServerWait);
      if (!session) return;
      tools::JoinScenario scenario(raid);
      (void)scenario.run(*session, &stop_);
    });
  }
  ~FloodingRaid() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  FloodingRaid(const FloodingRaid&) = delete;
  FloodingRaid& operator=(const FloodingRaid&) = delete;

  [[nodiscard]] bool started() const { return server_ != nullptr; }
  [[nodiscard]] std::string address() const { return server_->address(); }

 private:
  std::unique_ptr<tools::TestServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

using x11_windows::window_of;

enum class Loss : std::uint8_t { WindowDestroyed, ConnectionCut };

// Ends the display of the client `owner` from another client of the X server.
bool end_display(Loss loss, pid_t owner) {
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) return false;
  const std::optional<::Window> window = window_of(other, kWindowTitle, owner);
  if (window) {
    if (loss == Loss::WindowDestroyed) {
      XDestroyWindow(other, *window);
    } else {
      XKillClient(other, *window);
    }
    XSync(other, False);
  }
  XCloseDisplay(other);
  return window.has_value();
}

// Reads the client's lines until one holds `text`; false at its end or after the wait.
bool read_until(test::ChildProcess& client, std::string_view text, std::vector<std::string>& lines) {
  for (;;) {
    Result<std::string> line =
        client.read_line(std::chrono::duration_cast<std::chrono::milliseconds>(kLineWait));
    if (!line.ok()) return false;
    lines.push_back(line.value());
    if (line.value().find(text) != std::string::npos) return true;
  }
}

std::string tail_of(const std::vector<std::string>& lines) {
  constexpr std::size_t kShown = 10;
  std::string text;
  for (std::size_t i = lines.size() > kShown ? lines.size() - kShown : 0; i < lines.size(); ++i) {
    text += lines[i] + "\n";
  }
  return text;
}

TEST(DisplayLossTest, TheClientEndsInOrderWithItsStatusWhenItsDisplayGoesUnderAFlood) {
  struct Case {
    const char* name;
    Loss loss;
  };
  const Case cases[] = {{"window destroyed from outside", Loss::WindowDestroyed},
                        {"connection to the X server cut", Loss::ConnectionCut}};
  for (const Case& c : cases) {
    for (int round = 1; round <= kRounds; ++round) {
      SCOPED_TRACE(testing::Message() << c.name << ", round " << round);
      const FloodingRaid raid;
      ASSERT_TRUE(raid.started());
      Result<test::ChildProcess> client =
          test::ChildProcess::start({client_program().string(), "--direct", "--server-addr", raid.address()});
      ASSERT_TRUE(client.ok()) << client.error().message();
      std::vector<std::string> lines;
      ASSERT_TRUE(read_until(client.value(), kIntakeLine, lines)) << tail_of(lines);
      ASSERT_TRUE(end_display(c.loss, client.value().pid()));
      EXPECT_TRUE(read_until(client.value(), kLostLine, lines)) << tail_of(lines);
      // What the client still writes, up to its end.
      while (
          client.value().read_line(std::chrono::duration_cast<std::chrono::milliseconds>(kExitWait)).ok()) {
      }
      const Result<int> status =
          client.value().wait(std::chrono::duration_cast<std::chrono::milliseconds>(kExitWait));
      ASSERT_TRUE(status.ok()) << status.error().message();
      EXPECT_EQ(status.value(), cli::kExitDisplayLost) << tail_of(lines);
    }
  }
}

}  // namespace
}  // namespace ferrow::app::display_loss_test
