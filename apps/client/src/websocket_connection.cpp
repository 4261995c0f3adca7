/*
 * Opens client WebSocket connections over plain TCP or TLS with Boost.Beast and hides both behind
 * one interface. An attempt resolves the host, configures the stream, connects TCP, secures it
 * when the URL asks for that, and then upgrades to WebSocket; the first step that fails ends the
 * attempt with its error. The caller gets the connection only after the upgrade. From then on,
 * reads turn messages and stream errors alike into WebSocketInbound values. The sockets are built
 * on the caller's strand, so their completions run there.
 */
#include "websocket_connection.hpp"
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>

namespace ferrow::app {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using boost::system::error_code;

// Used inside redirect_error throughout, so that a failed operation fills `ec` instead of throwing
// out of the coroutine.
constexpr auto kAwait = asio::use_awaitable;

// Errors that mean the peer simply went away without a close message. Over
// TLS a connection cut without close_notify reads as a truncated stream.
bool is_end_of_stream(const error_code& ec) {
  return ec == asio::error::eof || ec == ssl::error::stream_truncated ||
         ec == beast::http::error::end_of_stream;
}

// Sorts a failed read into three ends: a close message gives Closed, a vanished peer gives Ended,
// anything else gives Failed with its text. A close with code 1001 and reason "bye" yields Closed
// with the frame {1001, "bye"}; a close without payload yields Closed and no frame. `reason` is
// looked at only for Closed.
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

// The connection over one kind of stream (plain TCP or TLS over TCP).
template <class NextLayer>
class BeastConnection final : public WebSocketConnection {
 public:
  // The extra arguments go to the layer under the WebSocket: none for plain TCP, the TLS context
  // for TLS. `strand_` must stay declared before `ws_`, which is built from it.
  template <class... Args>
  explicit BeastConnection(Strand strand, Args&&... args)
      : strand_(std::move(strand)), ws_(strand_, std::forward<Args>(args)...) {}

  const Strand& strand() const override { return strand_; }

  // `bytes` is taken by value so that the coroutine owns the buffer until the write ends. Beast
  // allows one write at a time on a stream, so a caller must wait for this one before starting the
  // next.
  asio::awaitable<Status> write_binary(std::vector<std::uint8_t> bytes) override {
    error_code ec;
    co_await ws_.async_write(asio::buffer(bytes), asio::redirect_error(kAwait, ec));
    if (ec) co_return fail(ec.message());
    co_return Status{};
  }

  // Waits for one whole message, however many frames it came in. One longer than the limit set in
  // `configure` ends as Failed.
  asio::awaitable<WebSocketInbound> read() override {
    beast::flat_buffer buffer;
    error_code ec;
    co_await ws_.async_read(buffer, asio::redirect_error(kAwait, ec));
    if (ec) co_return inbound_from_error(ec, ws_.reason());
    WebSocketInbound inbound;
    inbound.kind = ws_.got_binary() ? WebSocketInbound::Kind::Binary : WebSocketInbound::Kind::Text;
    const auto data = buffer.cdata();
    const auto* first = static_cast<const std::uint8_t*>(data.data());
    // Copied out because `buffer` ends with this coroutine; an empty message gives an empty
    // payload.
    inbound.payload.assign(first, first + data.size());
    co_return inbound;
  }

  // Closes the socket at once, without a close message to the peer. An operation still waiting on
  // it ends with an error, and closing again does no harm as the error is dropped.
  void shut() override {
    error_code ignored;
    beast::get_lowest_layer(ws_).close(ignored);
  }

  websocket::stream<NextLayer, false>& stream() { return ws_; }

 private:
  Strand strand_;
  websocket::stream<NextLayer, false> ws_;  // no permessage-deflate: never offered
};

using PlainConnection = BeastConnection<tcp::socket>;
using TlsConnection = BeastConnection<ssl::stream<tcp::socket>>;

// The TLS connection keeps its context alive: the stream refers to it.
class OwnedTlsConnection final : public WebSocketConnection {
 public:
  // `context_` is declared first, so it is set before `inner_` is built from it and is released
  // after `inner_` is gone.
  OwnedTlsConnection(Strand strand, std::shared_ptr<ssl::context> context)
      : context_(std::move(context)), inner_(std::move(strand), *context_) {}

  const Strand& strand() const override { return inner_.strand(); }
  asio::awaitable<Status> write_binary(std::vector<std::uint8_t> bytes) override {
    return inner_.write_binary(std::move(bytes));
  }
  asio::awaitable<WebSocketInbound> read() override { return inner_.read(); }
  void shut() override { inner_.shut(); }
  TlsConnection& inner() { return inner_; }

