#pragma once

// A client QUIC connection to the loopback test server on an io_context of
// its own, for tests that drive the connection or the link's tasks directly.

#include <chrono>
#include <future>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "ferrow/platform/quic/client_socket.hpp"
#include "ferrow/platform/quic/connection.hpp"
#include "ferrow/platform/quic/quic_asio.hpp"
#include "ferrow/tools/test_server.hpp"

namespace ferrow::platform::quic::test_harness {

using tools::TestServer;

inline constexpr auto kLimit = std::chrono::seconds(20);

// An io_context on its own thread, and a client connection to `server` on a strand of it.
class ClientHarness {
 public:
  ClientHarness() : strand_(asio::make_strand(io_.get_executor())), work_(asio::make_work_guard(io_)) {
    thread_ = std::thread([this] { io_.run(); });
  }
  ~ClientHarness() {
    run([this]() -> asio::awaitable<bool> {
      if (connection_) connection_->close(0, "test over");
      co_return true;
    });
    work_.reset();
    thread_.join();
  }

  Status connect(const TestServer& server, ConnectionOptions options = {}) {
    Udp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server.port());
    FERROW_TRY_ASSIGN(auto socket, ClientSocket::open(strand_, endpoint));
    FERROW_TRY_ASSIGN(TlsSession tls, make_client_tls());
    // Every batch the connection hands over is noted (on the strand) before it goes out.
    Connection::DatagramSender sender = [this, send = socket->sender()](DatagramBatch datagrams) {
      batch_sizes_.push_back(datagrams.size());
      send(datagrams);
    };
    FERROW_TRY_ASSIGN(
        connection_,
        Connection::make_client(strand_, std::move(tls), Connection::Path{socket->local_endpoint(), endpoint},
                                options, std::move(sender)));
    socket_ = socket;
    auto connection = connection_;
    return run([socket, connection]() -> asio::awaitable<bool> {
      socket->run(connection);
      connection->start();
      Result<bool> done = co_await connection->wait_handshake(Clock::now() + kLimit);
      co_return done.ok() && done.value();
    })
               ? Status{}
               : Status(fail("handshake failed: " + connection_->close_reason()));
  }

  // Runs `body` on the connection's strand and waits for its result.
  template <class F>
  auto run(F body) -> typename decltype(body())::value_type {
    using T = typename decltype(body())::value_type;
    std::promise<T> promise;
    auto future = promise.get_future();
    asio::co_spawn(
        strand_, [&]() -> asio::awaitable<void> { promise.set_value(co_await body()); }, asio::detached);
    return future.get();
  }

  // Starts `body` on the connection's strand without waiting for it; the
  // body must not refer to the caller's locals, as the caller may stop waiting.
  template <class F>
  auto spawn(F body) -> std::future<typename decltype(body())::value_type> {
    using T = typename decltype(body())::value_type;
    auto promise = std::make_shared<std::promise<T>>();
    auto future = promise->get_future();
    asio::co_spawn(
        strand_,
        [promise, body = std::move(body)]() mutable -> asio::awaitable<void> {
          promise->set_value(co_await body());
        },
        asio::detached);
    return future;
  }

  Connection& connection() { return *connection_; }
  const std::shared_ptr<Connection>& shared_connection() const { return connection_; }
  // The sizes of the batches handed to the socket so far (strand only).
  std::vector<std::size_t>& batch_sizes() { return batch_sizes_; }

 private:
  asio::io_context io_;
  Strand strand_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
  std::shared_ptr<Connection> connection_;
  std::shared_ptr<ClientSocket> socket_;
  std::vector<std::size_t> batch_sizes_;
};

inline Bytes connect_request(std::string_view token) {
  Bytes out = {0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, '0', '.', '3', '.', '2'};
  for (int i = 0; i < 8; ++i) out.push_back(i == 0 ? static_cast<std::uint8_t>(token.size()) : 0);
  out.insert(out.end(), token.begin(), token.end());
  return out;
}

// A link to a server on this host, with datagrams as large as loopback takes.
inline ConnectionOptions loopback_options() {
  ConnectionOptions options;
  options.same_host = true;
  options.path_payload = kMaxDatagramPayload;
  return options;
}

// Sends `request` on a stream of its own and waits for the server's whole reply.
inline asio::awaitable<Status> authenticate(Connection& c, const Bytes& request) {
  Result<StreamId> auth = co_await c.open_bidi_stream();
  if (!auth.ok()) co_return fail(auth.error());
  if (Status w = co_await c.write(*auth, request); !w.ok()) co_return w;
  if (Status f = co_await c.finish(*auth); !f.ok()) co_return f;
  if (auto reply = co_await c.read_to_end(*auth, 65536); !reply.ok()) co_return fail(reply.error());
  co_return Status{};
}

}  // namespace ferrow::platform::quic::test_harness
