/*
 * Chooses the transport from the parsed URL; a secure URL can return an error here, because its
 * TLS context is set up first.
 */
#include "ferrow/platform/websocket_connection.hpp"
#include <utility>

#include "websocket_streams.hpp"

namespace ferrow::platform {

Result<WebSocketPtr> make_websocket(Strand strand, WebSocketUrl url, WebSocketOptions options) {
  if (!url.secure) return beast_websocket::make_plain(std::move(strand), std::move(url), std::move(options));
  return beast_websocket::make_tls(std::move(strand), std::move(url), std::move(options));
}

}  // namespace ferrow::platform
