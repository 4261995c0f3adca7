// The two kinds of WebSocket connection, both made in websocket_streams.cpp,
// the only source that includes Boost.Beast.
#pragma once

#include "ferrow/platform/websocket_connection.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::platform::beast_websocket {

// A connection over plain TCP.
[[nodiscard]] WebSocketPtr make_plain(Strand strand, WebSocketUrl url, WebSocketOptions options);

// A connection over TLS that verifies the server against the system's
// certificate authorities and, when the options name one, an extra
// authority file; fails when the TLS context cannot be set up.
[[nodiscard]] Result<WebSocketPtr> make_tls(Strand strand, WebSocketUrl url, WebSocketOptions options);

}  // namespace ferrow::platform::beast_websocket
