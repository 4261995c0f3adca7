// The WebSocket connection over Beast, for both streams (plain TCP and TLS),
// made in websocket_streams.cpp alone. No other file includes it
// (websocket_streams.hpp declares what it makes).
#pragma once

#include <utility>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "ferrow/platform/websocket_connection.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/quoted_server_text.hpp"

#include "websocket_streams.hpp"

namespace ferrow::platform::beast_websocket {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

inline constexpr auto kAwait = asio::use_awaitable;
// The one user of these connections is the social link.
inline constexpr std::string_view kWebSocketLogTarget = "client::social";

// Errors that mean the peer simply went away without a close message. Over
// TLS a connection cut without close_notify reads as a truncated stream.
bool is_end_of_stream(const error_code& ec);
WebSocketInbound inbound_from_error(const error_code& ec, const websocket::close_reason& reason);

// The connection over one kind of stream: plain TCP, or TLS over TCP.
template <class NextLayer>
class BeastConnection final : public WebSocketConnection {
 public:
  static constexpr bool kTls = !std::is_same_v<NextLayer, tcp::socket>;

  BeastConnection(Strand strand, WebSocketUrl url, WebSocketOptions options) requires(!kTls)
      : strand_(std::move(strand)),
        url_(std::move(url)),
        options_(std::move(options)),
        resolver_(strand_),
        ws_(strand_) {}
  // The stream refers to the TLS context, so the connection keeps it.
  BeastConnection(Strand strand, WebSocketUrl url, WebSocketOptions options,
                  std::shared_ptr<ssl::context> context) requires kTls : strand_(std::move(strand)),
                                                                         url_(std::move(url)),
                                                                         options_(std::move(options)),
                                                                         context_(std::move(context)),
                                                                         resolver_(strand_),
                                                                         ws_(strand_, *context_) {}

  const Strand& strand() const override { return strand_; }

  asio::awaitable<Status> open() override {
    configure();
    error_code ec;
    const auto results =
        co_await resolver_.async_resolve(url_.host, url_.port, asio::redirect_error(kAwait, ec));
    if (Status resolved = step(ec); !resolved.ok()) co_return resolved;
    std::vector<tcp::endpoint> endpoints;
    for (const auto& entry : results) {
      // The token travels in the first frame: in the clear only on this machine.
      if (url_.secure || entry.endpoint().address().is_loopback()) endpoints.push_back(entry.endpoint());
    }
    if (endpoints.empty()) co_return fail(std::string(kPlainNeedsLoopback));

    co_await asio::async_connect(beast::get_lowest_layer(ws_), endpoints, asio::redirect_error(kAwait, ec));
    if (Status connected = step(ec); !connected.ok()) co_return connected;
    if constexpr (kTls) {
      if (Status named = name_server(); !named.ok()) co_return named;
      co_await ws_.next_layer().async_handshake(ssl::stream_base::client, asio::redirect_error(kAwait, ec));
      if (Status secured = step(ec); !secured.ok()) {
        note_refused_certificate();
        co_return secured;
      }
    }
    co_await ws_.async_handshake(url_.host_header, url_.target, asio::redirect_error(kAwait, ec));
    co_return step(ec);
  }

  asio::awaitable<Status> write_binary(std::vector<std::uint8_t> bytes) override {
    error_code ec;
    co_await ws_.async_write(asio::buffer(bytes), asio::redirect_error(kAwait, ec));
    if (ec) co_return fail(ec.message());
    co_return Status{};
  }

  asio::awaitable<WebSocketInbound> read() override {
    beast::flat_buffer buffer;
    error_code ec;
    co_await ws_.async_read(buffer, asio::redirect_error(kAwait, ec));
    if (ec) co_return inbound_from_error(ec, ws_.reason());
    WebSocketInbound inbound;
    inbound.kind = ws_.got_binary() ? WebSocketInbound::Kind::Binary : WebSocketInbound::Kind::Text;
    const auto data = buffer.cdata();
    const auto* first = static_cast<const std::uint8_t*>(data.data());
    inbound.payload.assign(first, first + data.size());
    co_return inbound;
  }

  void shut() override {
    shut_ = true;
    resolver_.cancel();
    error_code ignored;
    beast::get_lowest_layer(ws_).close(ignored);
  }

 private:
  void configure() {
    // Beast's keep-alive: a ping after half the idle limit in silence, and
    // the connection failed when the rest of it passes without a word.
    websocket::stream_base::timeout timeouts =
        websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeouts.idle_timeout = options_.idle_limit;
    timeouts.keep_alive_pings = true;
    ws_.set_option(timeouts);
    ws_.read_message_max(options_.max_message_bytes);
    ws_.auto_fragment(false);  // one message, one frame
    ws_.binary(true);
  }

  // The outcome of one opening step; a connection shut meanwhile fails it.
  [[nodiscard]] Status step(const error_code& ec) const {
    if (shut_) return fail(std::string(kConnectionShut));
    if (ec) return fail(ec.message());
    return {};
  }

  // A handshake that failed on the server's certificate (a name that is not
  // the host's, an authority not trusted) is said in the log as well.
  void note_refused_certificate() requires kTls {
    const long verified = SSL_get_verify_result(ws_.next_layer().native_handle());
    if (verified == X509_V_OK) return;
    FERROW_LOG_REPEATS(Warn, kWebSocketLogTarget, "WebSocket: the server's certificate failed its check",
                       {"host", quoted_server_text(url_.host)},
                       {"error", std::string(X509_verify_cert_error_string(verified))});
  }

  // SNI and the certificate's host-name check. The check is OpenSSL's own,
  // so that a certificate that names another host fails with its reason
  // ("hostname mismatch"), which the log can say.
  Status name_server() requires kTls {
    SSL* const tls = ws_.next_layer().native_handle();
    if (is_ip_literal(url_.host)) {
      // An address's zone ("%eth0") is this machine's, not the certificate's.
      const std::string address = url_.host.substr(0, url_.host.find('%'));
      if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls), address.c_str()) != 1) {
        return fail("Could not set the address the certificate must name");
      }
      return {};
    }
    // A server name (SNI) is only ever a DNS name, never an address.
    if (SSL_set_tlsext_host_name(tls, url_.host.c_str()) != 1)
      return fail("Could not set the TLS server name");
    if (SSL_set1_host(tls, url_.host.c_str()) != 1)
      return fail("Could not set the name the certificate must hold");
    return {};
  }

  Strand strand_;
  WebSocketUrl url_;
  WebSocketOptions options_;
  std::shared_ptr<ssl::context> context_;
  tcp::resolver resolver_;
  websocket::stream<NextLayer, false> ws_;  // no permessage-deflate: never offered
  bool shut_ = false;
};


}  // namespace ferrow::platform::beast_websocket
