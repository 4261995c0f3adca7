#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ferrow/shared/result.hpp"

// A loopback game server for tests, benchmarks and people: it speaks the game
// link's QUIC protocol (ALPN "ferrow", a self-signed certificate made at
// start), answers the authentication stream as told, journals the client's
// control frames and session commands, and sends server messages when the
// test says so. It can drop a share of datagrams, stall, or close.
namespace ferrow::tools {

using Bytes = std::vector<std::uint8_t>;

// How the server answers a client's Connect on the authentication stream.
struct AuthReply {
  enum class Kind : std::uint8_t { Accept, Reject, UpdateRequired, Silent, Raw };
  Kind kind = Kind::Accept;
  std::uint64_t player_id = 1;
  std::string server_version = "test-server";
  std::string reason;                                         // Reject
  std::string min_client_version;                             // UpdateRequired
  std::string download = "https://example.invalid/download";  // UpdateRequired
  Bytes raw;  // Raw: the whole reply, compression byte included

  [[nodiscard]] static AuthReply accept(std::uint64_t player_id, std::string server_version = "test-server");
  [[nodiscard]] static AuthReply reject(std::string reason);
  [[nodiscard]] static AuthReply update_required(std::string min_client_version,
                                                 std::string server_version = "test-server");
  // Never answers (the stream stays open).
  [[nodiscard]] static AuthReply silent();
  [[nodiscard]] static AuthReply raw_reply(Bytes reply);
};

enum class Compression : std::uint8_t { None, Lz4 };

// The client's Connect: client version and token, when the bytes hold one.
struct ConnectRequest {
  std::string client_version;
  std::string token;
};

// Decides how one client's Connect is answered (absent: its bytes did not
// parse). Runs on the server's thread, so it must not wait.
using Authenticator = std::function<AuthReply(const std::optional<ConnectRequest>& request)>;

// The reply body to one session command (compression byte included), given
// the command's bytes. An empty reply finishes the stream at once.
using CommandHandler = std::function<Bytes(std::span<const std::uint8_t> command)>;

struct TestServerOptions {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;  // 0: the system picks one
  AuthReply auth = AuthReply::accept(1);
  Authenticator authenticate{};  // set: answers each client in place of `auth`
  CommandHandler on_command;     // none: every command gets an empty reply
  double drop_share = 0.0;       // share of datagrams dropped, in each direction
  std::uint32_t drop_seed = 1;
  // Every datagram that is not dropped arrives this much later, in each
  // direction, give or take up to `jitter` (evenly spread, so datagrams may
  // overtake one another).
  std::chrono::milliseconds delay{0};
  std::chrono::milliseconds jitter{0};
  bool stall = false;  // takes datagrams and never answers
  // Datagrams move many per system call; false forces one call each.
  bool batched_datagrams = true;
  // How long a connection stays quiet before it sends a keep-alive (the
  // QUIC link's own default).
  std::chrono::nanoseconds keep_alive = std::chrono::seconds(5);
};

// One client connection as the test sees it. Thread-safe; each action runs
// on the server's thread and returns once it is done there (at most 30 s).
class TestSession {
 public:
  struct State;
  explicit TestSession(std::shared_ptr<State> state) : state_(std::move(state)) {}

