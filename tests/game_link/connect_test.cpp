// quic_connect_task against the loopback test server: the bytes it sends,
// its progress lines and every way authentication ends.

#include <gtest/gtest.h>

#include "ferrow/shared/log.hpp"

#include "link_support.hpp"
#include "ferrow/session/session_view.hpp"

namespace ferrow::platform::link_test {
namespace {

using tools::AuthReply;
using tools::TestServer;
using tools::TestServerOptions;

// The function returns a value, so it can't use gtest's fatal ASSERT macros. It records the
// failure with the server's own error text and returns null, and callers must check for null
// before they touch the server.
std::unique_ptr<TestServer> start_server(TestServerOptions options = {}) {
  auto server = TestServer::start(std::move(options));
  if (!server.ok()) ADD_FAILURE() << server.error().message();
  return server.ok() ? std::move(server).value() : nullptr;
}

// Lowest byte first: le(21, 4) gives 21, 0, 0, 0. The size must not exceed 8, since a ninth byte
// would shift a 64-bit value by 64, which is undefined.
Bytes le(std::uint64_t value, int size) {
  Bytes out;
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Only the characters, with no length in front. Callers that build a wire string put le(size, 8)
// before it themselves.
Bytes text_bytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

TEST(QuicConnectTest, AuthenticatesAndSendsTheExactConnectAndFirstPing) {
  TestServerOptions options;
  options.auth = AuthReply::accept(7001, "1.4.2");
  auto server = start_server(options);
  ASSERT_NE(server, nullptr);
  auto runtime = Runtime::create();
  // The two escaped bytes are one UTF-8 character, so the token has 8 characters but 9 bytes. The
  // length sent in the Connect has to be 9, which a count of characters would get wrong.
  const std::string token = "tok-\xC3\xA9-42";
  Attempt attempt = connect(*runtime, server->address(), token);
  ASSERT_TRUE(attempt.result.ok()) << error_of(attempt) << attempt.err;
  EXPECT_EQ(attempt.result.value()->player_id(), 7001U);
  EXPECT_FALSE(attempt.result.value()->is_closed());

  const std::string address = server->address();
  // The whole text is compared, so an extra, missing or reordered progress line fails the test.
  // The address stands on both sides of the "resolved" line because it is already numeric and
  // resolving leaves it as it was.
  EXPECT_EQ(attempt.out, "QuicTransport: Connecting to \"" + address +
                             "\"\n"
                             "QuicTransport: QUIC crypto config created OK\n"
                             "QuicTransport: resolved \"" +
                             address + "\" -> " + address +
                             "\n"
                             "QuicTransport: connect() initiated, awaiting handshake...\n"
                             "QuicTransport: QUIC connection established\n"
                             "QuicTransport: Server version \"1.4.2\"\n"
                             "QuicTransport: Authenticated as player 7001\n"
                             "QuicTransport: Opening control stream...\n"
                             "QuicTransport: Control stream opened\n"
                             "QuicTransport: Initial ping sent on control stream\n"
                             "QuicTransport: Spawning control stream tasks...\n"
                             "QuicTransport: Control stream tasks spawned\n");
  EXPECT_EQ(attempt.err, "");
  EXPECT_EQ(attempt.out.find(token), std::string::npos);

  auto session = server->wait_session(kWait);
  ASSERT_NE(session, nullptr);
  // Connect: u32 0, then the version and the token as u64 length + bytes; nothing before it.
  EXPECT_EQ(session->connect_request(),
            join({le(0, 4), le(5, 8), text_bytes("0.3.2"), le(token.size(), 8), text_bytes(token)}));
  // The first control frame: length 12, u32 21 (Ping) and u64 0.
  ASSERT_TRUE(session->wait_control_frames(1, kWait));
  // Two byte orders meet here: the frame length in front is big-endian, while the fields inside
  // the frame are little-endian. The length counts only what follows it, 4 bytes of index and 8 of
  // value, hence 12.
  const Bytes control = session->control_bytes();
  EXPECT_EQ(control, join({Bytes{0, 0, 0, 12}, le(21, 4), le(0, 8)}));
  attempt.result.value()->disconnect();
}

TEST(QuicConnectTest, AuthenticationOutcomes) {
  // Raw replies go out as given, so each of these bodies must carry its own leading compression
  // byte, which make_body puts in front of the encoded message.
  Bytes lz4_authenticated = tools::make_body(tools::encode_authenticated(9, "lz"), tools::Compression::Lz4);
  Bytes authenticated_with_extra =
      tools::make_body(tools::encode_authenticated(11, "x"), tools::Compression::None);
  // Three bytes after a complete message. The matching case still expects player 11, so the client
  // has to accept a reply with bytes left over.
  authenticated_with_extra.insert(authenticated_with_extra.end(), {1, 2, 3});
  Bytes bad_compression = tools::make_body(tools::encode_authenticated(9, "x"), tools::Compression::None);
  // Byte 0 says how the rest of the body is packed. The message behind it stays intact, so only
  // this byte can be the cause of the refusal.
  bad_compression[0] = 2;
  Bytes short_authenticated = tools::make_body(tools::encode_authenticated(9, ""), tools::Compression::None);
  // With an empty version text the full body is 1 + 4 + 8 + 8 = 21 bytes. Keeping 20 makes it
  // exactly one byte too short.
  short_authenticated.resize(1 + 19);  // index, player id and 7 of the 8 length bytes
  // A reply that can't be decoded and a valid message of the wrong kind share one error text, so
  // these cases can't tell the two apart. The 65,537-byte reply fails differently: it is refused
  // for its length as a read error, whatever its contents.
  const struct {
    const char* name;
    AuthReply auth;
    std::string expected;  // the error, or "player N"
  } cases[] = {
      {"accepted", AuthReply::accept(12, "s"), "player 12"},
      {"accepted, LZ4 compressed", AuthReply::raw_reply(lz4_authenticated), "player 9"},
      {"accepted, bytes after the message", AuthReply::raw_reply(authenticated_with_extra), "player 11"},
      {"rejected", AuthReply::reject("token expired"), "Connection rejected: token expired"},
      {"update required", AuthReply::update_required("0.4.0", "0.4.1"),
       "UpdateRequired: server requires client >= 0.4.0 (server is 0.4.1); download from "
       "https://example.invalid/download"},
      {"a Ping first", AuthReply::raw_reply(plain_body(ping(5))),
       "Unexpected response during authentication"},
      {"an unknown variant", AuthReply::raw_reply(Bytes{0, 46, 0, 0, 0}),
       "Unexpected response during authentication"},
      {"compression byte 2", AuthReply::raw_reply(bad_compression),
       "Unexpected response during authentication"},
      {"an Authenticated cut short", AuthReply::raw_reply(short_authenticated),
       "Unexpected response during authentication"},
      {"an empty reply", AuthReply::raw_reply({}), "Unexpected response during authentication"},
      {"a reply of 65,537 bytes", AuthReply::raw_reply(Bytes(65537, 0)),
       "Failed to read response: reply longer than 65536 bytes"},
  };
  // One runtime serves all the cases, while each case gets a new server. A failed attempt
  // therefore has to leave the runtime fit for the next connection.
  auto runtime = Runtime::create();
  for (const auto& c : cases) {
    TestServerOptions options;
    options.auth = c.auth;
    auto server = start_server(options);
    // A fatal assertion returns from the whole test, so a server that doesn't start also ends the
    // cases after it. The checks below are non-fatal and carry the case name, so one wrong outcome
    // doesn't hide the others.
    ASSERT_NE(server, nullptr);
    Attempt attempt = connect(*runtime, server->address(), "t");
    // Either outcome is compared with the same expected text. If a reply that should be refused
    // were accepted as player 9, "player 9" would be compared with the error text and the case
    // would fail.
    if (attempt.result.ok()) {
      EXPECT_EQ("player " + std::to_string(attempt.result.value()->player_id()), c.expected) << c.name;
      attempt.result.value()->disconnect();
    } else {
      EXPECT_EQ(attempt.result.error().message(), c.expected) << c.name;
      // A refused client must stop before the control stream, so the progress line for it may not
      // appear.
      EXPECT_EQ(attempt.out.find("Opening control stream"), std::string::npos) << c.name;
    }
  }
}

// The accepting side of the size limit, next to the 65,537-byte case above. The version text is
// 65536 - 21 = 65,515 characters long, after the compression byte, the index, the player id and
// the text's length. One character more would pass the limit.
TEST(QuicConnectTest, ReplyOfExactlyTheLimitIsRead) {
  // 65,536 bytes: an Authenticated whose version text fills the rest.
  const std::size_t version_size = 65536 - 1 - 4 - 8 - 8;
  TestServerOptions options;
  options.auth = AuthReply::accept(3, std::string(version_size, 'v'));
  auto server = start_server(options);
  ASSERT_NE(server, nullptr);
  auto runtime = Runtime::create();
  Attempt attempt = connect(*runtime, server->address(), "t");
  ASSERT_TRUE(attempt.result.ok()) << error_of(attempt);
  EXPECT_EQ(attempt.result.value()->player_id(), 3U);
  attempt.result.value()->disconnect();
}

TEST(QuicConnectTest, AuthenticationReplyWaitHasATimeLimit) {
  TestServerOptions options;
  // The handshake completes but the Connect is never answered, so the limit on the reply ends the
  // attempt and not the one on the handshake. The two report different errors.
  options.auth = AuthReply::silent();
  auto server = start_server(options);
  ASSERT_NE(server, nullptr);
  auto runtime = Runtime::create();
  QuicConnectOptions connect_options;
  connect_options.auth_reply_limit = std::chrono::milliseconds(300);
  Attempt attempt = connect(*runtime, server->address(), "t", connect_options);
  EXPECT_EQ(error_of(attempt), "Failed to read response: no reply in time");
  // The server hands out a session although authentication never finished, which lets the test
  // watch the connection from the server's end.
  auto session = server->wait_session(kWait);
  ASSERT_NE(session, nullptr);
  // The failed attempt closes its connection towards the server.
  EXPECT_TRUE(session->wait_closed(kWait));
}

TEST(QuicConnectTest, HandshakeTimeoutWithAShortLimit) {
  TestServerOptions options;
  options.stall = true;
  auto server = start_server(options);
  ASSERT_NE(server, nullptr);
  auto runtime = Runtime::create();
  QuicConnectOptions connect_options;
  // Shortened to keep the test quick. The expected messages still speak of 3 seconds, so their
  // text is no measure of how long the attempt waited.
  connect_options.handshake_limit = std::chrono::milliseconds(250);
  Attempt attempt = connect(*runtime, server->address(), "t", connect_options);
  EXPECT_EQ(error_of(attempt), "Connection timeout after 3 seconds");
  EXPECT_EQ(
      attempt.err,
      "QuicTransport: connection TIMED OUT after 3s (no UDP response from server \u2014 firewall, NAT, or "
      "Wine/Proton network issue?)\n");
  // Datagrams did reach the server, so the timeout comes from its silence and not from a client
  // that sent nothing.
  EXPECT_GT(server->datagrams_received(), 0U);
}

TEST(QuicConnectTest, APortThatNeverAnswersTimesOutAfterThreeSeconds) {
  TestServerOptions options;
  options.stall = true;
  auto server = start_server(options);
  ASSERT_NE(server, nullptr);
  auto runtime = Runtime::create();
  // No options are passed, so this is the test that measures the default handshake limit. The
  // lower bound leaves 100 ms for timer inaccuracy, and the upper one leaves room for a busy
  // machine.
  Attempt attempt = connect(*runtime, server->address(), "t");
  EXPECT_EQ(error_of(attempt), "Connection timeout after 3 seconds");
  EXPECT_GE(attempt.took, std::chrono::milliseconds(2900));
  EXPECT_LT(attempt.took, std::chrono::milliseconds(6000));
}

TEST(QuicConnectTest, ClosedPortAndBadAddresses) {
  auto runtime = Runtime::create();
  QuicConnectOptions short_limit;
  // Only the closed port waits this long. The other two addresses fail while they are being
  // resolved, before a handshake begins.
  short_limit.handshake_limit = std::chrono::milliseconds(300);
  const struct {
    const char* name;
    std::string address;
    std::string expected;
  } cases[] = {
      // Nothing listens there: the system's "port unreachable" answers do not
      // end the attempt early, the handshake limit does.
      {"closed port", "127.0.0.1:9", "Connection timeout after 3 seconds"},
      {"no port", "127.0.0.1", R"(Failed to resolve server address: no port in "127.0.0.1")"},
      {"unknown service", "127.0.0.1:no-such-service", "Failed to resolve server address"},
  };
  for (const auto& c : cases) {
    Attempt attempt = connect(*runtime, c.address, "t", short_limit);
    // Only the start of the message is compared, because the expected text for the unknown service
    // leaves out the detail that follows it.
    EXPECT_EQ(error_of(attempt).substr(0, c.expected.size()), c.expected) << c.name;
  }
}

TEST(QuicConnectTest, IPv6ServerAddress) {
  TestServerOptions options;
  options.host = "::1";
  options.auth = AuthReply::accept(66);
  auto server = TestServer::start(options);
  // The server is started directly and not through start_server, which would record a failure. A
  // machine without IPv6 loopback skips the test instead.
  if (!server.ok()) GTEST_SKIP() << "no IPv6 loopback here: " << server.error().message();
  auto runtime = Runtime::create();
  Attempt attempt = connect(*runtime, server.value()->address(), "t");
  ASSERT_TRUE(attempt.result.ok()) << error_of(attempt) << attempt.err;
  EXPECT_EQ(attempt.result.value()->player_id(), 66U);
  // An IPv6 address needs brackets to keep its own colons apart from the one before the port. The
  // check stops at that colon, so it doesn't depend on the port number.
  EXPECT_NE(attempt.out.find("resolved \"[::1]:"), std::string::npos);
  attempt.result.value()->disconnect();
}

TEST(QuicConnectTest, TheTokenIsNeverLogged) {
  // The capture has to exist before the server and the attempt, or events logged early would
  // escape the check.
  log::ScopedCapture capture;
  TestServerOptions options;
  // A rejection also produces an error text, so the last check covers that along with the progress
  // and error output.
  options.auth = AuthReply::reject("no");
  auto server = start_server(options);
  ASSERT_NE(server, nullptr);
  auto runtime = Runtime::create();
  Attempt attempt = connect(*runtime, server->address(), "super-secret-token");
  EXPECT_FALSE(attempt.result.ok());
  for (const log::Event& event : capture.sink().events()) {
    EXPECT_EQ(log::render(event).find("super-secret-token"), std::string::npos) << log::render(event);
  }
  EXPECT_EQ((attempt.out + attempt.err + error_of(attempt)).find("super-secret-token"), std::string::npos);
}

}  // namespace
}  // namespace ferrow::platform::link_test
