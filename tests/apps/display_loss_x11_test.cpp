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

// Xlib's macros (Status, None, ...) come last so they touch nothing of ours.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on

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

// The process that owns `window`, as its _NET_WM_PID property names it.
std::optional<pid_t> window_pid(Display* display, ::Window window) {
  const Atom property = XInternAtom(display, "_NET_WM_PID", True);
  if (property == 0) return std::nullopt;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::optional<pid_t> pid;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    if (type == XA_CARDINAL && format == 32 && count == 1) {
      pid = static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data));
    }
  }
  if (data != nullptr) XFree(data);
  return pid;
}

// The top-level window named `title` that the process `owner` shows, if the
// display has one. Other tests draw on the same display at the same time, so
// a window is known by its process, not by its title alone.
std::optional<::Window> window_of(Display* display, std::string_view title, pid_t owner) {
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
    return std::nullopt;
  std::optional<::Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      if (title == name && window_pid(display, children[i]) == owner) found = children[i];
      XFree(name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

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
