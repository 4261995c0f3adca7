#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <sys/socket.h>

#include "ferrow/platform/quic/quic_asio.hpp"

namespace ferrow::platform::quic {

// Which system calls move a socket's datagrams.
enum class DatagramCalls : std::uint8_t {
  // Many datagrams per call (sendmmsg/recvmmsg); turns into Single by itself
  // when the system refuses them.
  Batched,
  // One datagram per call (sendto/recvfrom).
  Single,
};

// Datagrams handed to the system at once, each a view of a packet.
using DatagramBatch = std::span<const std::span<const std::uint8_t>>;

// The largest datagram payload an endpoint takes (and announces to its peer).
inline constexpr std::size_t kMaxDatagramPayload = 16 * 1024;
// Datagrams taken from or handed to the system in one call at most.
inline constexpr std::size_t kMaxDatagramsPerCall = 32;

// Sets the don't-fragment bit on the socket's datagrams and lets the system
// refuse those larger than the path it knows, so datagram sizes are only
// ever raised by discovery, never by fragmenting.
void forbid_fragmentation(Udp::socket& socket);

// Asks for socket buffers that hold a burst of a fast peer (the system caps
// them at its own limit), so a short stall of the reader does not drop datagrams.
void enlarge_buffers(Udp::socket& socket);

// True when `peer` is on this host (a loopback address): nothing lies
// between the endpoints but the two sockets' buffers.
[[nodiscard]] bool is_same_host(const Udp::endpoint& peer);

// The datagram payload the path to `peer` is known to carry without
// discovery: a loopback peer's, which never leaves this host; 0 otherwise.
[[nodiscard]] std::size_t known_path_payload(const Udp::endpoint& peer);

// Sends and receives a non-blocking UDP socket's datagrams in batches, with
// its own receive buffers. Not thread-safe: one per socket, on its strand.
class DatagramIo {
 public:
  explicit DatagramIo(DatagramCalls calls = DatagramCalls::Batched);
  DatagramIo(const DatagramIo&) = delete;
  DatagramIo& operator=(const DatagramIo&) = delete;

  // Hands `datagrams` to the system for `to` (nullptr: the socket's connected
  // peer). Never waits: what the system cannot take now is lost, as is a
  // datagram it refuses (QUIC sends the contents again).
  void send(int fd, const Udp::endpoint* to, DatagramBatch datagrams);

  // Takes the datagrams waiting on the socket, up to kMaxDatagramsPerCall,
  // without waiting. Returns how many; 0 with `ec` set on an error (would_block
  // when none is waiting). Datagrams longer than kMaxDatagramPayload are
  // dropped. Valid until the next call.
  std::size_t receive(int fd, boost::system::error_code& ec);
  [[nodiscard]] std::span<const std::uint8_t> datagram(std::size_t index) const;
  // The sender of the `index`-th received datagram.
  [[nodiscard]] Udp::endpoint source(std::size_t index) const;

  [[nodiscard]] DatagramCalls calls() const { return calls_; }

 private:
  void send_single(int fd, const Udp::endpoint* to, DatagramBatch datagrams);
  std::size_t receive_single(int fd, boost::system::error_code& ec);
  void prepare_receive(std::size_t index);

  DatagramCalls calls_;
  std::vector<std::uint8_t> buffers_;
  std::array<::mmsghdr, kMaxDatagramsPerCall> messages_{};
  std::array<::iovec, kMaxDatagramsPerCall> vectors_{};
  std::array<::sockaddr_storage, kMaxDatagramsPerCall> sources_{};
  std::array<std::size_t, kMaxDatagramsPerCall> sizes_{};
  std::array<socklen_t, kMaxDatagramsPerCall> source_sizes_{};
  // outgoing
  std::array<::mmsghdr, kMaxDatagramsPerCall> out_messages_{};
  std::array<::iovec, kMaxDatagramsPerCall> out_vectors_{};
};

}  // namespace ferrow::platform::quic
