#include <utility>

#include "beast_websocket.hpp"

namespace ferrow::platform::beast_websocket {

WebSocketPtr make_plain(Strand strand, WebSocketUrl url, WebSocketOptions options) {
  return std::make_shared<BeastConnection<tcp::socket>>(std::move(strand), std::move(url), std::move(options));
}

}  // namespace ferrow::platform::beast_websocket
