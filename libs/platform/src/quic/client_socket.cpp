/*
 * Carries a QUIC connection's datagrams over a UDP socket connected to one server. Opening
 * prepares the socket; the connection then writes through the function from sender(), while run()
 * starts a loop that feeds it what arrives. Either side can end the other's work: a closed
 * connection closes the socket, and a lasting socket error abandons the connection.
 */
#include "ferrow/platform/quic/client_socket.hpp"

#include <vector>

#include <fmt/format.h>

namespace ferrow::platform::quic {
namespace {

// Batches taken per wake-up before the connection writes its answers.
constexpr int kMaxReceiveCalls = 2;

// Errors a connected UDP socket reports for an earlier datagram (an ICMP
// answer such as "port unreachable"): the connection's own timers decide.
bool is_transient(const boost::system::error_code& ec) {
  return ec == asio::error::connection_refused || ec == asio::error::host_unreachable ||
         ec == asio::error::network_unreachable || ec == asio::error::connection_reset ||
         ec == asio::error::message_size;
}

}  // namespace

Result<std::shared_ptr<ClientSocket>> ClientSocket::open(Strand strand, const Udp::endpoint& server,
                                                         DatagramCalls calls) {
  std::shared_ptr<ClientSocket> socket(new ClientSocket(std::move(strand), server, calls));
  const Udp protocol = server.protocol();
  // The wildcard address must be of the server's family, or the bind fails; port 0 lets the system
  // pick a free one.
  const Udp::endpoint any(protocol == Udp::v6() ? asio::ip::address(asio::ip::address_v6::any())
                                                : asio::ip::address(asio::ip::address_v4::any()),
                          0);
  boost::system::error_code ec;
  if (socket->socket_.open(protocol, ec); ec)
    return fail(Error(ec.message()).context("UDP socket bind failed"));
  if (socket->socket_.bind(any, ec); ec) return fail(Error(ec.message()).context("UDP socket bind failed"));
  // The batch calls work on the native handle, so the socket itself must report would_block
  // instead of holding up the strand's thread.
  if (socket->socket_.non_blocking(true, ec); ec) return fail(Error(ec.message()));
  // Connecting fixes the peer: the system delivers only this server's datagrams, and sends need no
  // address, hence the nullptr in sender().
  if (socket->socket_.connect(server, ec); ec)
    return fail(Error(ec.message()).context("UDP socket bind failed"));
  forbid_fragmentation(socket->socket_);
  enlarge_buffers(socket->socket_);
  return socket;
}

Udp::endpoint ClientSocket::local_endpoint() const {
  boost::system::error_code ec;
  return socket_.local_endpoint(ec);
}

Connection::DatagramSender ClientSocket::sender() {
  // The function shares ownership, so the socket object lives as long as a copy of it does; once
  // closed, batches are silently dropped.
  return [self = shared_from_this()](DatagramBatch datagrams) {
    if (self->socket_.is_open()) self->io_.send(self->socket_.native_handle(), nullptr, datagrams);
  };
}

void ClientSocket::run(std::shared_ptr<Connection> connection) {
  // This callback holds the socket weakly and so does not extend its life; if the socket is
  // already gone, nothing is left to close.
  connection->set_on_closed([weak = weak_from_this()] {
    if (auto self = weak.lock()) self->close();
  });
  // The coroutine's arguments keep both the socket and the connection alive until the loop ends.
  asio::co_spawn(socket_.get_executor(), receive_loop(shared_from_this(), std::move(connection)),
                 asio::detached);
}

void ClientSocket::close() {
  boost::system::error_code ec;
  socket_.close(ec);
}

asio::awaitable<void> ClientSocket::receive_loop(std::shared_ptr<ClientSocket> self,
                                                 std::shared_ptr<Connection> connection) {
  while (!connection->is_closed() && socket_.is_open()) {
    boost::system::error_code ec;
    co_await socket_.async_wait(Udp::socket::wait_read, asio::redirect_error(asio::use_awaitable, ec));
    // Closing the socket cancels a pending wait, which is how close() wakes this loop to finish.
    if (ec == asio::error::operation_aborted || !socket_.is_open()) break;
    // The limit lets answers go out under a steady stream: after two calls at most, the loop
    // leaves for flush() even if more is waiting.
    for (int call = 0; call < kMaxReceiveCalls && !connection->is_closed() && socket_.is_open(); ++call) {
      const std::size_t count = io_.receive(socket_.native_handle(), ec);
      if (ec == asio::error::would_block || ec == asio::error::try_again) break;
      // A transient error uses up one of the calls, so repeated ones cannot hold the loop here.
      if (ec && is_transient(ec)) continue;
      if (ec) {
        connection->abandon(fmt::format("socket failed: {}", ec.message()));
        break;
      }
      for (std::size_t i = 0; i < count; ++i) connection->receive(io_.datagram(i));
      // Fewer than a full batch: nothing else was waiting.
      if (count < kMaxDatagramsPerCall) break;
    }
    // Flushing once per wake-up, not per datagram, lets the connection take in all the batches
    // before it answers.
    connection->flush();
  }
  close();
  (void)self;
}

}  // namespace ferrow::platform::quic
