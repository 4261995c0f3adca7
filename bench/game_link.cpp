// Receiving over the game link on loopback: the test server sends 20 KB
// frames through QUIC, the client's receive loop reads, decodes and queues
// them, the consumer takes them. Beside it, in the same run, the raw UDP
// rate of this machine for the same bytes without QUIC, the ceiling the link
// is measured against, twice: in datagrams of the size QUIC starts with, and
// in datagrams of the size the link grows to on a same-host path.
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/platform/quic/datagram_io.hpp"
#include "ferrow/platform/quic/quic_connect.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/test_server.hpp"

namespace {

using ferrow::platform::QuicTransport;
using ferrow::platform::Runtime;
using ferrow::tools::Bytes;
namespace asio = ferrow::platform::asio;
namespace proto = ferrow::proto;

constexpr std::size_t kSnapshotBytes = 20'000;
// Frames per round: well below the inbound queue's 64, so none is dropped.
constexpr std::size_t kFramesPerRound = 32;
// The datagram payload QUIC starts with (before path MTU discovery).
constexpr std::size_t kInitialDatagramBytes = 1200;

// A ServerText body of about the size of a world snapshot frame.
Bytes snapshot_sized_message() {
  std::string payload(kSnapshotBytes, ' ');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>('a' + (i * 7919) % 26);
  return proto::encode_server_message(proto::server_msg::ServerText{payload});
}

struct Link {
  std::unique_ptr<ferrow::tools::TestServer> server;
  std::shared_ptr<Runtime> runtime;
  std::shared_ptr<QuicTransport> transport;
  std::shared_ptr<ferrow::tools::TestSession> session;

  ~Link() {
    if (transport) transport->disconnect();
    transport.reset();
    runtime.reset();
  }
};

std::unique_ptr<Link> open_link(benchmark::State& state) {
  auto link = std::make_unique<Link>();
  auto server = ferrow::tools::TestServer::start({});
  if (!server.ok()) {
    state.SkipWithError(server.error().message().c_str());
    return nullptr;
  }
  link->server = std::move(server).value();
  link->runtime = Runtime::create();
  std::ostringstream quiet;
  ferrow::platform::QuicConnectOptions options;
  options.out = &quiet;
  options.err = &quiet;
  options.stop_flag = &link->runtime->stop_flag();
  auto pending = link->runtime->spawn(ferrow::platform::quic_connect_task(
      link->server->address(), "bench", link->runtime->link_executor(), options));
  while (!pending.is_ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  auto connected = std::move(*pending.take());
  if (!connected.ok()) {
    state.SkipWithError(connected.error().message().c_str());
    return nullptr;
  }
  link->transport = connected.value();
  link->session = link->server->wait_session(std::chrono::seconds(10));
  if (!link->session) {
    state.SkipWithError("no session");
    return nullptr;
  }
  return link;
}

void BM_GameLinkReceive20KbFrames(benchmark::State& state) {
  auto link = open_link(state);
  if (!link) return;
  const std::vector<Bytes> round(kFramesPerRound, snapshot_sized_message());
  const std::size_t frame_bytes = 4 + 1 + round.front().size();
  for (auto _ : state) {
    if (!link->session->send_messages(round).ok()) {
      state.SkipWithError("the server could not send");
      break;
    }
    std::size_t received = 0;
    while (received < kFramesPerRound) {
      if (auto message = link->transport->try_recv()) {
        benchmark::DoNotOptimize(*message);
        ++received;
      } else {
        // Nothing queued yet: the core goes to the link's threads, as a game
        // loop's would between frames, instead of to this poll.
        std::this_thread::yield();
      }
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFramesPerRound));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFramesPerRound * frame_bytes));
}
BENCHMARK(BM_GameLinkReceive20KbFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same bytes as plain datagrams from one loopback socket to another; the
// argument is the datagram payload.
void BM_RawUdpLoopback20KbFrames(benchmark::State& state) {
  const auto datagram_bytes = static_cast<std::size_t>(state.range(0));
  asio::io_context io;
  using Udp = asio::ip::udp;
  Udp::socket receiver(io, Udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  Udp::socket sender(io, Udp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  const Udp::endpoint to = receiver.local_endpoint();
  const std::size_t datagrams_per_frame = (kSnapshotBytes + datagram_bytes - 1) / datagram_bytes;
  std::vector<std::uint8_t> datagram(datagram_bytes, 0x5A);
  std::vector<std::uint8_t> buffer(64 * 1024);
  for (auto _ : state) {
    for (std::size_t frame = 0; frame < kFramesPerRound; ++frame) {
      // A frame's datagrams at once, then taken: never more than the socket buffer holds.
      for (std::size_t i = 0; i < datagrams_per_frame; ++i) sender.send_to(asio::buffer(datagram), to);
      for (std::size_t i = 0; i < datagrams_per_frame; ++i) {
        benchmark::DoNotOptimize(receiver.receive(asio::buffer(buffer)));
      }
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFramesPerRound));
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * kFramesPerRound * datagrams_per_frame * datagram_bytes));
}
BENCHMARK(BM_RawUdpLoopback20KbFrames)
    ->Arg(kInitialDatagramBytes)
    ->Arg(ferrow::platform::quic::kMaxDatagramPayload)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
