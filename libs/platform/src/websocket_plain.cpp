/*
 * Builds WebSocket connections over a bare TCP socket and sorts error codes into closed, ended or
 * failed events.
 */
#include <utility>

#include "beast_websocket.hpp"

namespace ferrow::platform::beast_websocket {

// A TLS stream cut off without its closing handshake counts as an end, not a failure.
bool is_end_of_stream(const error_code& ec) {
  return ec == asio::error::eof || ec == ssl::error::stream_truncated ||
         ec == beast::http::error::end_of_stream;
}

// The closed test comes first, as only a close handshake fills in the reason; a close with code
// 1000 yields Closed with a frame holding 1000.
WebSocketInbound inbound_from_error(const error_code& ec, const websocket::close_reason& reason) {
  WebSocketInbound inbound;
  if (ec == websocket::error::closed) {
    inbound.kind = WebSocketInbound::Kind::Closed;
    // A close message without payload carries no code.
    if (reason.code != websocket::close_code::none) {
      inbound.close_frame =
          WebSocketCloseFrame{reason.code, std::string(reason.reason.data(), reason.reason.size())};
    }
  } else if (is_end_of_stream(ec)) {
    inbound.kind = WebSocketInbound::Kind::Ended;
  } else {
    inbound.kind = WebSocketInbound::Kind::Failed;
    inbound.error = ec.message();
  }
  return inbound;
}

WebSocketPtr make_plain(Strand strand, WebSocketUrl url, WebSocketOptions options) {
  return std::make_shared<BeastConnection<tcp::socket>>(std::move(strand), std::move(url), std::move(options));
}

}  // namespace ferrow::platform::beast_websocket