 private:
  std::shared_ptr<ssl::context> context_;
  TlsConnection inner_;
};

Result<std::shared_ptr<ssl::context>> make_tls_context(const WebSocketOptions& options) {
  auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
  SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
  error_code ec;
  context->set_default_verify_paths(ec);
  if (ec) return fail(Error(ec.message()).context("Could not load the system's certificate authorities"));
  // The extra file adds to the system's authorities; it does not replace them.
  if (options.extra_ca_file) {
    context->load_verify_file(options.extra_ca_file->string(), ec);
    if (ec) return fail(Error(ec.message()).context("Could not load the certificate authority file"));
  }
  // OpenSSL's default for a client is to go on with an unverified certificate; this makes the
  // handshake fail instead.
  context->set_verify_mode(ssl::verify_peer);
  return context;
}

// Runs before the upgrade so that the handshake timeout applies to it. The binary flag is what
// makes `write_binary` send binary messages, since Beast's default is text.
template <class Stream>
void configure(websocket::stream<Stream, false>& ws, const WebSocketOptions& options) {
  ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
  ws.read_message_max(options.max_message_bytes);
  ws.auto_fragment(false);  // one message, one frame
  ws.binary(true);
}

asio::awaitable<Result<std::vector<tcp::endpoint>>> resolve(const Strand& strand, const WebSocketUrl& url) {
  tcp::resolver resolver(strand);
  error_code ec;
  const auto results = co_await resolver.async_resolve(url.host, url.port, asio::redirect_error(kAwait, ec));
  if (ec) co_return fail(ec.message());
  std::vector<tcp::endpoint> endpoints;
  for (const auto& entry : results) {
    // The token travels in the first frame: in the clear only on this machine.
    if (url.secure || entry.endpoint().address().is_loopback()) endpoints.push_back(entry.endpoint());
  }
  if (endpoints.empty()) co_return fail(std::string(kPlainNeedsLoopback));
  co_return endpoints;
}

// Tries the endpoints in turn until one accepts; if none does, the error is that of the last try.
template <class Stream>
asio::awaitable<Status> connect_tcp(websocket::stream<Stream, false>& ws,
                                    const std::vector<tcp::endpoint>& endpoints) {
  error_code ec;
  co_await asio::async_connect(beast::get_lowest_layer(ws), endpoints, asio::redirect_error(kAwait, ec));
  if (ec) co_return fail(ec.message());
  co_return Status{};
}

template <class Stream>
asio::awaitable<Status> upgrade(websocket::stream<Stream, false>& ws, const WebSocketUrl& url) {
  error_code ec;
  co_await ws.async_handshake(url.host_header, url.target, asio::redirect_error(kAwait, ec));
  if (ec) co_return fail(ec.message());
  co_return Status{};
}

asio::awaitable<Status> start_tls(ssl::stream<tcp::socket>& stream, const WebSocketUrl& url) {
  if (!is_ip_literal(url.host)) {
    // A server name (SNI) is only ever a DNS name, never an address.
    if (SSL_set_tlsext_host_name(stream.native_handle(), url.host.c_str()) != 1) {
      co_return fail("Could not set the TLS server name");
    }
  }
  // A trusted chain alone would also admit another host's certificate; this ties it to the URL's
  // host, and has to be set before the handshake.
  stream.set_verify_callback(ssl::host_name_verification(url.host));
  error_code ec;
  co_await stream.async_handshake(ssl::stream_base::client, asio::redirect_error(kAwait, ec));
  if (ec) co_return fail(ec.message());
  co_return Status{};
}

asio::awaitable<Result<WebSocketPtr>> open_plain(Strand strand, const WebSocketUrl& url,
                                                 const std::vector<tcp::endpoint>& endpoints,
                                                 const WebSocketOptions& options) {
  auto connection = std::make_shared<PlainConnection>(std::move(strand));
  auto& ws = connection->stream();
  configure(ws, options);
  if (Status connected = co_await connect_tcp(ws, endpoints); !connected.ok())
    co_return fail(connected.error());
  if (Status upgraded = co_await upgrade(ws, url); !upgraded.ok()) co_return fail(upgraded.error());
  co_return WebSocketPtr(std::move(connection));
}

// The context is made before connecting, so a bad authority file is reported without reaching the
// server. TLS must be up before the upgrade, whose request then travels encrypted.
asio::awaitable<Result<WebSocketPtr>> open_tls(Strand strand, const WebSocketUrl& url,
                                               const std::vector<tcp::endpoint>& endpoints,
                                               const WebSocketOptions& options) {
  Result<std::shared_ptr<ssl::context>> context = make_tls_context(options);
  if (!context.ok()) co_return fail(context.error());
  auto connection = std::make_shared<OwnedTlsConnection>(std::move(strand), std::move(*context));
  auto& ws = connection->inner().stream();
  configure(ws, options);
  if (Status connected = co_await connect_tcp(ws, endpoints); !connected.ok())
    co_return fail(connected.error());
  if (Status secured = co_await start_tls(ws.next_layer(), url); !secured.ok())
    co_return fail(secured.error());
  if (Status upgraded = co_await upgrade(ws, url); !upgraded.ok()) co_return fail(upgraded.error());
  co_return WebSocketPtr(std::move(connection));
}

}  // namespace

// `url` and `options` are taken by value: the helpers hold references to them across their waits,
// and this coroutine's frame keeps them alive until the helpers end.
asio::awaitable<Result<WebSocketPtr>> open_websocket(Strand strand, WebSocketUrl url,
                                                     WebSocketOptions options) {
  Result<std::vector<tcp::endpoint>> endpoints = co_await resolve(strand, url);
  if (!endpoints.ok()) co_return fail(endpoints.error());
  // The strand is moved only here, after `resolve` has finished with it.
  if (url.secure) co_return co_await open_tls(std::move(strand), url, *endpoints, options);
  co_return co_await open_plain(std::move(strand), url, *endpoints, options);
}

}  // namespace ferrow::app
