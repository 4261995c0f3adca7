// The client program loses its display while its intake takes a hostile
// server's flood (and so reads the logger on another thread at every
// message): its window destroyed from outside, as `xdotool windowclose` does,
// or its connection to the X server cut. Each time the client ends in order,
// with the exit status that says why, and never crashes on the way out.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>

#include "ferrow/cli/exit_status.hpp"
#include "ferrow/test_support/child_process.hpp"
#include "ferrow/tools/flood.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_process.hpp"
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
// Twenty ends in all: the crash at exit came in two runs of three.
constexpr int kRounds = 10;

// The raid, flooding its client with deltas it cannot use after every tick.
tools::JoinScenarioOptions flooding_raid() {
  tools::JoinScenarioOptions raid = tools::raid_scenario_options(kPlayerId);
  raid.flood = std::make_shared<const tools::Bytes>(
      tools::flood_frames(tools::FloodKind::Deltas, kFloodPerTick, tools::ScenarioWorld(raid).spawn()));
  return raid;
}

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

using client_process::client_program;
using client_process::tail_of;

bool read_until(test::ChildProcess& client, std::string_view text, std::vector<std::string>& lines) {
  return client_process::read_until(client, text, lines,
                                    std::chrono::duration_cast<std::chrono::milliseconds>(kLineWait));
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
      const client_process::RaidForOneClient raid(flooding_raid());
      ASSERT_TRUE(raid.started());
      Result<test::ChildProcess> client =
          test::ChildProcess::start({client_program().string(), "--direct", "--server-addr", raid.address()});
      ASSERT_TRUE(client.ok()) << client.error().message();
      std::vector<std::string> lines;
      ASSERT_TRUE(read_until(client.value(), kIntakeLine, lines)) << tail_of(lines);
      ASSERT_TRUE(end_display(c.loss, client.value().pid()));
      EXPECT_TRUE(read_until(client.value(), kLostLine, lines)) << tail_of(lines);
      const Result<int> status = client_process::status_at_end(
          client.value(), std::chrono::duration_cast<std::chrono::milliseconds>(kExitWait));
      ASSERT_TRUE(status.ok()) << status.error().message();
      EXPECT_EQ(status.value(), cli::kExitDisplayLost) << tail_of(lines);
    }
  }
}

}  // namespace
}  // namespace ferrow::app::display_loss_test
