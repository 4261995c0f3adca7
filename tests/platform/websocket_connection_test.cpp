/*
 * Runs the WebSocket client against scripted peers and checks the upgrade, frames in both
 * directions, the ways a connection ends, and the servers and authority files it refuses. A test
 * scripts a peer and calls run, which spawns exchange on a strand of the runtime and blocks the
 * test's thread until it is done. The exchange opens the connection, writes one frame and collects
 * what comes in. A successful result is therefore never empty, and its last element tells how the
 * connection ended.
 */
#include "ferrow/platform/websocket_connection.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ferrow/platform/runtime.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/wait.hpp"

#include "ws_peer_fixture.hpp"

namespace ferrow::platform {
namespace {

using Kind = WebSocketInbound::Kind;
using nlohmann::json;

// Opens the connection, writes `frame`, then reads until the connection ends.
asio::awaitable<Result<std::vector<WebSocketInbound>>> exchange(Strand strand, std::string url,
                                                                WebSocketOptions options,
                                                                std::vector<std::uint8_t> frame) {
  // A failure to parse, create, open or write ends the exchange with an error; once the frame is
  // written, the end of the connection is reported as data instead. The parameters are taken by
  // value because the coroutine keeps using them after the caller's expression is over.
  Result<WebSocketUrl> parsed = parse_websocket_url(url);
  if (!parsed.ok()) co_return fail(parsed.error());
  Result<WebSocketPtr> connection = make_websocket(std::move(strand), *parsed, std::move(options));
  if (!connection.ok()) co_return fail(connection.error());
  if (Status opened = co_await (*connection)->open(); !opened.ok()) co_return fail(opened.error());
  if (Status written = co_await (*connection)->write_binary(std::move(frame)); !written.ok()) {
    co_return fail(written.error());
  }
  std::vector<WebSocketInbound> received;
  for (;;) {
    // The message is stored before its kind is looked at, so the one that ends the loop is part of
    // the result.
    received.push_back(co_await (*connection)->read());
    const Kind kind = received.back().kind;
    if (kind != Kind::Binary && kind != Kind::Text) break;
  }
  co_return received;
}

class WebSocketConnectionTest : public WsPeerTest {
 protected:
  Result<std::vector<WebSocketInbound>> run(const std::string& url, WebSocketOptions options,
                                            std::vector<std::uint8_t> frame = {1, 2, 3}) {
    // The coroutine is run on the same strand that the connection is made with, which keeps its
    // steps and the connection's own handlers from overlapping.
    const Strand strand = asio::make_strand(runtime_->executor());
    auto handle =
        runtime_->spawn(run_on(strand, exchange(strand, url, std::move(options), std::move(frame))));
    // The wait is bounded: a connection that hangs turns into a failed result here rather than a
    // test that never returns. The handle is emptied only once it is ready.
    if (!test::wait_ready(handle)) return fail("the exchange did not finish");
    auto taken = handle.take();
    return std::move(*taken);
  }
};

TEST_F(WebSocketConnectionTest, UpgradesOverVerifiedTlsAndCarriesFrames) {
  // The outer list has one entry per connection, and each entry is a list of steps: receive one
  // message, send a text, send four bytes, then close with a code and a reason.
  auto peer = start_peer({{"connections",
                           {{{{"recv", 1}},
                             {{"send_text", "hello"}},
                             {{"send_hex", "0d000000"}},
                             {{"close", {{"code", 4000}, {"reason", "bye"}}}}}}}});
  ASSERT_TRUE(peer.has_value());
  const auto received = run(peer->url("/ws?room=1", "localhost"), trusting_test_ca(), {0x15, 0, 0, 0});
  ASSERT_TRUE(received.ok()) << received.error().message();

  ASSERT_EQ(received->size(), 3U);
  EXPECT_EQ((*received)[0].kind, Kind::Text);
  EXPECT_EQ(std::string((*received)[0].payload.begin(), (*received)[0].payload.end()), "hello");
  EXPECT_EQ((*received)[1].kind, Kind::Binary);
  EXPECT_EQ((*received)[1].payload, (std::vector<std::uint8_t>{0x0d, 0, 0, 0}));
  EXPECT_EQ((*received)[2].kind, Kind::Closed);
  // Codes from 4000 to 4999 are left to applications by the WebSocket protocol, so this one must
  // arrive as it was sent.
  EXPECT_EQ((*received)[2].close_frame, (WebSocketCloseFrame{4000, "bye"}));

  // The peer notes its events on its own side and may lag behind the client. Waiting for the last
  // one ensures that the earlier ones are there to read.
  ASSERT_TRUE(test::wait_until([&] { return !peer->events("closed").empty(); }));
  const auto sni = peer->events("sni");
  ASSERT_EQ(sni.size(), 1U);
  EXPECT_EQ(sni[0].name, "localhost");
  const auto upgrades = peer->events("connection");
  ASSERT_EQ(upgrades.size(), 1U);
  EXPECT_EQ(upgrades[0].path, "/ws?room=1");
  // The upgrade request must carry no credentials and offer neither a subprotocol nor an extension
  // such as compression.
  for (const char* header : {"Authorization", "Sec-WebSocket-Protocol", "Sec-WebSocket-Extensions"}) {
    EXPECT_TRUE(upgrades[0].header_values(header).empty()) << header;
  }
  EXPECT_EQ(peer->binary_frames(), (std::vector<std::vector<std::uint8_t>>{{0x15, 0, 0, 0}}));
}

TEST_F(WebSocketConnectionTest, ReportsHowTheServerEndedTheConnection) {
  struct Case {
    json step;
    Kind kind;
    std::optional<WebSocketCloseFrame> frame;
  };
  // A close with an empty reason still has a frame, a close without a code is Closed with no
  // frame, and a dropped connection is Ended.
  const std::vector<Case> cases = {
      {{{"close", {{"code", 1000}, {"reason", ""}}}}, Kind::Closed, WebSocketCloseFrame{1000, ""}},
      {{{"close", {{"code", 1001}, {"reason", "going away"}}}},
       Kind::Closed,
       WebSocketCloseFrame{1001, "going away"}},
      {{{"close_empty", true}}, Kind::Closed, std::nullopt},
      {{{"abort", true}}, Kind::Ended, std::nullopt},
  };
  json connections = json::array();
  // Receiving first makes the peer wait for the client's frame; if it closed earlier, the write
  // could fail and run would return an error instead of an ending.
  for (const Case& c : cases) connections.push_back(json::array({{{"recv", 1}}, c.step}));
  auto peer = start_peer({{"connections", connections}});
  ASSERT_TRUE(peer.has_value());

  // One peer serves all the cases in order, so run number i meets script number i.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto received = run(peer->url(), trusting_test_ca());
    ASSERT_TRUE(received.ok()) << i << ": " << received.error().message();
    ASSERT_EQ(received->size(), 1U) << i;
    EXPECT_EQ(received->back().kind, cases[i].kind) << i << " " << received->back().error;
    EXPECT_EQ(received->back().close_frame, cases[i].frame) << i;
  }
}

TEST_F(WebSocketConnectionTest, PlainWebSocketWorksOnLoopback) {
  auto peer = start_peer({{"connections", {{{{"recv", 1}}, {{"send_hex", "00"}}, {{"abort", true}}}}}},
                         /*tls=*/false);
  ASSERT_TRUE(peer.has_value());
  // No authority is passed, as there is no certificate to check without TLS.
  const auto received = run(peer->url(), {});
  ASSERT_TRUE(received.ok()) << received.error().message();
  // The single byte comes first, and the second element is the end of the connection.
  ASSERT_EQ(received->size(), 2U);
  EXPECT_EQ((*received)[0].payload, (std::vector<std::uint8_t>{0}));
  EXPECT_EQ(peer->binary_frames(), (std::vector<std::vector<std::uint8_t>>{{1, 2, 3}}));
}

TEST_F(WebSocketConnectionTest, RefusesUntrustedOrMisnamedServersAndPlainRemoteAddresses) {
  // One connection with no steps. The inner json::array() is spelled out because empty braces
  // would not give an empty list.
  auto peer = start_peer({{"connections", json::array({json::array()})}});
  ASSERT_TRUE(peer.has_value());
  auto other_address = start_peer({{"connections", json::array({json::array()})}}, true, "127.0.0.2");
  ASSERT_TRUE(other_address.has_value());
  struct Case {
    std::string url;
    WebSocketOptions options;
    std::string error;
  };
  const std::vector<Case> cases = {
      // The private authority is not among the system's roots.
      {peer->url("/ws", "localhost"), {}, "certificate verify failed"},
      // Trusted, but the certificate does not name this address.
      {other_address->url("/ws", "127.0.0.2"), trusting_test_ca(), "certificate verify failed"},
      // The token would travel in the clear beyond this machine.
      {"ws://192.0.2.1:9/ws", {}, std::string(kPlainNeedsLoopback)},
  };
  for (const Case& c : cases) {
    const auto received = run(c.url, c.options);
    ASSERT_FALSE(received.ok()) << c.url;
    EXPECT_NE(received.error().outermost().find(c.error), std::string::npos)
        << c.url << ": " << received.error().message();
  }
  // Neither peer saw an upgrade request, so the refusal came before any HTTP data was sent.
  EXPECT_TRUE(peer->events("connection").empty());
  EXPECT_TRUE(other_address->events("connection").empty());
}

// A server whose certificate fails its check is said in the log at the
// default filter, with the check's own reason.
TEST_F(WebSocketConnectionTest, RefusedCertificatesAreLoggedWithTheirReason) {
  auto peer = start_peer({{"connections", json::array({json::array()})}});
  ASSERT_TRUE(peer.has_value());
  auto other_address = start_peer({{"connections", json::array({json::array()})}}, true, "127.0.0.2");
  ASSERT_TRUE(other_address.has_value());
  // The last two members are field values as the log holds them: the host with its quotation
  // marks, the reason without.
  struct Case {
    std::string url;
    WebSocketOptions options;
    std::string host;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {peer->url("/ws", "localhost"), {}, "\"localhost\"", "unable to get local issuer certificate"},
      {other_address->url("/ws", "127.0.0.2"), trusting_test_ca(), "\"127.0.0.2\"", "IP address mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A fresh capture for each case keeps the line count below to this one run.
    log::ScopedCapture capture(log::build_client_filter(std::nullopt));
    EXPECT_FALSE(run(c.url, c.options).ok());
    const auto lines =
        capture.sink().find("client::social", "WebSocket: the server's certificate failed its check");
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0].level, log::Level::Warn);
    EXPECT_EQ(lines[0].field("host"), c.host);
    EXPECT_EQ(lines[0].field("error"), c.reason);
  }
}

