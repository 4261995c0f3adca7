/*
 * Opens an authenticated client link to a server over QUIC and returns it as a QuicTransport.
 * quic_connect_task makes a strand and runs connect_on_strand on it, which resolves the address,
 * completes the handshake, authenticates on a separate stream, opens the control stream and sends
 * the first ping, in that order. A step that fails ends the attempt with an Error, and
 * AttemptGuard then shuts the connection. On success, detached tasks serve the link and share the
 * connection, the inbound queue and the closed flag with the returned transport.
 * quic_instance_connector wraps the same path for use with a Runtime.
 */
#include "ferrow/platform/quic/quic_connect.hpp"

#include <iostream>
#include <optional>

#include <fmt/format.h>

#include "ferrow/platform/quic/client_socket.hpp"
#include "ferrow/session/auth_outcome.hpp"
#include "ferrow/session/game_link.hpp"
#include "ferrow/shared/quoted_server_text.hpp"

namespace ferrow::platform {
namespace {

using quic::Clock;
using quic::Connection;
using quic::StreamId;
using quic::Udp;

constexpr std::uint64_t kFirstPingValue = 0;
constexpr std::uint64_t kAbortErrorCode = 0;

// An IPv6 address has colons of its own, so brackets keep the port apart: ::1 with port 4433
// becomes [::1]:4433.
std::string endpoint_text(const Udp::endpoint& endpoint) {
  if (endpoint.address().is_v6())
    return fmt::format("[{}]:{}", endpoint.address().to_string(), endpoint.port());
  return fmt::format("{}:{}", endpoint.address().to_string(), endpoint.port());
}

// Splits "host:port" (or "[v6]:port") at its last colon; nothing without a port.
std::optional<std::pair<std::string, std::string>> split_host_port(std::string_view text) {
  // Searching from the end keeps the colons of an IPv6 address in the host: "[::1]:4433" splits at
  // index 5, giving "[::1]" and "4433".
  const std::size_t colon = text.rfind(':');
  // The second test rejects "host:", whose port is empty. The port is not checked for digits here;
  // the resolver interprets it.
  if (colon == std::string_view::npos || colon + 1 == text.size()) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  // The resolver wants an IPv6 address without brackets, so "[::1]" becomes "::1". The size test
  // comes first because front() and back() must not be called on an empty view.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return std::pair{std::string(host), std::string(text.substr(colon + 1))};
}

// A short name for the kind of a failed handshake.
std::string_view failure_kind(std::string_view reason) {
  // The kind is found from the start of the message text alone, so rewording those messages where
  // they are made turns their kind into "ConnectionError". The result is only printed, and decides
  // nothing.
  if (reason.starts_with("closed by peer")) return "ConnectionClosed";
  if (reason.starts_with("TLS alert")) return "TransportError";
  if (reason.starts_with("timed out") || reason.starts_with("handshake timed out")) return "TimedOut";
  return "ConnectionError";
}

// Writes the attempt's progress, with std::cout and std::cerr standing in for streams the options
// leave null. It holds references, so streams given by the caller must outlive the attempt.
// std::endl flushes each line, so it shows while the next step is still waiting.
class Progress {
 public:
  explicit Progress(const QuicConnectOptions& options)
      : out_(options.out != nullptr ? *options.out : std::cout),
        err_(options.err != nullptr ? *options.err : std::cerr) {}
  void line(std::string_view text) { out_ << "QuicTransport: " << text << std::endl; }
  void error_line(std::string_view text) { err_ << "QuicTransport: " << text << std::endl; }

 private:
  std::ostream& out_;
  std::ostream& err_;
};

using LinkResult = Result<std::shared_ptr<QuicTransport>>;

// Closes what a failed attempt opened: nothing agreed yet before the handshake
// completed, a close towards the server after it.
class AttemptGuard {
 public:
  explicit AttemptGuard(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}
  // A copy would shut the connection a second time, or even after the original was released.
  AttemptGuard(const AttemptGuard&) = delete;
  AttemptGuard& operator=(const AttemptGuard&) = delete;
  ~AttemptGuard() {
    // Null after release(), so a successful attempt leaves its connection open.
    if (!connection_) return;
    if (connection_->handshake_completed()) {
      connection_->close(kAbortErrorCode, {});
    } else {
      connection_->abandon("connect attempt abandoned");
    }
  }
  // Gives up only the guard's own reference; the spawned tasks and the transport hold theirs.
  void release() { connection_.reset(); }

