/*
 * Creates a WebSocket connection over TLS from a context the caller has already set up; the
 * connection is handed its share of that context.
 */
#include <utility>

#include "beast_websocket.hpp"

namespace ferrow::platform::beast_websocket {

WebSocketPtr make_tls(Strand strand, WebSocketUrl url, WebSocketOptions options,
                      std::shared_ptr<ssl::context> context) {
  return std::make_shared<BeastConnection<ssl::stream<tcp::socket>>>(std::move(strand), std::move(url),
                                                                      std::move(options), std::move(context));
}

}  // namespace ferrow::platform::beast_websocket
