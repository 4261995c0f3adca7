// Batched datagram I/O between two loopback sockets: both the batched calls
// and the one-call-per-datagram path deliver every datagram whole, in order,
// with its sender; oversized datagrams are dropped without losing the rest.

#include "ferrow/platform/quic/datagram_io.hpp"

#include <numeric>

#include <gtest/gtest.h>

namespace ferrow::platform::quic {
namespace {

using Datagram = std::vector<std::uint8_t>;

// Two UDP sockets on the loopback address. The io_context is declared first because the sockets
// are built on it and must be destroyed before it.
class LoopbackPair {
 public:
  // Port 0 lets the system pick a free port for each socket, so tests running side by side do not
  // collide.
  LoopbackPair()
      : receiver_(io_, Udp::endpoint(asio::ip::make_address("127.0.0.1"), 0)),
        sender_(io_, Udp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    // With a blocking socket, reading past the last datagram would hang instead of reporting
    // would_block.
    receiver_.non_blocking(true);
    sender_.non_blocking(true);
  }

  int receiver_fd() { return receiver_.native_handle(); }
  int sender_fd() { return sender_.native_handle(); }
  Udp::endpoint receiver_endpoint() const { return receiver_.local_endpoint(); }
  Udp::endpoint sender_endpoint() const { return sender_.local_endpoint(); }

 private:
  asio::io_context io_;
  Udp::socket receiver_;
  Udp::socket sender_;
};

// Datagrams of differing sizes whose bytes tell where they belong.
std::vector<Datagram> numbered_datagrams(std::size_t count) {
  std::vector<Datagram> out;
  for (std::size_t i = 0; i < count; ++i) {
    // Sizes run from 1 to 1400 bytes and are never 0: datagram 0 has 1 byte, datagram 1 has 38,
    // and datagram 38 wraps around to 7.
    Datagram datagram(1 + (i * 37) % 1400);
    // The bytes count up from the datagram's index and wrap after 255, so a swapped or cut
    // datagram does not match its place.
    std::iota(datagram.begin(), datagram.end(), static_cast<std::uint8_t>(i));
    out.push_back(std::move(datagram));
  }
  return out;
}

// The spans point into the given datagrams, which must stay alive and unchanged until the send is
// over.
std::vector<std::span<const std::uint8_t>> views(const std::vector<Datagram>& datagrams) {
  return {datagrams.begin(), datagrams.end()};
}

// Everything waiting on the receiver, with each datagram's sender.
std::vector<Datagram> drain(DatagramIo& io, int fd, std::vector<Udp::endpoint>& sources) {
  std::vector<Datagram> out;
  for (;;) {
    boost::system::error_code ec;
    const std::size_t count = io.receive(fd, ec);
    // The normal way out: the socket has nothing more waiting.
    if (ec == asio::error::would_block) break;
    // An oversized datagram is reported as an error of its own. Reading has to go on, since good
    // ones may be waiting behind it.
    if (ec == asio::error::message_size) continue;
    EXPECT_FALSE(ec) << ec.message();
    // EXPECT_FALSE records the failure but does not leave the loop; a lasting error would
    // otherwise repeat forever.
    if (ec) break;
    for (std::size_t i = 0; i < count; ++i) {
      const auto datagram = io.datagram(i);
      // Copies the bytes out, so the result does not depend on what io holds after its next
      // receive().
      out.emplace_back(datagram.begin(), datagram.end());
      // Grows in step with the datagrams, so equal positions belong together.
      sources.push_back(io.source(i));
    }
  }
  return out;
}

// Each test below runs once with the batched calls and once with one call per datagram.
class DatagramIoTest : public ::testing::TestWithParam<DatagramCalls> {};

TEST_P(DatagramIoTest, EveryDatagramArrivesWholeInOrderWithItsSender) {
  LoopbackPair pair;
  DatagramIo sending(GetParam());
  DatagramIo receiving(GetParam());
  // More than one call's worth, so batches are split and resumed.
  const std::vector<Datagram> sent = numbered_datagrams(3 * kMaxDatagramsPerCall + 5);
  const Udp::endpoint to = pair.receiver_endpoint();
  sending.send(pair.sender_fd(), &to, views(sent));

  std::vector<Udp::endpoint> sources;
  const std::vector<Datagram> received = drain(receiving, pair.receiver_fd(), sources);
  // One comparison covers the number, order, sizes and contents.
  EXPECT_EQ(received, sent);
  for (const Udp::endpoint& source : sources) EXPECT_EQ(source, pair.sender_endpoint());
  // The batched calls are there on this system; the forced path stays forced.
  EXPECT_EQ(sending.calls(), GetParam());
  // Asked after the traffic, so a change of path made while sending or receiving would show here.
  EXPECT_EQ(receiving.calls(), GetParam());
}

TEST_P(DatagramIoTest, AnOversizedDatagramIsDroppedAndTheOthersStillArrive) {
  LoopbackPair pair;
  DatagramIo io(GetParam());
  const Datagram before(100, 1);
  // One byte over the limit, while the next datagram is exactly at it, so both sides of the
  // boundary are tested. The fill values 1, 2 and 3 tell which datagram arrived.
  const Datagram oversized(kMaxDatagramPayload + 1, 2);
  const Datagram after(kMaxDatagramPayload, 3);
  const std::vector<Datagram> sent{before, oversized, after};
  const Udp::endpoint to = pair.receiver_endpoint();
  io.send(pair.sender_fd(), &to, views(sent));

  std::vector<Udp::endpoint> sources;
  EXPECT_EQ(drain(io, pair.receiver_fd(), sources), (std::vector<Datagram>{before, after}));
}

TEST_P(DatagramIoTest, NothingWaitingIsWouldBlock) {
  LoopbackPair pair;
  DatagramIo io(GetParam());
  boost::system::error_code ec;
  // No datagrams and would_block together are what drain() relies on to stop.
  EXPECT_EQ(io.receive(pair.receiver_fd(), ec), 0U);
  EXPECT_EQ(ec, asio::error::would_block);
}

INSTANTIATE_TEST_SUITE_P(Calls, DatagramIoTest,
                         ::testing::Values(DatagramCalls::Batched, DatagramCalls::Single),
                         [](const auto& info) {
                           return info.param == DatagramCalls::Batched ? std::string("Batched")
                                                                       : std::string("Single");
                         });

// The two peers that are not loopback come from the ranges reserved for documentation. Nothing is
// sent to them: the answer is worked out from the endpoint alone.
TEST(KnownPathPayload, OnlyLoopbackPeersHaveAKnownLargePath) {
  struct Case {
    const char* address;
    bool known;
  };
  for (const Case& c :
       {Case{"127.0.0.1", true}, Case{"::1", true}, Case{"192.0.2.7", false}, Case{"2001:db8::1", false}}) {
    const Udp::endpoint peer(asio::ip::make_address(c.address), 4433);
    EXPECT_EQ(is_same_host(peer), c.known) << c.address;
    const std::size_t payload = known_path_payload(peer);
    if (c.known) {
      EXPECT_EQ(payload, kMaxDatagramPayload) << c.address;
    } else {
      // For a peer on another host, 0 means that no payload size is known beforehand.
      EXPECT_EQ(payload, 0U) << c.address;
    }
  }
}

}  // namespace
}  // namespace ferrow::platform::quic
