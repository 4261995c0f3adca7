/*
 * Checks how a WebSocket address is split into its parts, which addresses are refused, and which
 * hosts count as IP literals.
 */
#include "ferrow/platform/websocket_url.hpp"

#include <gtest/gtest.h>

namespace ferrow::platform {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WebSocketUrl and outside the unnamed one below.
void PrintTo(const WebSocketUrl& url, std::ostream* out) {
  *out << (url.secure ? "wss " : "ws ") << url.host << " port " << url.port << " target " << url.target
       << " host header " << url.host_header;
}

namespace {

TEST(WebSocketUrlTest, TakesAddressesApart) {
  struct Case {
    const char* url;
    WebSocketUrl expected;
  };
  // Without a port, wss gives 443 and ws gives 80, and the host header leaves it out. The fragment
  // is dropped, an empty path becomes "/", and the letters of the host keep their case. An IPv6
  // host loses its brackets, but the host header keeps them.
  const Case cases[] = {
      {"wss://social.example/ws", {true, "social.example", "443", "/ws", "social.example"}},
      {"ws://127.0.0.1:9001/ws", {false, "127.0.0.1", "9001", "/ws", "127.0.0.1:9001"}},
      {"WSS://Social.Example:8443/a/b?x=1&y=2#frag",
       {true, "Social.Example", "8443", "/a/b?x=1&y=2", "Social.Example:8443"}},
      {"ws://localhost", {false, "localhost", "80", "/", "localhost"}},
      {"wss://[::1]:7000/ws", {true, "::1", "7000", "/ws", "[::1]:7000"}},
  };
  for (const Case& c : cases) {
    const Result<WebSocketUrl> parsed = parse_websocket_url(c.url);
    ASSERT_TRUE(parsed.ok()) << c.url << ": " << parsed.error().message();
    EXPECT_EQ(*parsed, c.expected) << c.url;
  }
}

TEST(WebSocketUrlTest, RefusesWhatIsNoWebSocketAddress) {
  for (const char* url : {"https://social.example/ws", "social.example/ws", "", "wss://",
                          "wss://user:pw@host/ws", "ftp://host/ws"}) {
    const Result<WebSocketUrl> parsed = parse_websocket_url(url);
    ASSERT_FALSE(parsed.ok()) << url;
    EXPECT_TRUE(parsed.error().message().starts_with("Invalid social server URL: "))
        << parsed.error().message();
  }
}

TEST(WebSocketUrlTest, RecognisesAddressLiterals) {
  // IPv6 is given without brackets here, the form in which the parsed host holds it.
  EXPECT_TRUE(is_ip_literal("127.0.0.1"));
  EXPECT_TRUE(is_ip_literal("::1"));
  EXPECT_FALSE(is_ip_literal("localhost"));
  EXPECT_FALSE(is_ip_literal("social.example"));
}

}  // namespace
}  // namespace ferrow::platform
