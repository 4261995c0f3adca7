#include "ferrow/platform/websocket_connection.hpp"
#include <utility>

#include "beast_websocket.hpp"

namespace ferrow::platform {
namespace beast_websocket {

bool is_end_of_stream(const error_code& ec) {
  return ec == asio::error::eof || ec == ssl::error::stream_truncated ||
         ec == beast::http::error::end_of_stream;
}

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

}  // namespace beast_websocket

namespace {

using namespace beast_websocket;

Result<std::shared_ptr<ssl::context>> make_tls_context(const WebSocketOptions& options) {
  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
  error_code ec;
  context->set_default_verify_paths(ec);
  if (ec) return fail(Error(ec.message()).context("Could not load the system's certificate authorities"));
  if (options.extra_ca_file) {
    context->load_verify_file(options.extra_ca_file->string(), ec);
    if (ec) return fail(Error(ec.message()).context("Could not load the certificate authority file"));
  }
  context->set_verify_mode(ssl::verify_peer);
  return context;
}

}  // namespace

Result<WebSocketPtr> make_websocket(Strand strand, WebSocketUrl url, WebSocketOptions options) {
  if (!url.secure) return beast_websocket::make_plain(std::move(strand), std::move(url), std::move(options));
  Result<std::shared_ptr<ssl::context>> context = make_tls_context(options);
  if (!context.ok()) return fail(context.error());
  return beast_websocket::make_tls(std::move(strand), std::move(url), std::move(options), std::move(*context));
}

}  // namespace ferrow::platform