 private:
  std::shared_ptr<Connection> connection_;
};

// Works on a copy of the cause, because callers pass the const error of a Result they still hold.
Failure<Error> failure(std::string outer, const Error& cause) {
  return fail(Error(cause).context(std::move(outer)));
}

// The references stay valid across the wait because the awaiting coroutine keeps both arguments in
// its frame.
asio::awaitable<Result<Udp::endpoint>> resolve(const quic::Strand& strand, const std::string& address) {
  auto parts = split_host_port(address);
  if (!parts)
    co_return fail(Error(fmt::format("no port in {}", quoted_server_text(address)))
                       .context("Failed to resolve server address"));
  Udp::resolver resolver(strand);
  boost::system::error_code ec;
  // redirect_error puts a failed lookup into ec; without it use_awaitable would throw, and the
  // attempt would not end in a Result.
  auto results = co_await resolver.async_resolve(parts->first, parts->second,
                                                 asio::redirect_error(asio::use_awaitable, ec));
  if (ec) co_return failure("Failed to resolve server address", Error(ec.message()));
  if (results.empty()) co_return fail("No addresses found for server");
  // Takes the first endpoint only; when a name has several addresses, the others are not tried.
  co_return results.begin()->endpoint();
}

// Step 13: Connect on a stream of its own, the reply read to its end.
asio::awaitable<Result<session::AuthOutcome>> authenticate(Connection& connection, const std::string& token,
                                                           std::chrono::milliseconds reply_limit) {
  // An early return below leaves the stream unreleased, which is fine because the caller's
  // AttemptGuard then closes the whole connection.
  Result<StreamId> stream = co_await connection.open_bidi_stream();
  if (!stream.ok()) co_return failure("Failed to open auth stream", stream.error());
  const StreamId id = stream.value();
  proto::ClientMessage connect = proto::client_msg::Connect{std::string(proto::kClientVersion), token};
  // The message goes out without a length header, unlike on the control stream: finish() below
  // ends the sending side, and that marks where the message stops.
  if (Status sent = co_await connection.write(id, proto::encode_client_message(connect)); !sent.ok()) {
    co_return failure("Failed to send message", sent.error());
  }
  if (!(co_await connection.finish(id)).ok()) co_return fail("Failed to finish send stream");
  // The reply is bounded in size and in time. The deadline is taken after the request has been
  // written, so sending does not use up reply_limit.
  Result<quic::Bytes> reply =
      co_await connection.read_to_end(id, session::kMaxAuthReplyBytes, Clock::now() + reply_limit);
  // Comes before the check of the reply, so the stream is released whether reading worked or not.
  connection.release(id);
  if (!reply.ok()) co_return failure("Failed to read response", reply.error());
  co_return session::decode_server_frame(reply.value());
}

// Step 13's outcomes: the player id, or the error the attempt ends with.
Result<std::uint64_t> accept_outcome(const session::AuthOutcome& outcome, Progress& progress) {
  // Tries the known alternatives in turn; any other one falls through to the "Unexpected response"
  // error, so a new alternative needs its own branch here.
  if (const auto* accepted = std::get_if<session::AuthOutcome::Authenticated>(&outcome.value)) {
    progress.line(fmt::format("Server version {}", quoted_server_text(accepted->server_version)));
    progress.line(fmt::format("Authenticated as player {}", accepted->player_id));
    return accepted->player_id;
  }
  if (const auto* rejected = std::get_if<session::AuthOutcome::Rejected>(&outcome.value)) {
    return fail(fmt::format("Connection rejected: {}", rejected->reason));
  }
  if (const auto* update = std::get_if<session::AuthOutcome::UpdateRequired>(&outcome.value)) {
    return fail(fmt::format("UpdateRequired: server requires client >= {} (server is {}); download from {}",
                            update->min_client_version, update->server_version, update->download));
  }
  return fail("Unexpected response during authentication");
}

// Step 16: the first frame on the control stream, Ping 0, length and body written apart.
asio::awaitable<Status> send_first_ping(Connection& connection, StreamId control) {
  const quic::Bytes ping =
      proto::encode_client_message(proto::ClientMessage(proto::client_msg::Ping{kFirstPingValue}));
  // The length counts the encoded body only, not the header itself.
  const auto header = session::frame_header(static_cast<std::uint32_t>(ping.size()));
  if (Status sent = co_await connection.write(control, quic::Bytes(header.begin(), header.end()));
      !sent.ok()) {
    co_return failure("Failed to write ping length", sent.error());
  }
  if (Status sent = co_await connection.write(control, ping); !sent.ok()) {
    co_return failure("Failed to write ping", sent.error());
  }
  co_return Status{};
}

// GCC 12 mistakes the deallocation of this coroutine's frame (Asio's frame
// allocator) for a mismatched one; the warning is a known false positive.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
asio::awaitable<std::optional<LinkResult>> connect_on_strand(quic::Strand strand, std::string server_address,
                                                             std::string token, QuicConnectOptions options) {
  // The coroutine takes its parameters by value, so they live in its frame across each co_await
  // even when the caller's own copies are gone.
  Progress progress(options);
  progress.line(fmt::format("Connecting to {}", quoted_server_text(server_address)));

  // Done before any network work, so a broken TLS setup is reported without a lookup or a socket.
  Result<quic::TlsSession> tls = quic::make_client_tls();
  if (!tls.ok()) {
    progress.line(fmt::format("QUIC CRYPTO CONFIG FAILED: {}", tls.error().message()));
    co_return failure("QUIC crypto config failed", tls.error());
  }
  progress.line("QUIC crypto config created OK");

  Result<Udp::endpoint> server = co_await resolve(strand, server_address);
  if (!server.ok()) co_return fail(server.error());
  progress.line(
      fmt::format("resolved {} -> {}", quoted_server_text(server_address), endpoint_text(server.value())));

  // Taken after the lookup, so slow name resolution does not eat into handshake_limit; opening the
  // socket and building the connection do count.
  const Clock::time_point started = Clock::now();
  Result<std::shared_ptr<quic::ClientSocket>> socket =
      quic::ClientSocket::open(strand, server.value(), options.datagram_calls);
  if (!socket.ok()) co_return fail(socket.error());
  quic::ConnectionOptions connection_options;
  connection_options.transport = options.transport;
  // The client opens the two-way streams it needs itself: one for authentication, one for control
  // and one for each session command. The server's messages arrive on a one-way stream, read by
  // quic_receive_loop.
  connection_options.remote_bidi = quic::RemoteStreams::Ignore;
  connection_options.stop_flag = options.stop_flag;
  connection_options.path_payload = quic::known_path_payload(server.value());
  connection_options.same_host = quic::is_same_host(server.value());
  Result<std::shared_ptr<Connection>> made = Connection::make_client(
      strand, std::move(tls).value(), Connection::Path{socket.value()->local_endpoint(), server.value()},
      connection_options, socket.value()->sender());
  if (!made.ok()) {
    progress.line(fmt::format("connect() FAILED immediately: {}", made.error().message()));
    progress.line(fmt::format("  detail: {}", made.error().root_cause()));
    // No connection exists yet for a guard to shut, so the socket has to be closed by hand on this
    // path.
    socket.value()->close();
    co_return failure("QUIC connect failed", made.error());
  }
  const std::shared_ptr<Connection> connection = made.value();
  // From here on, each early return shuts the connection through the guard, which is why it is
  // made before anything starts.
  AttemptGuard guard(connection);
  socket.value()->run(connection);
  connection->start();

  progress.line("connect() initiated, awaiting handshake...");
  Result<bool> handshake = co_await connection->wait_handshake(started + options.handshake_limit);
  // There are three outcomes: an error when the handshake failed, false when the deadline passed
  // first, and true when it completed. The value may be read only after ok().
  if (handshake.ok() && !handshake.value()) {
    progress.error_line(
        "connection TIMED OUT after 3s (no UDP response from server \u2014 firewall, NAT, or Wine/Proton "
        "network "
        "issue?)");
    co_return fail("Connection timeout after 3 seconds");
  }
  if (!handshake.ok()) {
    progress.error_line(fmt::format("QUIC handshake FAILED: {}", handshake.error().message()));
    progress.error_line(fmt::format("  error kind: {}", failure_kind(handshake.error().message())));
    co_return failure("QUIC handshake failed", handshake.error());
  }
  progress.line("QUIC connection established");

  Result<session::AuthOutcome> outcome = co_await authenticate(*connection, token, options.auth_reply_limit);
  if (!outcome.ok()) co_return fail(outcome.error());
  Result<std::uint64_t> player_id = accept_outcome(outcome.value(), progress);
  if (!player_id.ok()) co_return fail(player_id.error());

  std::shared_ptr<ServerMessageQueue> inbound = make_server_message_queue(connection);
  // Set by the send task when a write fails, by the receive loop when it ends and by disconnect();
  // the transport's is_closed() reads it.
  auto closed = std::make_shared<ClosedFlag>(false);
  // The transport keeps the sending ends and the tasks take the receiving ends. Both queues are
  // bounded: when one is full, a send fails rather than waits, and a full command queue does not
  // block control messages.
  auto [control_tx, control_rx] =
      quic::make_channel<proto::ClientMessage>(connection->signal(), kControlQueueCapacity);
  auto [command_tx, command_rx] =
      quic::make_channel<proto::ClientMessage>(connection->signal(), kCommandQueueCapacity);

  progress.line("Opening control stream...");
  Result<StreamId> control = co_await connection->open_bidi_stream();
  if (!control.ok()) co_return failure("Failed to open control stream", control.error());
  progress.line("Control stream opened");

  // Must finish before quic_send_task is spawned: both write to the control stream, and a frame
  // slipped between the ping's header and body would break the framing.
  if (Status pinged = co_await send_first_ping(*connection, control.value()); !pinged.ok()) {
    co_return fail(pinged.error());
  }
  progress.line("Initial ping sent on control stream");

  progress.line("Spawning control stream tasks...");
  // The tasks are detached, so nobody awaits them; each holds shared pointers to what it uses.
  // Running on one strand, they never execute at the same moment and can share the connection
  // without a lock.
  asio::co_spawn(strand, quic_send_task(std::move(control_rx), connection, control.value(), closed),
                 asio::detached);
  // Reads the server's frames on the control stream and discards them; left unread, they would
  // fill the stream's flow-control window and stall the server.
  asio::co_spawn(strand, quic_stream_reader_task(connection, control.value()), asio::detached);
  progress.line("Control stream tasks spawned");
  asio::co_spawn(strand, session_command_task(connection, std::move(command_rx), inbound), asio::detached);
  // The clock is passed in as a function, and is the steady one so that changes to the system time
  // do not disturb it.
  asio::co_spawn(
      strand, quic_receive_loop(connection, inbound, closed, [] { return std::chrono::steady_clock::now(); }),
      asio::detached);

  // Released only now that no step is left that returns an error.
  guard.release();
  co_return std::make_shared<QuicTransport>(connection, std::move(control_tx), std::move(command_tx), inbound,
                                            closed, player_id.value());
}
#pragma GCC diagnostic pop

}  // namespace

asio::awaitable<Result<std::shared_ptr<QuicTransport>>> quic_connect_task(
    std::string server_address, std::string token, asio::io_context::executor_type executor,
    QuicConnectOptions options) {
  quic::Strand strand = asio::make_strand(executor);
  // The caller waits here while the attempt runs on the strand. The optional gives Asio a result
  // type with an empty default value, hence the check below.
  std::optional<LinkResult> result = co_await asio::co_spawn(
      strand, connect_on_strand(strand, std::move(server_address), std::move(token), options),
      asio::use_awaitable);
  if (!result) co_return fail("Connect task ended without a result");
  co_return std::move(*result);
}

InstanceConnector quic_instance_connector(QuicConnectOptions options) {
  return [options](std::string address, std::string token,
                   Runtime& runtime) -> asio::awaitable<Result<session::TransportPtr>> {
    // Copies the captured options into the coroutine's frame before the first co_await, so the
    // closure is not read after a suspension.
    QuicConnectOptions with_stop = options;
    // A stop flag set by the caller wins; otherwise the runtime's is used. Only its address is
    // passed on, so the flag must outlive the link.
    if (with_stop.stop_flag == nullptr) with_stop.stop_flag = &runtime.stop_flag();
    Result<std::shared_ptr<QuicTransport>> link =
        co_await quic_connect_task(std::move(address), std::move(token), runtime.link_executor(), with_stop);
    if (!link.ok()) co_return fail(link.error());
    co_return session::TransportPtr(link.value());
  };
}

}  // namespace ferrow::platform
