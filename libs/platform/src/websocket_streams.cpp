#include <utility>

#include "beast_websocket.hpp"

namespace ferrow::platform::beast_websocket {
namespace {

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

Result<WebSocketPtr> make_tls(Strand strand, WebSocketUrl url, WebSocketOptions options) {
  Result<std::shared_ptr<ssl::context>> context = make_tls_context(options);
  if (!context.ok()) return fail(context.error());
  return WebSocketPtr(std::make_shared<BeastConnection<ssl::stream<tcp::socket>>>(
      std::move(strand), std::move(url), std::move(options), std::move(*context)));
}

}  // namespace ferrow::platform::beast_websocket
