/*
 * Moves UDP datagrams between a socket and fixed arrays, many per system call where the system
 * allows it and one per call otherwise. Both directions share the calls_ mode: once a batched call
 * fails as unavailable in either, sending and receiving both stay on single calls. receive fills
 * the slots, and datagram and source then read them by index, below the count it returned. The
 * free functions set up the socket and tell what is known of a path's payload size.
 */
#include "ferrow/platform/quic/datagram_io.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <netinet/ip.h>

namespace ferrow::platform::quic {
namespace {

// Socket buffer size asked for: a few flow-control windows' worth of datagrams.
constexpr int kSocketBufferBytes = 4 * 1024 * 1024;

// A loopback path carries datagrams as large as we take at all.
constexpr std::size_t kLoopbackPathPayload = kMaxDatagramPayload;

// errno values saying the batched calls are not there (an old kernel, a
// sandbox filtering system calls): from then on the socket uses one call
// per datagram.
bool batching_unavailable(int error) {
  return error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == ENOTSUP;
}

bool would_block(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

boost::system::error_code error_from(int error) {
  // EAGAIN and EWOULDBLOCK both become one value, so a caller has a single code to compare with
  // for an empty socket.
  if (would_block(error)) return asio::error::would_block;
  return {error, boost::system::system_category()};
}

}  // namespace

void forbid_fragmentation(Udp::socket& socket) {
  const int fd = socket.native_handle();
  boost::system::error_code ec;
  const Udp::endpoint local = socket.local_endpoint(ec);
  // Best effort: without it datagrams are still sent, only maybe fragmented.
  if (!ec && local.address().is_v6()) {
    const int value = IPV6_PMTUDISC_DO;
    (void)::setsockopt(fd, IPPROTO_IPV6, IPV6_MTU_DISCOVER, &value, sizeof value);
    // An IPv6 socket bound to the unspecified or a v4-mapped address can also carry IPv4 traffic,
    // which obeys the IPv4 option, so both are set.
    if (local.address().to_v6().is_unspecified() || local.address().to_v6().is_v4_mapped()) {
      const int v4_value = IP_PMTUDISC_DO;
      (void)::setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &v4_value, sizeof v4_value);
    }
  } else {
    const int value = IP_PMTUDISC_DO;
    (void)::setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &value, sizeof value);
  }
}

void enlarge_buffers(Udp::socket& socket) {
  boost::system::error_code ec;
  // Best effort: the system's defaults still work, only drop more under bursts.
  socket.set_option(asio::socket_base::receive_buffer_size(kSocketBufferBytes), ec);
  socket.set_option(asio::socket_base::send_buffer_size(kSocketBufferBytes), ec);
}

bool is_same_host(const Udp::endpoint& peer) {
  // Judges by the address alone: a peer reached at this machine's own network address does not
  // count as the same host.
  return peer.address().is_loopback();
}

std::size_t known_path_payload(const Udp::endpoint& peer) {
  // Zero means the path's payload size is not known.
  return is_same_host(peer) ? kLoopbackPathPayload : 0;
}

// One slot per datagram of a batch, allocated once and reused by each receive, so a span from
// datagram() holds its bytes only until the next receive.
DatagramIo::DatagramIo(DatagramCalls calls)
    : calls_(calls), buffers_(kMaxDatagramsPerCall * kMaxDatagramPayload) {}

void DatagramIo::send(int fd, const Udp::endpoint* to, DatagramBatch datagrams) {
  // A null `to` leaves the name empty, and the kernel then sends to the connected peer. The cast
  // is needed because msg_name is not const, though sending only reads it.
  auto* name = to != nullptr ? const_cast<sockaddr*>(to->data()) : nullptr;
  const socklen_t name_size = to != nullptr ? static_cast<socklen_t>(to->size()) : 0;
  while (!datagrams.empty() && calls_ == DatagramCalls::Batched) {
    const std::size_t count = std::min(datagrams.size(), kMaxDatagramsPerCall);
    for (std::size_t i = 0; i < count; ++i) {
      out_vectors_[i].iov_base = const_cast<std::uint8_t*>(datagrams[i].data());
      out_vectors_[i].iov_len = datagrams[i].size();
      out_messages_[i] = {};
      out_messages_[i].msg_hdr.msg_name = name;
      out_messages_[i].msg_hdr.msg_namelen = name_size;
      out_messages_[i].msg_hdr.msg_iov = &out_vectors_[i];
      out_messages_[i].msg_hdr.msg_iovlen = 1;
    }
    const int sent = ::sendmmsg(fd, out_messages_.data(), static_cast<unsigned>(count), MSG_DONTWAIT);
    if (sent > 0) {
      // The kernel may take only part of a batch: if it took 6 of 10, the next round starts at the
      // seventh.
      datagrams = datagrams.subspan(static_cast<std::size_t>(sent));
      continue;
    }
    const int error = errno;
    // A full socket ends the call: the datagrams left are not sent, and the caller is not told.
    if (would_block(error)) return;
    if (batching_unavailable(error)) {
      calls_ = DatagramCalls::Single;
      break;
    }
    // The system refused the first datagram (too large for the path, an
    // ICMP error of an earlier one): that one is lost, the others go on.
    datagrams = datagrams.subspan(1);
  }
  // Sends what is left after a switch to single calls; after a complete batched send the span is
  // empty and this does nothing.
  send_single(fd, to, datagrams);
}

