// The desktop platform's connect_instance with the game link plugged in.

#include <gtest/gtest.h>

#include "ferrow/platform/desktop_platform.hpp"

#include "link_support.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::platform::link_test {
namespace {

// Folds the outcome into one string, so a test needs a single comparison: a time-out or an
// unexpected success shows up as a marker in angle brackets, and error() is read only from a
// failed result.
std::string error_text(session::PendingTransport& handle) {
  if (!test::wait_ready(handle)) return "<not ready>";
  auto taken = handle.take();
  return taken->ok() ? "<connected>" : taken->error().message();
}

TEST(PlatformGameLinkTest, ConnectInstanceHandsOverAnAuthenticatedLink) {
  tools::TestServerOptions options;
  options.auth = tools::AuthReply::accept(314);
  auto server = tools::TestServer::start(options);
  ASSERT_TRUE(server.ok()) << server.error().message();
  // Declared before the platform and so destroyed after it, which keeps the stream pointers in the
  // options valid for as long as the platform exists.
  std::ostringstream quiet;
  QuicConnectOptions connect_options;
  connect_options.out = &quiet;
  connect_options.err = &quiet;
  DesktopPlatform platform(Runtime::create(), {.connect_instance = quic_instance_connector(connect_options)});
  // The router's address text carries the WebSocket address after "|".
  auto handle = platform.connect_instance(server.value()->address() + "|wss://127.0.0.1:1/ws", "tok");
  ASSERT_TRUE(test::wait_ready(handle));
  auto taken = handle.take();
  ASSERT_TRUE(taken && taken->ok()) << taken->error().message();
  session::TransportPtr link = taken->value();
  EXPECT_EQ(link->player_id(), 314U);
  // Besides checking the kind of link, this guards the cast further down, which is dereferenced
  // because receive needs the concrete type.
  EXPECT_NE(dynamic_cast<QuicTransport*>(link.get()), nullptr);

  auto session = server.value()->wait_session(kWait);
  ASSERT_NE(session, nullptr);
  ASSERT_TRUE(session->wait_authenticated(kWait));
  ASSERT_TRUE(session->send_message(proto::encode_server_message(ping(8))).ok());
  auto received = receive(*dynamic_cast<QuicTransport*>(link.get()), 1);
  // On a time-out receive returns what it has, possibly nothing, so the size must hold before the
  // first element is read.
  ASSERT_EQ(received.size(), 1U);
  EXPECT_EQ(received[0], proto::ServerMessage(proto::server_msg::Ping{8}));
  link->disconnect();
}

TEST(PlatformGameLinkTest, FailuresCarryThePlatformPrefix) {
  tools::TestServerOptions options;
  options.auth = tools::AuthReply::reject("wrong region");
  auto server = tools::TestServer::start(options);
  ASSERT_TRUE(server.ok()) << server.error().message();
  std::ostringstream quiet;
  QuicConnectOptions connect_options;
  connect_options.out = &quiet;
  connect_options.err = &quiet;
  DesktopPlatform platform(Runtime::create(), {.connect_instance = quic_instance_connector(connect_options)});
  auto handle = platform.connect_instance(server.value()->address(), "tok");
  // Comparing the whole text catches a prefix that is lost or doubled, not only a missing server
  // reason at its end.
  EXPECT_EQ(error_text(handle), "QUIC connection failed: Connection rejected: wrong region");
}

TEST(PlatformGameLinkTest, ALinkLeftOpenDoesNotHoldUpTheRuntimesEnd) {
  auto server = tools::TestServer::start({});
  ASSERT_TRUE(server.ok()) << server.error().message();
  std::ostringstream quiet;
  QuicConnectOptions connect_options;
  connect_options.out = &quiet;
  connect_options.err = &quiet;
  {
    // The platform, the handle and the taken link all live in this block, while the server and the
    // output stream outlive it; the server can therefore still report how the connection ended.
    DesktopPlatform platform(Runtime::create(),
                             {.connect_instance = quic_instance_connector(connect_options)});
    auto handle = platform.connect_instance(server.value()->address(), "tok");
    ASSERT_TRUE(test::wait_ready(handle));
    auto taken = handle.take();
    ASSERT_TRUE(taken && taken->ok());
    // Dropped without disconnect: the runtime's end closes the connection.
  }
  auto session = server.value()->wait_session(kWait);
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(session->wait_closed(kWait));
  // The text tells a deliberate close by the client from a connection that merely timed out, which
  // wait_closed alone would not show.
  EXPECT_EQ(session->close_reason(), "closed by peer (application error 0: \"client shutdown\")");
}

}  // namespace
}  // namespace ferrow::platform::link_test
