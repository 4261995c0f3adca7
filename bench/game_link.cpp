// Receiving over the game link on loopback: the test server sends 20 KB
// frames through QUIC, the client's receive loop reads, decodes and queues
// them, the consumer takes them. Beside it, in the same run, the floor the
// link is measured against: the same bytes as raw UDP datagrams of the
// link's size, moved by the link's batched calls to a receiving thread.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <sstream>
#include <thread>
#include <vector>

#include <poll.h>

#include <benchmark/benchmark.h>

#include "ferrow/platform/quic/datagram_io.hpp"
#include "ferrow/platform/quic/quic_connect.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/session/game_link.hpp"
#include "ferrow/session/payload.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/test_server.hpp"
#include "ferrow/session/session_view.hpp"

namespace {

using ferrow::platform::QuicTransport;
using ferrow::platform::Runtime;
using ferrow::tools::Bytes;
namespace asio = ferrow::platform::asio;
namespace proto = ferrow::proto;

constexpr std::size_t kSnapshotBytes = 20'000;
// Frames per round: well below the inbound queue's 64, so none is dropped.
constexpr std::size_t kFramesPerRound = 32;
// A round of the floor that has not arrived by then lost a datagram.
constexpr auto kLostAfter = std::chrono::seconds(5);

// A ServerText body of about the size of a world snapshot frame.
Bytes snapshot_sized_message() {
  std::string payload(kSnapshotBytes, ' ');
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>('a' + (i * 7919) % 26);
  return proto::encode_server_message(proto::server_msg::ServerText{payload});
}

// A frame's body: the compression byte (none), then the message.
Bytes uncompressed_body(const Bytes& message) {
  Bytes body{ferrow::session::kCompressionNone};
  body.insert(body.end(), message.begin(), message.end());
  return body;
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
  const Bytes message = snapshot_sized_message();
  // The round is framed once, as the floor's bytes are made once: the server
  // shares the same bytes with the connection every round instead of copying
  // them, so only the link's own work is measured.
  auto round = std::make_shared<Bytes>();
  for (std::size_t i = 0; i < kFramesPerRound; ++i) {
    const Bytes frame = ferrow::session::encode_frame(uncompressed_body(message));
    round->insert(round->end(), frame.begin(), frame.end());
  }
  const std::size_t frame_bytes = round->size() / kFramesPerRound;
  const std::shared_ptr<const Bytes> shared_round = std::move(round);
  for (auto _ : state) {
    if (!link->session->send_shared_raw(shared_round).ok()) {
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

// The floor the link is measured against: the same bytes (a round of 20 KB
// frames, lengths included) as plain UDP datagrams on loopback, cut into the
// datagrams the link sends on a same-host path, moved by the link's own
// batched calls (DatagramIo: sendmmsg and recvmmsg, up to 32 datagrams a
// call) between sockets with the link's buffer sizes. As on the link, a
// thread of its own receives, waiting for the socket between batches, and
// the benchmark's thread takes the frames as they complete, yielding while
// none has. Bytes a second is the figure; frames a second beside it.
class UdpFloor {
 public:
  UdpFloor()
      : receiver_(io_, Udp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
        sender_(io_, Udp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    for (Udp::socket* socket : {&receiver_, &sender_}) {
      ferrow::platform::quic::enlarge_buffers(*socket);
      socket->non_blocking(true);
    }
    to_ = receiver_.local_endpoint();
    thread_ = std::thread([this] { receive_loop(); });
  }
  UdpFloor(const UdpFloor&) = delete;
  UdpFloor& operator=(const UdpFloor&) = delete;
  ~UdpFloor() {
    stop_.store(true);
    thread_.join();
  }

  // Sends `bytes` in datagrams of at most `datagram_bytes`, as many at once
  // as the batched call takes.
  void send(std::span<const std::uint8_t> bytes, std::size_t datagram_bytes) {
    datagrams_.clear();
    for (std::size_t at = 0; at < bytes.size(); at += datagram_bytes)
      datagrams_.push_back(bytes.subspan(at, std::min(datagram_bytes, bytes.size() - at)));
    out_.send(sender_.native_handle(), &to_, datagrams_);
  }
  // The bytes received so far.
  [[nodiscard]] std::uint64_t received() const { return received_.load(std::memory_order_acquire); }

 private:
  static constexpr int kPollMillis = 10;

  void receive_loop() {
    ferrow::platform::quic::DatagramIo in;
    pollfd waiting{receiver_.native_handle(), POLLIN, 0};
    while (!stop_.load(std::memory_order_relaxed)) {
      if (::poll(&waiting, 1, kPollMillis) <= 0) continue;
      boost::system::error_code ec;
      for (;;) {
        const std::size_t count = in.receive(receiver_.native_handle(), ec);
        std::uint64_t bytes = 0;
        for (std::size_t i = 0; i < count; ++i) bytes += in.datagram(i).size();
        if (bytes > 0) received_.fetch_add(bytes, std::memory_order_release);
        if (count < ferrow::platform::quic::kMaxDatagramsPerCall) break;
      }
    }
  }

  using Udp = asio::ip::udp;
  asio::io_context io_;
  Udp::socket receiver_;
  Udp::socket sender_;
  Udp::endpoint to_;
  ferrow::platform::quic::DatagramIo out_;
  std::vector<std::span<const std::uint8_t>> datagrams_;
  std::atomic<std::uint64_t> received_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The argument is the datagram payload: the link's on a same-host path.
void BM_RawUdpFloor20KbFrames(benchmark::State& state) {
  const auto datagram_bytes = static_cast<std::size_t>(state.range(0));
  const std::size_t frame_bytes = 4 + 1 + snapshot_sized_message().size();
  const std::vector<std::uint8_t> round(kFramesPerRound * frame_bytes, 0x5A);
  UdpFloor floor;
  for (auto _ : state) {
    // Every earlier round arrived whole: the bytes from here on are this round's.
    const std::uint64_t start = floor.received();
    floor.send(round, datagram_bytes);
    std::uint64_t frames_taken = 0;
    const auto deadline = std::chrono::steady_clock::now() + kLostAfter;
    while (frames_taken < kFramesPerRound) {
      // A frame is complete once its last byte arrived.
      const std::uint64_t complete = (floor.received() - start) / frame_bytes;
      if (complete > frames_taken) {
        frames_taken = complete;
      } else if (std::chrono::steady_clock::now() > deadline) {
        state.SkipWithError("datagrams were lost");
        return;
      } else {
        std::this_thread::yield();
      }
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFramesPerRound));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFramesPerRound * frame_bytes));
}
BENCHMARK(BM_RawUdpFloor20KbFrames)
    ->Arg(ferrow::platform::quic::kMaxDatagramPayload)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