void DatagramIo::send_single(int fd, const Udp::endpoint* to, DatagramBatch datagrams) {
  const sockaddr* name = to != nullptr ? to->data() : nullptr;
  const socklen_t name_size = to != nullptr ? static_cast<socklen_t>(to->size()) : 0;
  for (const std::span<const std::uint8_t> datagram : datagrams) {
    const ssize_t sent = ::sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT, name, name_size);
    // Other errors lose only this datagram, as in the batched path.
    if (sent < 0 && would_block(errno)) return;
  }
}

void DatagramIo::prepare_receive(std::size_t index) {
  vectors_[index].iov_base = buffers_.data() + index * kMaxDatagramPayload;
  vectors_[index].iov_len = kMaxDatagramPayload;
  // The kernel overwrites the name length and flags on each receive, so the header must be built
  // afresh before the next one.
  messages_[index] = {};
  messages_[index].msg_hdr.msg_name = &sources_[index];
  messages_[index].msg_hdr.msg_namelen = sizeof(sources_[index]);
  messages_[index].msg_hdr.msg_iov = &vectors_[index];
  messages_[index].msg_hdr.msg_iovlen = 1;
}

std::size_t DatagramIo::receive(int fd, boost::system::error_code& ec) {
  ec.clear();
  if (calls_ == DatagramCalls::Single) return receive_single(fd, ec);
  for (std::size_t i = 0; i < kMaxDatagramsPerCall; ++i) prepare_receive(i);
  const int received =
      ::recvmmsg(fd, messages_.data(), static_cast<unsigned>(kMaxDatagramsPerCall), MSG_DONTWAIT, nullptr);
  if (received < 0) {
    const int error = errno;
    if (batching_unavailable(error)) {
      calls_ = DatagramCalls::Single;
      // The failed batched call took nothing from the socket, so the same request can still be
      // served here.
      return receive_single(fd, ec);
    }
    ec = error_from(error);
    return 0;
  }
  // Keep the whole datagrams, in order, at the front.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(received); ++i) {
    if ((messages_[i].msg_hdr.msg_flags & MSG_TRUNC) != 0) continue;
    // Since kept never exceeds i, a move only overwrites a slot already handled. With three
    // received and the second truncated, the third moves from slot 2 to slot 1 and kept ends at 2.
    if (kept != i) {
      std::memmove(buffers_.data() + kept * kMaxDatagramPayload, buffers_.data() + i * kMaxDatagramPayload,
                   messages_[i].msg_len);
      sources_[kept] = sources_[i];
    }
    sizes_[kept] = messages_[i].msg_len;
    source_sizes_[kept] = messages_[i].msg_hdr.msg_namelen;
    ++kept;
  }
  // Tells a batch of only truncated datagrams from an empty socket, which gives would_block; if at
  // least one was whole, the truncated ones vanish without an error.
  if (kept == 0 && received > 0) ec = asio::error::message_size;
  return kept;
}

// Uses slot 0 alone, and fills the same arrays as the batched path so that datagram(0) and
// source(0) work alike.
std::size_t DatagramIo::receive_single(int fd, boost::system::error_code& ec) {
  prepare_receive(0);
  const ssize_t received = ::recvmsg(fd, &messages_[0].msg_hdr, MSG_DONTWAIT);
  if (received < 0) {
    ec = error_from(errno);
    return 0;
  }
  if ((messages_[0].msg_hdr.msg_flags & MSG_TRUNC) != 0) {
    ec = asio::error::message_size;
    return 0;
  }
  sizes_[0] = static_cast<std::size_t>(received);
  source_sizes_[0] = messages_[0].msg_hdr.msg_namelen;
  return 1;
}

std::span<const std::uint8_t> DatagramIo::datagram(std::size_t index) const {
  return {buffers_.data() + index * kMaxDatagramPayload, sizes_[index]};
}

Udp::endpoint DatagramIo::source(std::size_t index) const {
  Udp::endpoint endpoint;
  // Bounded by the endpoint's capacity, so the copy stays inside it and resize, which throws on a
  // larger size, accepts it.
  const std::size_t size = std::min<std::size_t>(source_sizes_[index], endpoint.capacity());
  std::memcpy(endpoint.data(), &sources_[index], size);
  endpoint.resize(size);
  return endpoint;
}

}  // namespace ferrow::platform::quic
