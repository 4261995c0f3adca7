// The game link's receive loop and its queue for the session: a session that
// falls behind holds the server's stream back; it never loses a message.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/platform/quic/quic_transport.hpp"
#include "ferrow/session/inbound_queue.hpp"
#include "ferrow/shared/proto/server_message.hpp"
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

// Far more messages than the queue holds, sent in one burst.
constexpr std::uint64_t kBurst = 5 * session::kInboundQueueCapacity;

std::vector<std::uint64_t> one_to(std::uint64_t last) {
  std::vector<std::uint64_t> values;
  for (std::uint64_t i = 1; i <= last; ++i) values.push_back(i);
  return values;
}

TEST(ReceiveLoopTest, ABurstBeyondTheQueueWaitsInTheStreamAndArrivesWholeAndInOrder) {
  auto server = tools::TestServer::start({});
  ASSERT_TRUE(server.ok()) << server.error().message();
  ClientHarness client;
  ASSERT_TRUE(client.connect(**server, loopback_options()).ok());
  const Bytes request = connect_request("burst");
  const Status authenticated = client.run(
      [&]() -> asio::awaitable<Status> { co_return co_await authenticate(client.connection(), request); });
  ASSERT_TRUE(authenticated.ok()) << authenticated.error().message();
  auto session = (*server)->wait_session(std::chrono::milliseconds(5000));
  ASSERT_NE(session, nullptr);

  const std::shared_ptr<Connection> connection = client.shared_connection();
  const std::shared_ptr<ServerMessageQueue> inbound = make_server_message_queue(connection);
  const auto closed = std::make_shared<ClosedFlag>(false);
  (void)client.spawn([connection, inbound, closed]() -> asio::awaitable<bool> {
    co_await quic_receive_loop(connection, inbound, closed, [] { return std::chrono::steady_clock::now(); });
    co_return true;
  });

  std::vector<Bytes> messages;
  for (const std::uint64_t value : one_to(kBurst)) {
    messages.push_back(proto::encode_server_message(proto::server_msg::Ping{value}));
  }
  ASSERT_TRUE(session->send_messages(messages).ok());
  ASSERT_TRUE(session->finish_messages().ok());

  // Nobody takes anything yet: the queue fills, and the loop reads no
  // further, so the end of the stream (after the burst) is not seen.
  ASSERT_TRUE(test::wait_until([&] { return inbound->size() == inbound->capacity(); }, kLimit));
  EXPECT_FALSE(closed->load());

  std::vector<std::uint64_t> values;
  const bool drained = test::wait_until(
      [&] {
        while (std::optional<proto::ServerMessage> message = inbound->pop()) {
          const auto* ping = std::get_if<proto::server_msg::Ping>(&*message);
          values.push_back(ping != nullptr ? ping->value : 0);
        }
        return values.size() >= kBurst;
      },
      kLimit);
  EXPECT_TRUE(drained) << values.size() << " of " << kBurst << " arrived";
  EXPECT_EQ(values, one_to(kBurst));
  // Past the burst the loop reads the stream's end.
  EXPECT_TRUE(test::wait_until([&] { return closed->load(); }, kLimit));
}

}  // namespace
}  // namespace ferrow::platform::quic
