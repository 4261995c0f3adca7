#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/platform/asio.hpp"
#include "ferrow/platform/strand_task.hpp"
#include "ferrow/platform/websocket_url.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::platform {

// The largest message the client accepts from a WebSocket server; a larger one
// fails the connection instead of growing the read buffer without bound.
inline constexpr std::size_t kMaxWebSocketMessageBytes = std::size_t{1} << 20U;
// A server that sends nothing for this long, not even the answer to a ping,
// is taken for gone: the connection fails with a timeout. The ping goes out
// once half of it has passed in silence, so a server that is there but has
// nothing to say keeps the connection up.
inline constexpr std::chrono::milliseconds kWebSocketIdleLimit{30'000};

inline constexpr std::string_view kPlainNeedsLoopback =
    "Plain ws:// is allowed only to loopback addresses; use wss://";
// The failure of an opening step cut short by shut().
inline constexpr std::string_view kConnectionShut = "Connection closed";

struct WebSocketOptions {
  // Trust this PEM file of certificate authorities in addition to the
  // system's (--trusted-ca, a test's private authority). Read without waiting
  // on it (read_trusted_ca_file) each time a connection is made.
  std::optional<std::filesystem::path> extra_ca_file;
  std::size_t max_message_bytes = kMaxWebSocketMessageBytes;
  std::chrono::milliseconds idle_limit = kWebSocketIdleLimit;
};

// The close frame a server sent: its code and reason text.
struct WebSocketCloseFrame {
  std::uint16_t code = 0;
  std::string reason;
  friend bool operator==(const WebSocketCloseFrame&, const WebSocketCloseFrame&) = default;
};

// What one read delivers. Pings and pongs are answered and consumed by the
// WebSocket layer itself and never show up here.
struct WebSocketInbound {
  enum class Kind : std::uint8_t {
    Binary,  // a binary message: `payload`
    Text,    // a text message: `payload` holds its UTF-8 bytes
    Closed,  // the server's close message; `close_frame` is none when it carried no payload
    Ended,   // the connection ended without a close message
    Failed,  // a transport or protocol error: `error`
  };
  Kind kind = Kind::Ended;
  std::vector<std::uint8_t> payload;
  std::optional<WebSocketCloseFrame> close_frame;
  std::string error;
};

// A WebSocket connection (plain or over TLS). Every operation runs on its
// strand: call them only from coroutines running there, except that nothing
// but shut() may run while open() is outstanding. Once open, one read and one
// write may be outstanding at the same time.
class WebSocketConnection {
 public:
  virtual ~WebSocketConnection() = default;

  [[nodiscard]] virtual const Strand& strand() const = 0;
  // Resolves the host, tries its addresses in turn, sets up TLS for wss://
  // (the host as server name, the certificate checked against the system's
  // roots and the host name) and performs the upgrade with the standard
  // headers only. A plain ws:// URL is connected only to loopback addresses.
  // Call once; the error's outermost text is the failure's own description.
  virtual asio::awaitable<Status> open() = 0;
  // Writes one binary frame; done when it has been written and flushed.
  virtual asio::awaitable<Status> write_binary(std::vector<std::uint8_t> bytes) = 0;
  // The next message, or how the connection ended. Once open, a server that
  // stays silent past the idle limit ends it as Failed.
  virtual asio::awaitable<WebSocketInbound> read() = 0;
  // Closes the socket at once, without a closing handshake; outstanding
  // operations (opening included) end with an error.
  virtual void shut() = 0;
};

using WebSocketPtr = std::shared_ptr<WebSocketConnection>;

// A connection to `url`, not yet opened, living on `strand`. Fails only when
// the TLS set-up (the certificate authorities) cannot be loaded.
[[nodiscard]] Result<WebSocketPtr> make_websocket(Strand strand, WebSocketUrl url, WebSocketOptions options);

}  // namespace ferrow::platform
