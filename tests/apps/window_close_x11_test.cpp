// The client program in a raid under the window manager's close
// (WM_DELETE_WINDOW, as its close button sends): the first close asks and the
// client goes on; a second close, or SIGTERM, ends it with the status of a
// player who left.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include "ferrow/cli/exit_status.hpp"
#include "ferrow/test_support/child_process.hpp"
#include "ferrow/test_support/tool_runner.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/test_server.hpp"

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
constexpr auto kServerWait = std::chrono::seconds(120);
// Long enough for a close that ends the client to have ended it.
constexpr auto kStillRunning = std::chrono::seconds(2);

std::filesystem::path client_program() {
  return test::build_dir() / "apps" / "client" / "ferrow-client";
}

// The test server's raid for one client.
class Raid {
 public:
  Raid() {
    tools::TestServerOptions options;
    options.auth = tools::AuthReply::accept(kPlayerId);
    options.on_command = tools::join_scenario_commands();
    auto started = tools::TestServer::start(options);
    if (!started.ok()) return;
    server_ = std::move(started).value();
    thread_ = std::thread([this] {
      const std::shared_ptr<tools::TestSession> session = server_->wait_session(kServerWait);
      if (!session) return;
      tools::JoinScenario scenario(tools::raid_scenario_options(kPlayerId));
      (void)scenario.run(*session, &stop_);
    });
  }
  ~Raid() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  Raid(const Raid&) = delete;
  Raid& operator=(const Raid&) = delete;

  [[nodiscard]] bool started() const { return server_ != nullptr; }
  [[nodiscard]] std::string address() const { return server_->address(); }

 private:
  std::unique_ptr<tools::TestServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Sends the window of the client `owner` the window manager's close.
bool close_window_of(pid_t owner) {
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) return false;
  const std::optional<::Window> window = x11_windows::window_of(other, kWindowTitle, owner);
  const bool sent = window && x11_windows::send_delete_window(other, *window);
  XCloseDisplay(other);
  return sent;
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

TEST(WindowCloseProcessTest, InARaidTheFirstCloseAsksAndASecondCloseOrSigtermEndsTheClient) {
  enum class Then : std::uint8_t { CloseAgain, Terminate };
  struct Case {
    const char* name;
    Then then;
  };
  for (const Case& c : {Case{"a second close", Then::CloseAgain}, Case{"SIGTERM", Then::Terminate}}) {
    SCOPED_TRACE(c.name);
    const Raid raid;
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
    while (client.read_line(std::chrono::duration_cast<std::chrono::milliseconds>(kExitWait)).ok()) {
    }
    const Result<int> status = client.wait(std::chrono::duration_cast<std::chrono::milliseconds>(kExitWait));
    ASSERT_TRUE(status.ok()) << status.error().message();
    EXPECT_EQ(status.value(), cli::kExitClosed) << tail_of(lines);
  }
}

}  // namespace
}  // namespace ferrow::app::window_close_process_test
