// ferrow-netprobe: opens the game link to a server the way the client does,
// prints the link's progress lines, then each server message it receives as
// one line of JSON (the codec tool's form), until the link closes, the time
// limit passes or enough messages came.
//
//   ferrow-netprobe --server-addr 127.0.0.1:7777 --token TOKEN
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <CLI/CLI.hpp>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/wire/json.hpp"

#include "quic/quic_connect.hpp"
#include "runtime.hpp"

namespace ferrow::tools {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(5);

int probe(const std::string& address, const std::string& token, std::chrono::seconds limit,
          std::size_t max_messages) {
  auto runtime = app::Runtime::create();
  app::QuicConnectOptions options;
  options.stop_flag = &runtime->stop_flag();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pending = runtime->spawn(app::quic_connect_task(address, token, runtime->executor(), options));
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
  CLI::App app{"Opens the game link and prints what the server sends"};
  std::string address;
  std::string token;
  int seconds = 10;
  std::size_t max_messages = 0;
  app.add_option("--server-addr", address, "The game server, HOST:PORT")->required();
  app.add_option("--token", token, "The access token to authenticate with")->required();
  app.add_option("--seconds", seconds, "Give up after this many seconds")
      ->default_val(10)
      ->check(CLI::PositiveNumber);
  app.add_option("--max-messages", max_messages, "Stop after this many messages (0: no limit)")
      ->default_val(0);
  CLI11_PARSE(app, argc, argv);
  return ferrow::tools::probe(address, token, std::chrono::seconds(seconds), max_messages);
}
