// The QUIC connection engine against the loopback test server: handshake,
// streams, flow control and loss, below the game link's own protocol.

#include "ferrow/platform/quic/connection.hpp"

#include <algorithm>
#include <array>
#include <future>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/platform/quic/client_socket.hpp"
#include "ferrow/platform/quic/packet_protection.hpp"
#include "ferrow/platform/quic/quic_asio.hpp"
#include "ferrow/platform/quic/vector_gcm.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/tools/test_server.hpp"

#include "client_harness.hpp"

namespace ferrow::platform::quic {
namespace {

using test_harness::authenticate;
using test_harness::ClientHarness;
using test_harness::connect_request;
using test_harness::kLimit;
using test_harness::loopback_options;
using tools::TestServer;
using tools::TestServerOptions;

TEST(QuicConnectionTest, HandshakeAndAuthenticationStreamExchange) {
  TestServerOptions options;
  options.auth = tools::AuthReply::accept(42, "srv-1");
  auto server = TestServer::start(options);
  ASSERT_TRUE(server.ok()) << server.error().message();
  ClientHarness client;
  ASSERT_TRUE(client.connect(**server).ok());

  const Bytes request = connect_request("secret");
  Result<Bytes> reply = client.run([&]() -> asio::awaitable<Result<Bytes>> {
    Connection& c = client.connection();
    Result<StreamId> id = co_await c.open_bidi_stream();
    if (!id.ok()) co_return fail(id.error());
    if (auto w = co_await c.write(*id, request); !w.ok()) co_return fail(w.error());
    if (auto f = co_await c.finish(*id); !f.ok()) co_return fail(f.error());
    co_return co_await c.read_to_end(*id, 65536);
  });
  ASSERT_TRUE(reply.ok()) << reply.error().message();
  Bytes expected = {0};
  const Bytes message = tools::encode_authenticated(42, "srv-1");
  expected.insert(expected.end(), message.begin(), message.end());
  EXPECT_EQ(reply.value(), expected);

  auto session = (*server)->wait_session(std::chrono::milliseconds(5000));
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(session->connect_request(), request);
  EXPECT_EQ(session->token(), "secret");
}

// The keys a connection offered for its handles and no handle took stop
// waiting when it closes, at both ends, while the connections still exist.
TEST(QuicConnectionTest, ClosedConnectionsLeaveNoWaitingKeys) {
  if (!VectorGcmKey::available()) GTEST_SKIP() << "no AES instructions on this CPU";
  auto server = TestServer::start({});
  ASSERT_TRUE(server.ok()) << server.error().message();
  ClientHarness client;
  ASSERT_TRUE(client.connect(**server).ok());
  auto session = (*server)->wait_session(std::chrono::milliseconds(5000));
  ASSERT_NE(session, nullptr);
  const std::size_t waiting = packet_protection::waiting_keys();
  client.run([&]() -> asio::awaitable<bool> {
    client.connection().close(0, "done");
    co_return true;
  });
  ASSERT_TRUE(session->wait_closed(kLimit));
  EXPECT_TRUE(test::wait_until([] { return packet_protection::waiting_keys() == 0; }, std::chrono::seconds(5)))
      << packet_protection::waiting_keys() << " keys wait (" << waiting << " before the close)";
}

// Data well beyond the flow-control windows arrives whole and in order, both
// when the sender paces its bursts (a remote peer) and when it sends as fast
// as the congestion window allows (a peer on the same host).
TEST(QuicConnectionTest, BulkDataArrivesWholePacedAndUnpaced) {
  constexpr std::size_t kBulkBytes = 3 * 1024 * 1024;
  Bytes bulk(kBulkBytes);
  for (std::size_t i = 0; i < bulk.size(); ++i) bulk[i] = static_cast<std::uint8_t>((i * 7919) >> 8);
  for (const bool same_host : {false, true}) {
    SCOPED_TRACE(same_host ? "unpaced, same host" : "paced");
    auto server = TestServer::start({});
    ASSERT_TRUE(server.ok()) << server.error().message();
    ClientHarness client;
    ConnectionOptions options;
    options.same_host = same_host;
    ASSERT_TRUE(client.connect(**server, options).ok());
    // The server reads the client's streams in order: authentication,
    // control (one frame of one byte here), then one command each.
    const Bytes request = connect_request("bulk");
    const Bytes control_frame = {0, 0, 0, 1, 0};
    Status sent = client.run([&]() -> asio::awaitable<Status> {
      Connection& c = client.connection();
      const std::array<const Bytes*, 3> streams = {&request, &control_frame, &bulk};
      for (const Bytes* data : streams) {
        Result<StreamId> id = co_await c.open_bidi_stream();
        if (!id.ok()) co_return fail(id.error());
        if (Status written = co_await c.write(*id, *data); !written.ok()) co_return written;
        if (data != &control_frame) {
          if (Status finished = co_await c.finish(*id); !finished.ok()) co_return finished;
        }
      }
      co_return Status{};
    });
    ASSERT_TRUE(sent.ok()) << sent.error().message();
    auto session = (*server)->wait_session(std::chrono::milliseconds(5000));
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->wait_commands(1, kLimit));
    EXPECT_TRUE(session->commands().front() == bulk);
  }
}

// When nothing is in flight the peer is waiting, so the first packet of a
// write goes out on its own at once; the packets after it still leave in
// batches.
TEST(QuicConnectionTest, FirstPacketAfterIdleLeavesAloneAndTheRestInBatches) {
  auto server = TestServer::start({});
  ASSERT_TRUE(server.ok()) << server.error().message();
  ClientHarness client;
  ConnectionOptions options = loopback_options();
  ASSERT_TRUE(client.connect(**server, options).ok());

  // A control frame (the client's second stream) of several datagrams' worth.
  constexpr std::size_t kFrameBytes = 6 * kMaxDatagramPayload;
  Bytes control_frame = {0, 0, 0, 0};
  control_frame[1] = static_cast<std::uint8_t>(kFrameBytes >> 16);
  control_frame[2] = static_cast<std::uint8_t>(kFrameBytes >> 8);
  control_frame[3] = static_cast<std::uint8_t>(kFrameBytes);
  control_frame.resize(control_frame.size() + kFrameBytes, 0x42);
  const Bytes request = connect_request("lead");
  Result<std::vector<std::size_t>> batches =
      client.run([&]() -> asio::awaitable<Result<std::vector<std::size_t>>> {
        Connection& c = client.connection();
        if (Status a = co_await authenticate(c, request); !a.ok()) co_return fail(a.error());
        // Until everything sent so far is acknowledged.
        asio::steady_timer pause(co_await asio::this_coro::executor);
        const auto deadline = Clock::now() + kLimit;
        while (c.bytes_in_flight() > 0 && Clock::now() < deadline) {
          pause.expires_after(std::chrono::milliseconds(1));
          co_await pause.async_wait(asio::use_awaitable);
        }
        if (c.bytes_in_flight() > 0) co_return fail("the handshake's packets were never all acknowledged");
        client.batch_sizes().clear();
        Result<StreamId> control = co_await c.open_bidi_stream();
        if (!control.ok()) co_return fail(control.error());
        if (Status w = co_await c.write(*control, control_frame); !w.ok()) co_return fail(w.error());
        co_return client.batch_sizes();
      });
  ASSERT_TRUE(batches.ok()) << batches.error().message();
  ASSERT_GE(batches.value().size(), 2U);
  EXPECT_EQ(batches.value().front(), 1U);
  EXPECT_GT(*std::max_element(batches.value().begin() + 1, batches.value().end()), 1U);

  auto session = (*server)->wait_session(std::chrono::milliseconds(5000));
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(session->wait_control_frames(1, kLimit));
  EXPECT_EQ(session->control_frames().front(), Bytes(control_frame.begin() + 4, control_frame.end()));
}

// Key updates mid-connection: after each, data still flows both ways (the
// server's reply and the client's commands), and the new keys' handles are
// proven and moved to the vector AES code where the CPU has it.
TEST(QuicConnectionTest, LinkKeepsWorkingAcrossKeyUpdates) {
  auto server = TestServer::start({});
  ASSERT_TRUE(server.ok()) << server.error().message();
  ClientHarness client;
  ConnectionOptions options = loopback_options();
  // ngtcp2 makes the next generation's keys when a timer of the connection
  // fires after an update settled; a short keep-alive brings that about soon.
  options.transport.keep_alive = std::chrono::milliseconds(20);
  ASSERT_TRUE(client.connect(**server, options).ok());
  const Bytes request = connect_request("rekey");
  const Bytes control_frame = {0, 0, 0, 1, 7};
  constexpr std::size_t kKeyUpdates = 2;
  constexpr std::size_t kCommandBytes = 200'000;
  Status authenticated = client.run([&]() -> asio::awaitable<Status> {
    Connection& c = client.connection();
    // The authentication exchange confirms the handshake and uses both ends'
    // first keys in both directions.
    if (Status a = co_await authenticate(c, request); !a.ok()) co_return a;
    Result<StreamId> control = co_await c.open_bidi_stream();
    if (!control.ok()) co_return fail(control.error());
    co_return co_await c.write(*control, control_frame);
  });
  ASSERT_TRUE(authenticated.ok()) << authenticated.error().message();
  const std::uint64_t settled_before = packet_protection::handles_settled_on_vector();

  Status exchanged = client.run([&]() -> asio::awaitable<Status> {
    Connection& c = client.connection();
    asio::steady_timer pause(co_await asio::this_coro::executor);
    for (std::size_t update = 0; update < kKeyUpdates; ++update) {
      // An update waits until the previous one is confirmed and settled.
      const auto deadline = Clock::now() + kLimit;
      Status updated = c.update_keys();
      while (!updated.ok() && Clock::now() < deadline) {
        pause.expires_after(std::chrono::milliseconds(5));
        co_await pause.async_wait(asio::use_awaitable);
        updated = c.update_keys();
      }
      if (!updated.ok()) co_return updated;
      Bytes command(kCommandBytes, static_cast<std::uint8_t>(0x30 + update));
      Result<StreamId> id = co_await c.open_bidi_stream();
      if (!id.ok()) co_return fail(id.error());
      if (Status w = co_await c.write(*id, std::move(command)); !w.ok()) co_return w;
      if (Status f = co_await c.finish(*id); !f.ok()) co_return f;
    }
    co_return Status{};
  });
  ASSERT_TRUE(exchanged.ok()) << exchanged.error().message();

  auto session = (*server)->wait_session(std::chrono::milliseconds(5000));
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(session->wait_commands(kKeyUpdates, kLimit));
  for (std::size_t update = 0; update < kKeyUpdates; ++update) {
    EXPECT_TRUE(session->commands()[update] == Bytes(kCommandBytes, static_cast<std::uint8_t>(0x30 + update)))
        << "command after key update " << update;
  }
  EXPECT_FALSE(client.run([&]() -> asio::awaitable<bool> { co_return client.connection().is_closed(); }));
  if (VectorGcmKey::available()) {
    // Per update, the new sending and receiving handles of both ends (the
    // server runs in this process; the last acknowledgements may still be on
    // their way).
    EXPECT_TRUE(test::wait_until(
        [&] { return packet_protection::handles_settled_on_vector() >= settled_before + 4 * kKeyUpdates; },
        std::chrono::seconds(5)))
        << packet_protection::handles_settled_on_vector() - settled_before << " handles moved";
  }
}

// Messages read where the connection holds them hand their flow-control
// credit back before the reader waits for more: many times both receive
// windows arrive although neither end sends anything on a timer meanwhile
// (both keep-alives are far longer than the test's limit).
TEST(QuicConnectionTest, CreditOfMessagesReadInPlaceGoesOutBeforeTheReaderWaits) {
  TestServerOptions server_options;
  server_options.keep_alive = std::chrono::minutes(1);
  auto server = TestServer::start(server_options);
  ASSERT_TRUE(server.ok()) << server.error().message();
  ClientHarness client;
  ConnectionOptions options = loopback_options();
  options.transport.keep_alive = std::chrono::minutes(1);
  // Windows of a few frames: the sender is held up by them all the time, so
  // each frame's credit matters.
  options.transport.stream_receive_window = 64 * 1024;
  options.transport.connection_receive_window = 128 * 1024;
  ASSERT_TRUE(client.connect(**server, options).ok());
  const Bytes request = connect_request("credit");
  Status authenticated = client.run(
      [&]() -> asio::awaitable<Status> { co_return co_await authenticate(client.connection(), request); });
  ASSERT_TRUE(authenticated.ok()) << authenticated.error().message();
  auto session = (*server)->wait_session(std::chrono::milliseconds(5000));
  ASSERT_NE(session, nullptr);

  // Frames of a 4-byte big-endian length and a body that repeats its index.
  constexpr std::size_t kBodyBytes = 20'000;
  constexpr std::size_t kFrames = 100;  // 2 MB: sixteen connection windows
  auto frames = std::make_shared<Bytes>();
  for (std::size_t i = 0; i < kFrames; ++i) {
    frames->insert(frames->end(),
                   {0, static_cast<std::uint8_t>(kBodyBytes >> 16),
                    static_cast<std::uint8_t>(kBodyBytes >> 8), static_cast<std::uint8_t>(kBodyBytes)});
    frames->insert(frames->end(), kBodyBytes, static_cast<std::uint8_t>(i));
  }
  Connection* connection = &client.connection();
  std::future<Result<std::size_t>> read =
      client.spawn([connection]() -> asio::awaitable<Result<std::size_t>> {
        Result<StreamId> id = co_await connection->accept_uni_stream();
        if (!id.ok()) co_return fail(id.error());
        for (std::size_t i = 0; i < kFrames; ++i) {
          Result<std::span<const std::uint8_t>> frame =
              co_await connection->wait_buffered(*id, 4 + kBodyBytes);
          if (!frame.ok()) co_return fail(frame.error());
          const auto body = frame.value().subspan(4);
          if (std::any_of(body.begin(), body.end(),
                          [i](std::uint8_t b) { return b != static_cast<std::uint8_t>(i); })) {
            co_return fail(fmt::format("frame {} is not what was sent", i));
          }
          connection->consume_buffered(*id, frame.value().size());
        }
        co_return std::size_t{kFrames};
      });
  ASSERT_TRUE(session->send_shared_raw(frames).ok());
  ASSERT_EQ(read.wait_for(kLimit), std::future_status::ready)
      << "the sender waits for credit that never came";
  const Result<std::size_t> frames_read = read.get();
  ASSERT_TRUE(frames_read.ok()) << frames_read.error().message();
  EXPECT_EQ(frames_read.value(), kFrames);
}

}  // namespace
}  // namespace ferrow::platform::quic
