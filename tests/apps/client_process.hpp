#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "ferrow/shared/result.hpp"
#include "ferrow/test_support/child_process.hpp"
#include "ferrow/test_support/tool_runner.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/test_server.hpp"

// For the tests that run the client program against the test server's raid
// and read its lines: the program, the raid it plays, and reading its lines
// up to a landmark or to its end.
namespace ferrow::app::client_process {

inline std::filesystem::path client_program() {
  return test::build_dir() / "apps" / "client" / "ferrow-client";
}

// The test server playing `raid` with the one client that connects, until
// the raid is destroyed.
class RaidForOneClient {
 public:
  static constexpr auto kServerWait = std::chrono::seconds(120);

  explicit RaidForOneClient(tools::JoinScenarioOptions raid) {
    tools::TestServerOptions options;
    options.auth = tools::AuthReply::accept(raid.player_id);
    options.on_command = tools::join_scenario_commands();
    auto started = tools::TestServer::start(options);
    if (!started.ok()) return;
    server_ = std::move(started).value();
    thread_ = std::thread([this, raid = std::move(raid)] {
      const std::shared_ptr<tools::TestSession> session = server_->wait_session(kServerWait);
      if (!session) return;
      tools::JoinScenario scenario(raid);
      (void)scenario.run(*session, &stop_);
    });
  }
  ~RaidForOneClient() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
  }
  RaidForOneClient(const RaidForOneClient&) = delete;
  RaidForOneClient& operator=(const RaidForOneClient&) = delete;

  [[nodiscard]] bool started() const { return server_ != nullptr; }
  [[nodiscard]] std::string address() const { return server_->address(); }

 private:
  std::unique_ptr<tools::TestServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Reads the client's lines into `lines` until one holds `text`; false at its
// end or when no line came for `wait`.
inline bool read_until(test::ChildProcess& client, std::string_view text, std::vector<std::string>& lines,
                       std::chrono::milliseconds wait) {
  for (;;) {
    Result<std::string> line = client.read_line(wait);
    if (!line.ok()) return false;
    lines.push_back(line.value());
    if (line.value().find(text) != std::string::npos) return true;
  }
}

// The last lines read, for a failure's message.
inline std::string tail_of(const std::vector<std::string>& lines) {
  constexpr std::size_t kShown = 10;
  std::string text;
  for (std::size_t i = lines.size() > kShown ? lines.size() - kShown : 0; i < lines.size(); ++i) {
    text += lines[i] + "\n";
  }
  return text;
}

// Reads what the client still writes, up to its end, and its exit status.
inline Result<int> status_at_end(test::ChildProcess& client, std::chrono::milliseconds wait) {
  while (client.read_line(wait).ok()) {
  }
  return client.wait(wait);
}

}  // namespace ferrow::app::client_process