  // --- what the client sent ---
  // The bytes of the authentication stream, as received.
  [[nodiscard]] Bytes connect_request() const;
  // The token of the client's Connect, when it parsed.
  [[nodiscard]] std::optional<std::string> token() const;
  // The raw bytes of the control stream and the bodies of its frames.
  [[nodiscard]] Bytes control_bytes() const;
  [[nodiscard]] std::vector<Bytes> control_frames() const;
  // The control frames from the `first`-th on (a reader that keeps its place).
  [[nodiscard]] std::vector<Bytes> control_frames_since(std::size_t first) const;
  // Forgets the control frames before the `before`-th (and their bytes), so
  // that a session that lasts hours does not keep all it was sent; the
  // numbering of the frames after them stays.
  void forget_control_frames(std::size_t before);
  // The session commands, one per stream, in order of arrival.
  [[nodiscard]] std::vector<Bytes> commands() const;
  [[nodiscard]] bool wait_control_frames(std::size_t count, std::chrono::milliseconds limit) const;
  [[nodiscard]] bool wait_commands(std::size_t count, std::chrono::milliseconds limit) const;
  [[nodiscard]] bool wait_authenticated(std::chrono::milliseconds limit) const;
  [[nodiscard]] bool wait_closed(std::chrono::milliseconds limit) const;
  [[nodiscard]] bool is_closed() const;
  [[nodiscard]] std::string close_reason() const;

  // --- what the server sends ---
  // One server message as a frame: length, compression byte, payload.
  Status send_message(std::span<const std::uint8_t> message, Compression compression = Compression::None);
  // Many messages at once, without a round trip each.
  Status send_messages(const std::vector<Bytes>& messages, Compression compression = Compression::None);
  // One frame with `body` as it is (the compression byte is the caller's).
  Status send_frame(std::span<const std::uint8_t> body);
  // Bytes as they are on the message stream (broken or oversized frames).
  Status send_raw(std::span<const std::uint8_t> bytes);
  // The same, shared with the caller rather than copied: the connection holds
  // the bytes until the client acknowledged them, and they must not change
  // before (the caller may send the same bytes again meanwhile).
  Status send_shared_raw(std::shared_ptr<const Bytes> bytes);
  // Ends the message stream.
  Status finish_messages();
  // Opens one more unidirectional stream and sends `bytes` on it.
  Status send_on_extra_stream(std::span<const std::uint8_t> bytes);
  // Raw bytes on the server's half of the control stream.
  Status send_control(std::span<const std::uint8_t> bytes);
  // Tells the client to stop sending on its control stream (STOP_SENDING).
  Status stop_control_stream(std::uint64_t code);
  // Closes the connection with an application error code and reason.
  Status close(std::uint64_t code, std::string reason);

 private:
  std::shared_ptr<State> state_;
};

class TestServer {
 public:
  [[nodiscard]] static Result<std::unique_ptr<TestServer>> start(TestServerOptions options);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  [[nodiscard]] std::uint16_t port() const;
  // "127.0.0.1:PORT" or "[::1]:PORT".
  [[nodiscard]] std::string address() const;
  // The next new client connection, or nothing when none came within `limit`.
  [[nodiscard]] std::shared_ptr<TestSession> wait_session(std::chrono::milliseconds limit);
  void set_drop_share(double share);
  [[nodiscard]] std::uint64_t datagrams_received() const;
  // The server goes silent as a crashed one would: every connection ends
  // without a word to its client, and every datagram is ignored until
  // `resume`, which serves new connections on the same port again.
  void go_silent();
  void resume();
  [[nodiscard]] bool silent() const;

  struct Impl;

 private:
  explicit TestServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// --- server messages the test server builds (the body without compression byte) ---
[[nodiscard]] Bytes encode_authenticated(std::uint64_t player_id, std::string_view server_version);
[[nodiscard]] Bytes encode_connection_rejected(std::string_view reason);
[[nodiscard]] Bytes encode_update_required(std::string_view min_client_version,
                                           std::string_view server_version, std::string_view download);
[[nodiscard]] Bytes encode_server_ping(std::uint64_t value);
// A body as the link carries it: compression byte, then the (LZ4 framed) message.
[[nodiscard]] Bytes make_body(std::span<const std::uint8_t> message, Compression compression);
// The same body appended to `out`.
void append_body(Bytes& out, std::span<const std::uint8_t> message, Compression compression);
[[nodiscard]] std::optional<ConnectRequest> parse_connect(std::span<const std::uint8_t> bytes);

}  // namespace ferrow::tools
