// The client program in a raid under the window manager's close
// (WM_DELETE_WINDOW, as its close button sends): the first close asks and the
// client goes on; a second close, or SIGTERM, ends it with the status of a
// player who left.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include "ferrow/cli/exit_status.hpp"
#include "ferrow/test_support/child_process.hpp"
#include "ferrow/tools/join_scenario.hpp"

#include "client_process.hpp"
#include "x11_windows.hpp"

namespace ferrow::app::window_close_process_test {
namespace {

constexpr std::uint64_t kPlayerId = 7;
constexpr std::string_view kWindowTitle = "Vexholm Online";
constexpr std::string_view kInRaidLine = "Game screen entered";
constexpr std::string_view kAskedLine = "Window close: the pause menu asks first";
constexpr std::string_view kAskedAgainLine = "Window close: the screen on top answers it";
constexpr auto kLineWait = std::chrono::seconds(120);
constexpr auto kExitWait = std::chrono::seconds(60);
// Long enough for a close that ends the client to have ended it.
constexpr auto kStillRunning = std::chrono::seconds(2);

// Sends the window of the client `owner` the window manager's close.
bool close_window_of(pid_t owner) {
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) return false;
  const std::optional<::Window> window = x11_windows::window_of(other, kWindowTitle, owner);
  const bool sent = window && x11_windows::send_delete_window(other, *window);
  XCloseDisplay(other);
  return sent;
}

using client_process::client_program;
using client_process::tail_of;

bool read_until(test::ChildProcess& client, std::string_view text, std::vector<std::string>& lines) {
  return client_process::read_until(client, text, lines,
                                    std::chrono::duration_cast<std::chrono::milliseconds>(kLineWait));
}

TEST(WindowCloseProcessTest, InARaidTheFirstCloseAsksAndASecondCloseOrSigtermEndsTheClient) {
  enum class Then : std::uint8_t { CloseAgain, Terminate };
  struct Case {
    const char* name;
    Then then;
  };
  for (const Case& c : {Case{"a second close", Then::CloseAgain}, Case{"SIGTERM", Then::Terminate}}) {
    SCOPED_TRACE(c.name);
    const client_process::RaidForOneClient raid(tools::raid_scenario_options(kPlayerId));
    ASSERT_TRUE(raid.started());
    Result<test::ChildProcess> started =
        test::ChildProcess::start({client_program().string(), "--direct", "--server-addr", raid.address()});
    ASSERT_TRUE(started.ok()) << started.error().message();
    test::ChildProcess& client = started.value();
    std::vector<std::string> lines;
    ASSERT_TRUE(read_until(client, kInRaidLine, lines)) << tail_of(lines);

    ASSERT_TRUE(close_window_of(client.pid()));
    ASSERT_TRUE(read_until(client, kAskedLine, lines)) << tail_of(lines);
    EXPECT_FALSE(client.wait(kStillRunning).ok()) << "the first close ended the client";

    if (c.then == Then::CloseAgain) {
      ASSERT_TRUE(close_window_of(client.pid()));
      EXPECT_TRUE(read_until(client, kAskedAgainLine, lines)) << tail_of(lines);
    } else {
      ASSERT_EQ(::kill(client.pid(), SIGTERM), 0);
    }
    const Result<int> status =
        client_process::status_at_end(client, std::chrono::duration_cast<std::chrono::milliseconds>(kExitWait));
    ASSERT_TRUE(status.ok()) << status.error().message();
    EXPECT_EQ(status.value(), cli::kExitClosed) << tail_of(lines);
  }
}

}  // namespace
}  // namespace ferrow::app::window_close_process_test
