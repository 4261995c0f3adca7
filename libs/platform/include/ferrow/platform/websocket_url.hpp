#pragma once

#include <string>
#include <string_view>

#include "ferrow/shared/result.hpp"

namespace ferrow::platform {

inline constexpr std::string_view kDefaultWsPort = "80";
inline constexpr std::string_view kDefaultWssPort = "443";

// A ws:// or wss:// address taken apart for connecting.
struct WebSocketUrl {
  bool secure = false;  // wss: TLS over TCP
  std::string host;     // a name or an address, IPv6 without brackets
  std::string port;     // the URL's port, or 443 (wss) / 80 (ws)
  std::string target;   // path and query, as given ("/" when the URL has no path)
  std::string
      host_header;  // the Host header of the upgrade request: host, and ":port" when the URL names one

  friend bool operator==(const WebSocketUrl&, const WebSocketUrl&) = default;
};

// Takes a ws:// or wss:// URL apart. Any other scheme, a URL without a host,
// or one with user credentials is refused.
[[nodiscard]] Result<WebSocketUrl> parse_websocket_url(std::string_view url);

// Whether `host` (as in WebSocketUrl::host) is an IP address literal, which
// is then neither sent as the TLS server name nor checked as a DNS name.
[[nodiscard]] bool is_ip_literal(std::string_view host);

}  // namespace ferrow::platform
