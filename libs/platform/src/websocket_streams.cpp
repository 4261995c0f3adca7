// Both kinds of WebSocket connection, plain and over TLS: the one source that
// includes Boost.Beast. Beast's WebSocket and HTTP code is mostly the same for
// both streams, so they are instantiated in one unit.
#include <utility>

#include <fmt/format.h>

#include "ferrow/platform/trusted_ca.hpp"

#include "beast_websocket.hpp"

namespace ferrow::platform::beast_websocket {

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

WebSocketPtr make_plain(Strand strand, WebSocketUrl url, WebSocketOptions options) {
  return std::make_shared<BeastConnection<tcp::socket>>(std::move(strand), std::move(url), std::move(options));
}

// --- over TLS ---

namespace {

Result<std::shared_ptr<ssl::context>> make_tls_context(const WebSocketOptions& options) {
  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
  error_code ec;
  context->set_default_verify_paths(ec);
  if (ec) return fail(Error(ec.message()).context("Could not load the system's certificate authorities"));
  if (options.extra_ca_file) {
    // Read here, without waiting on what the path names, rather than opened by the TLS library.
    Result<std::string> pem = read_trusted_ca_file(*options.extra_ca_file);
    if (!pem.ok()) {
      return fail(Error(pem.error().message())
                      .context(fmt::format("Could not load the certificate authority file {}",
                                           options.extra_ca_file->string())));
    }
    context->add_certificate_authority(asio::buffer(*pem), ec);
    if (ec) return fail(Error(ec.message()).context("Could not load the certificate authority file"));
  }
  context->set_verify_mode(ssl::verify_peer);
  return context;
}

}  // namespace

Result<WebSocketPtr> make_tls(Strand strand, WebSocketUrl url, WebSocketOptions options) {
  Result<std::shared_ptr<ssl::context>> context = make_tls_context(options);
  if (!context.ok()) return fail(context.error());
  return WebSocketPtr(std::make_shared<BeastConnection<ssl::stream<tcp::socket>>>(
      std::move(strand), std::move(url), std::move(options), std::move(*context)));
}

}  // namespace ferrow::platform::beast_websocket
