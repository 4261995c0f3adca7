// ferrow-netprobe: opens the game link to a server the way the client does,
// prints the link's progress lines, then each server message it receives as
// one line of JSON (the codec tool's form), until the link closes, the time
// limit passes or enough messages came.
//
// --join follows an instance join the way the client does, without a window:
// a game session with its background message processor, 60 frames a second,
// scripted movement through the local prediction. It prints one line a
// second (join state, map size, world entities, enemies, last acknowledged
// tick, prediction error) and, once the link closes, a summary whose first
// word is the final join state; the exit status is 0 when that is Ready.
//
//   ferrow-netprobe --server-addr 127.0.0.1:7777 --token TOKEN
//   ferrow-netprobe --server-addr 127.0.0.1:7777 --token TOKEN --join --seconds 30
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "ferrow/cli/command_line.hpp"
#include "ferrow/platform/quic/quic_connect.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/wire/json.hpp"
#include "ferrow/tools/join_probe.hpp"

namespace ferrow::tools {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr auto kFrame = std::chrono::microseconds(16'667);
constexpr auto kLineInterval = std::chrono::seconds(1);
// Frames run after the link closed, for what arrived just before.
constexpr int kFramesAfterClose = 3;

int follow_join(const std::shared_ptr<platform::Runtime>& runtime, session::TransportPtr link,
                std::chrono::steady_clock::time_point deadline) {
  JoinProbe probe(*runtime, link);
  auto next_frame = std::chrono::steady_clock::now();
  auto next_line = next_frame + kLineInterval;
  while (next_frame < deadline && !probe.link_closed()) {
    std::this_thread::sleep_until(next_frame);
    next_frame += kFrame;
    probe.frame(kFrameSeconds);
    if (std::chrono::steady_clock::now() >= next_line) {
      next_line += kLineInterval;
      std::cout << "ferrow-netprobe: " << format_status(probe.status()) << std::endl;
    }
  }
  for (int i = 0; i < kFramesAfterClose; ++i) probe.frame(kFrameSeconds);
  probe.stop();
  const JoinProbeStatus status = probe.status();
  std::cout << format_status(status) << std::endl;
  link->disconnect();
  return status.join_state.kind == session::JoinState::Kind::Ready ? 0 : 1;
}

int probe(const std::string& address, const std::string& token, std::chrono::seconds limit,
          std::size_t max_messages, bool join) {
  auto runtime = platform::Runtime::create();
  platform::QuicConnectOptions options;
  options.stop_flag = &runtime->stop_flag();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pending =
      runtime->spawn(platform::quic_connect_task(address, token, runtime->link_executor(), options));
  while (!pending.is_ready()) {
    if (std::chrono::steady_clock::now() > deadline) {
      std::cerr << "ferrow-netprobe: no link within " << limit.count() << " s" << std::endl;
      return 1;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  auto connected = std::move(*pending.take());
  if (!connected.ok()) {
    std::cerr << "ferrow-netprobe: QUIC connection failed: " << connected.error().message() << std::endl;
    return 1;
  }
  auto link = connected.value();
  if (join) return follow_join(runtime, link, deadline);
  std::size_t received = 0;
  while (std::chrono::steady_clock::now() < deadline && (max_messages == 0 || received < max_messages)) {
    bool idle = true;
    while (auto message = link->try_recv()) {
      idle = false;
      std::cout << wire::dump_json(wire::to_json(*message)) << std::endl;
      if (++received == max_messages) break;
    }
    if (link->is_closed() && idle) {
      std::cout << "ferrow-netprobe: link closed" << std::endl;
      break;
    }
    if (idle) std::this_thread::sleep_for(kPollInterval);
  }
  link->disconnect();
  return 0;
}

}  // namespace
}  // namespace ferrow::tools

int main(int argc, char** argv) {
  ferrow::cli::Parser app{"Opens the game link and prints what the server sends"};
  std::string address;
  std::string token;
  int seconds = 10;
  std::size_t max_messages = 0;
  app.add_option("--server-addr", address, "The game server, HOST:PORT").required();
  app.add_option("--token", token, "The access token to authenticate with").required();
  app.add_option("--seconds", seconds, "Give up after this many seconds").default_value(10).positive();
  app.add_option("--max-messages", max_messages, "Stop after this many messages (0: no limit)")
      .default_value(0);
  bool join = false;
  app.add_flag("--join", join, "Follow an instance join with a game session and scripted movement");
  if (const std::optional<int> status = app.parse_or_report(argc, argv)) return *status;
  return ferrow::tools::probe(address, token, std::chrono::seconds(seconds), max_messages, join);
}