// The authorities' file is read without waiting on it: a named pipe in its
// place (no writer will ever come), a directory or a file without a
// certificate fails the connection before it starts, with the reason.
TEST_F(WebSocketConnectionTest, AnAuthorityFileThatCannotServeFailsAtOnce) {
  const std::filesystem::path fifo = dir_.path() / "ca.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path garbage = dir_.path() / "garbage.pem";
  // The temporary stream is destroyed at the end of the statement, so the text is on disk before
  // the connection reads it.
  std::ofstream(garbage) << "not a certificate\n";
  const std::pair<std::filesystem::path, std::string> cases[] = {
      {fifo, "a named pipe, not a regular file"},
      {dir_.path(), "a directory, not a regular file"},
      {garbage, "holds no PEM certificate"},
  };
  for (const auto& [path, reason] : cases) {
    SCOPED_TRACE(path.string());
    // No peer is started: the file has to be refused before the address matters, and a connection
    // attempt would give a different message.
    const auto received = run("wss://127.0.0.1:9/ws", {.extra_ca_file = path});
    ASSERT_FALSE(received.ok());
    EXPECT_EQ(received.error().message(),
              "Could not load the certificate authority file " + path.string() + ": " + reason);
  }
}

}  // namespace
}  // namespace ferrow::platform
