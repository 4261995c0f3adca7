#pragma once

#include <memory>

#include "ferrow/platform/quic/connection.hpp"
#include "ferrow/platform/quic/datagram_io.hpp"
#include "ferrow/platform/quic/quic_asio.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::platform::quic {

// The client's UDP socket for one connection: bound to any local address of
// the server address's family (0.0.0.0:0 or [::]:0) and connected to the
// server, so the system picks the source address and drops datagrams from
// anyone else. Its datagrams are never fragmented and move in batches
// (`calls`). Runs on the connection's strand.
class ClientSocket : public std::enable_shared_from_this<ClientSocket> {
 public:
  [[nodiscard]] static Result<std::shared_ptr<ClientSocket>> open(
      Strand strand, const Udp::endpoint& server, DatagramCalls calls = DatagramCalls::Batched);

  [[nodiscard]] Udp::endpoint local_endpoint() const;
  [[nodiscard]] const Udp::endpoint& server() const { return server_; }
  // Sends datagrams on this socket (for the connection).
  [[nodiscard]] Connection::DatagramSender sender();
  // Feeds received datagrams to `connection` until it ends, then closes.
  void run(std::shared_ptr<Connection> connection);
  void close();

 private:
  ClientSocket(Strand strand, Udp::endpoint server, DatagramCalls calls)
      : socket_(strand), server_(server), io_(calls) {}
  asio::awaitable<void> receive_loop(std::shared_ptr<ClientSocket> self,
                                     std::shared_ptr<Connection> connection);

  Udp::socket socket_;
  Udp::endpoint server_;
  DatagramIo io_;
};

}  // namespace ferrow::platform::quic
