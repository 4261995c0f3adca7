/*
 * Runs a QUIC server on a thread of its own for tests to steer. The receive loop hands each
 * datagram to the connection of its source address or accepts a new one, and can drop or delay
 * datagrams on the way. Coroutines serve a connection's streams and write what arrives into the
 * session's journal, which test threads read and wait on under its mutex. Sends go the other way:
 * `run_action` puts them on the server's strand and blocks the caller until they are done.
 */
#include "ferrow/tools/test_server.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "ferrow/platform/quic/connection.hpp"
#include "ferrow/platform/quic/quic_asio.hpp"
#include "ferrow/platform/quic/tls.hpp"

namespace ferrow::tools {

using platform::quic::Bytes;
using platform::quic::Clock;
using platform::quic::Connection;
using platform::quic::DatagramBatch;
using platform::quic::Strand;
using platform::quic::StreamId;
using platform::quic::Udp;
namespace asio = boost::asio;

namespace {

constexpr auto kActionLimit = std::chrono::seconds(30);
constexpr auto kShutdownGrace = std::chrono::seconds(2);
constexpr std::size_t kMaxRequestBytes = std::size_t{16} * 1024 * 1024;
// Batches taken per wake-up before the connections write their answers.
constexpr int kMaxReceiveCalls = 2;
constexpr std::size_t kFrameHeaderSize = 4;
// Consecutive frames are written in pieces of about this size.
constexpr std::size_t kBatchBytes = 256 * 1024;

// Send buffers a session keeps for reuse at most.
constexpr std::size_t kMaxPooledSendBuffers = 16;

// The frame length `size` as the 4 bytes at `at`, most significant first.
void store_frame_header(std::uint8_t* at, std::size_t size) {
  const auto n = static_cast<std::uint32_t>(size);
  // A length of 300, 0x0000012C, becomes the bytes 0, 0, 1, 44.
  at[0] = static_cast<std::uint8_t>(n >> 24);
  at[1] = static_cast<std::uint8_t>(n >> 16);
  at[2] = static_cast<std::uint8_t>(n >> 8);
  at[3] = static_cast<std::uint8_t>(n);
}

void put_frame_header(Bytes& out, std::size_t size) {
  out.resize(out.size() + kFrameHeaderSize);
  store_frame_header(out.data() + out.size() - kFrameHeaderSize, size);
}

// Appends one frame: its length, then the body of `message`.
void append_frame(Bytes& out, std::span<const std::uint8_t> message, Compression compression) {
  // The header's place is reserved first and filled last, since a compressed body's size is known
  // only afterwards. Its offset is kept rather than a pointer, because appending may move the
  // buffer.
  const std::size_t header_at = out.size();
  out.resize(header_at + kFrameHeaderSize);
  append_body(out, message, compression);
  store_frame_header(out.data() + header_at, out.size() - header_at - kFrameHeaderSize);
}

Bytes framed(std::span<const std::uint8_t> body) {
  Bytes out;
  out.reserve(kFrameHeaderSize + body.size());
  put_frame_header(out, body.size());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The reply to the connect request, without a frame length: the end of the stream marks its end.
// Raw bytes go out as they are, without a compression byte put in front.
Bytes auth_reply_bytes(const AuthReply& auth) {
  switch (auth.kind) {
    case AuthReply::Kind::Accept:
      return make_body(encode_authenticated(auth.player_id, auth.server_version), Compression::None);
    case AuthReply::Kind::Reject:
      return make_body(encode_connection_rejected(auth.reason), Compression::None);
    case AuthReply::Kind::UpdateRequired:
      return make_body(encode_update_required(auth.min_client_version, auth.server_version, auth.download),
                       Compression::None);
    case AuthReply::Kind::Raw: return auth.raw;
    case AuthReply::Kind::Silent: return {};
  }
  return {};
}

}  // namespace

AuthReply AuthReply::accept(std::uint64_t player_id, std::string server_version) {
  AuthReply reply;
  reply.kind = Kind::Accept;
  reply.player_id = player_id;
  reply.server_version = std::move(server_version);
  return reply;
}

AuthReply AuthReply::reject(std::string reason) {
  AuthReply reply;
  reply.kind = Kind::Reject;
  reply.reason = std::move(reason);
  return reply;
}

// Leaves `download` at its default; a test that needs it sets the field on the result.
AuthReply AuthReply::update_required(std::string min_client_version, std::string server_version) {
  AuthReply reply;
  reply.kind = Kind::UpdateRequired;
  reply.min_client_version = std::move(min_client_version);
  reply.server_version = std::move(server_version);
  return reply;
}

AuthReply AuthReply::silent() {
  AuthReply reply;
  reply.kind = Kind::Silent;
  return reply;
}

AuthReply AuthReply::raw_reply(Bytes reply_bytes) {
  AuthReply reply;
  reply.kind = Kind::Raw;
  reply.raw = std::move(reply_bytes);
  return reply;
}

// --- one session ---

struct TestSession::State {
  State(Strand s, AuthReply a, CommandHandler h)
      : strand(std::move(s)), auth(std::move(a)), on_command(std::move(h)) {}

  std::optional<Strand> strand;  // gone with the server
  AuthReply auth;
  Authenticator authenticate;
  CommandHandler on_command;
  // used on the strand only
  std::shared_ptr<Connection> connection;
  std::optional<StreamId> message_stream;
  std::optional<StreamId> control_stream;
  // the journal, read from any thread
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  Bytes connect_request;
  bool authenticated = false;
  // The same control frames as one run of bytes, headers included. `forget_control_frames` has to
  // shorten both together.
  Bytes control_bytes;
  std::vector<Bytes> control_frames;
  std::size_t forgotten_frames = 0;  // frames before these were dropped from the journal
  std::vector<Bytes> commands;
  bool closed = false;
  std::string close_reason;
  bool detached = false;  // the server is gone

  // Buffers the message stream's pieces are framed in. One the connection
  // has released (the pool holds the only reference) is framed in again, so
  // rounds of messages reuse the same memory instead of the heap growing
  // and shrinking (and faulting in fresh pages) every round.
  std::mutex send_pool_mutex;
  std::vector<std::shared_ptr<Bytes>> send_pool;

  // Gives an empty buffer to frame in, with its old capacity if it was used before. References to
  // a pooled buffer are handed out only under this lock, so a count of 1 cannot rise during the
  // check. With all pooled buffers in use and the pool full, the new buffer stays outside it and
  // goes with its last holder.
  std::shared_ptr<Bytes> send_buffer() {
    const std::lock_guard lock(send_pool_mutex);
    for (const auto& buffer : send_pool) {
      if (buffer.use_count() == 1) {
        // Pairs with the release of the connection's last reference, so its
        // reads of the old bytes happen before they are overwritten.
        std::atomic_thread_fence(std::memory_order_acquire);
        buffer->clear();
        return buffer;
      }
    }
    auto buffer = std::make_shared<Bytes>();
    if (send_pool.size() < kMaxPooledSendBuffers) send_pool.push_back(buffer);
    return buffer;
  }

  // Changes the journal under the mutex, then wakes all waiters; unlocking first lets them take
  // the mutex at once. `change` must not lock the mutex itself, as it is not recursive.
  template <class F>
  void record(F&& change) {
    {
      const std::lock_guard lock(mutex);
      change();
    }
    changed.notify_all();
  }

  // Returns at once if the condition already holds, otherwise whether it held by the limit. `pred`
  // runs with the mutex held, so it has to read the fields directly and not through the locking
  // methods of `TestSession`.
  template <class Pred>
  bool wait(std::chrono::milliseconds limit, Pred pred) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, pred);
  }
};

namespace {

using State = TestSession::State;

asio::awaitable<void> serve_auth(std::shared_ptr<State> state, StreamId id) {
  // The coroutine holds `state` by value, which keeps the session alive while it is suspended. The
  // reference stays good because the destructor resets `connection` only after the server's thread
  // has ended.
  Connection& connection = *state->connection;
  // Reads up to the stream's end, so the client gets no answer before it has finished its side.
  Result<Bytes> request = co_await connection.read_to_end(id, kMaxRequestBytes);
  if (!request.ok()) co_return;
  state->record([&] { state->connect_request = request.value(); });
  // An authenticator takes the place of the fixed reply. It receives an empty optional when the
  // bytes are not a connect request, and so decides about those as well.
  if (state->authenticate) state->auth = state->authenticate(parse_connect(request.value()));
  // Leaves the stream open and unanswered, so the client is kept waiting.
  if (state->auth.kind == AuthReply::Kind::Silent) co_return;
  Bytes reply = auth_reply_bytes(state->auth);
  if (!reply.empty() && !(co_await connection.write(id, std::move(reply))).ok()) co_return;
  if (!(co_await connection.finish(id)).ok()) co_return;
  connection.release(id);
  // Set after the reply has been written and finished, so a test that waited for it can count on
  // the answer being on its way ahead of its messages.
  if (state->auth.kind == AuthReply::Kind::Accept) state->record([&] { state->authenticated = true; });
}

asio::awaitable<void> serve_control(std::shared_ptr<State> state, StreamId id) {
  Connection& connection = *state->connection;
  // Set before the first read, so `send_control` works even if no frame has come yet.
  state->control_stream = id;
  for (;;) {
    Bytes header(kFrameHeaderSize);
    if (!(co_await connection.read_exact(id, header)).ok()) co_return;
    const std::uint32_t size = (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) |
                               (std::uint32_t{header[2]} << 8) | std::uint32_t{header[3]};
    // A length above the limit ends the reading of this stream; the connection stays open.
    if (size > kMaxRequestBytes) co_return;
    Bytes body(size);
    if (!(co_await connection.read_exact(id, body)).ok()) co_return;
    state->record([&] {
      // Recorded only once the body is complete, so the journal holds no partial frames. The bytes
      // are copied before `body` is moved away below.
      state->control_bytes.insert(state->control_bytes.end(), header.begin(), header.end());
      state->control_bytes.insert(state->control_bytes.end(), body.begin(), body.end());
      state->control_frames.push_back(std::move(body));
    });
  }
}

asio::awaitable<void> serve_command(std::shared_ptr<State> state, StreamId id) {
  Connection& connection = *state->connection;
  Result<Bytes> request = co_await connection.read_to_end(id, kMaxRequestBytes);
  if (!request.ok()) co_return;
  // Commands run side by side, each on its own stream, so the journal lists them in the order
  // their requests were complete, not the order the streams were opened.
  state->record([&] { state->commands.push_back(request.value()); });
  // The handler runs on the server's strand and holds up all sessions meanwhile. It must not call
  // a sending method of `TestSession`: that would wait for the very thread it occupies. Without a
  // handler the stream is finished with no reply.
  Bytes reply = state->on_command ? state->on_command(request.value()) : Bytes{};
  if (!reply.empty() && !(co_await connection.write(id, std::move(reply))).ok()) co_return;
  (void)co_await connection.finish(id);
  connection.release(id);
}

// The client's bidirectional streams in order: authentication, control, then
// one per session command.
asio::awaitable<void> serve(std::shared_ptr<State> state) {
  for (int index = 0;; ++index) {
    Result<StreamId> id = co_await state->connection->accept_bidi_stream();
    if (!id.ok()) co_return;
    if (index == 0) {
      // Each stream gets its own coroutine, so one that waits for its client does not keep the
      // next from being accepted.
      asio::co_spawn(*state->strand, serve_auth(state, *id), asio::detached);
    } else if (index == 1) {
      asio::co_spawn(*state->strand, serve_control(state, *id), asio::detached);
    } else {
      asio::co_spawn(*state->strand, serve_command(state, *id), asio::detached);
    }
  }
}

// The one stream that carries the server's messages, opened by the first action that needs it and
// used again by those that follow.
asio::awaitable<Result<StreamId>> message_stream(State& state) {
  if (!state.message_stream) {
    Result<StreamId> opened = co_await state.connection->open_uni_stream();
    if (!opened.ok()) co_return opened;
    state.message_stream = *opened;
  }
  co_return *state.message_stream;
}

asio::awaitable<Status> write_on_message_stream(State& state, Bytes bytes) {
  Result<StreamId> id = co_await message_stream(state);
  if (!id.ok()) co_return fail(id.error());
  co_return co_await state.connection->write(*id, std::move(bytes));
}

// The connection may hold the buffer after this returns, so its bytes must not change until the
// last reference is gone. `send_buffer` tests the use count for this reason.
asio::awaitable<Status> write_shared_on_message_stream(State& state, std::shared_ptr<const Bytes> bytes) {
  Result<StreamId> id = co_await message_stream(state);
  if (!id.ok()) co_return fail(id.error());
  co_return co_await state.connection->write_shared(*id, std::move(bytes));
}

// Runs `action` on the session's strand and waits for its result.
Status run_action(const std::shared_ptr<State>& state,
                  std::function<asio::awaitable<Status>(State&)> action) {
  {
    // Checked before `strand` is used, because the destructor empties it after setting this flag.
    const std::lock_guard lock(state->mutex);
    if (state->detached) return fail("the test server has stopped");
  }
  // Shared, because the caller may give up at the limit while the coroutine still runs and sets
  // the result later.
  auto promise = std::make_shared<std::promise<Status>>();
  std::future<Status> done = promise->get_future();
  // The lambda owns `action` for as long as the coroutine runs; the coroutine that `action`
  // returns reads captures stored in it.
  asio::co_spawn(
      *state->strand,
      [state, action = std::move(action), promise]() -> asio::awaitable<void> {
        // Checked on the strand, where connections close, and not by the caller, for whom the
        // answer could be out of date at once.
        if (!state->connection || state->connection->is_closed()) {
          promise->set_value(fail("connection closed"));
          co_return;
        }
        promise->set_value(co_await action(*state));
      },
      asio::detached);
  // Giving up does not cancel the action, which may still take effect later. Calling this on the
  // server's own thread would block the action it waits for.
  if (done.wait_for(kActionLimit) != std::future_status::ready) return fail("test server action timed out");
  return done.get();
}

}  // namespace

Bytes TestSession::connect_request() const {
  const std::lock_guard lock(state_->mutex);
  return state_->connect_request;
}

// Empty as long as what has been received is not a connect request.
std::optional<std::string> TestSession::token() const {
  auto request = parse_connect(connect_request());
  if (!request) return std::nullopt;
  return request->token;
}

Bytes TestSession::control_bytes() const {
  const std::lock_guard lock(state_->mutex);
  return state_->control_bytes;
}

std::vector<Bytes> TestSession::control_frames() const {
  const std::lock_guard lock(state_->mutex);
  return state_->control_frames;
}

// Frames are numbered from the session's start, and forgetting some does not renumber the rest.
// With 10 forgotten and 5 held, 12 gives frames 12 to 14, 4 gives all five held ones, and 15 gives
// none.
std::vector<Bytes> TestSession::control_frames_since(std::size_t first) const {
  const std::lock_guard lock(state_->mutex);
  const auto& frames = state_->control_frames;
  const std::size_t index = first > state_->forgotten_frames ? first - state_->forgotten_frames : 0;
  if (index >= frames.size()) return {};
  return {frames.begin() + static_cast<std::ptrdiff_t>(index), frames.end()};
}

void TestSession::forget_control_frames(std::size_t before) {
  const std::lock_guard lock(state_->mutex);
  auto& frames = state_->control_frames;
  const std::size_t known = state_->forgotten_frames + frames.size();
  // Limits both ends, so the subtraction cannot fall below zero. With 10 forgotten and 5 held, 12
  // drops 12 - 10 = 2 frames, 7 drops 7 - 7 = 0, and 99 drops 15 - 10 = 5.
  const std::size_t count = std::min(before, known) - std::min(before, state_->forgotten_frames);
  if (count == 0) return;
  // Adds up what the dropped frames take in `control_bytes`, header and body each; this has to
  // happen before the frames are erased.
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) bytes += kFrameHeaderSize + frames[i].size();
  state_->control_bytes.erase(state_->control_bytes.begin(),
                              state_->control_bytes.begin() + static_cast<std::ptrdiff_t>(bytes));
  frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(count));
  state_->forgotten_frames += count;
}

std::vector<Bytes> TestSession::commands() const {
  const std::lock_guard lock(state_->mutex);
  return state_->commands;
}

// Counts the forgotten frames too: `count` is the total since the session began, so it keeps its
// meaning after `forget_control_frames`.
bool TestSession::wait_control_frames(std::size_t count, std::chrono::milliseconds limit) const {
  return state_->wait(limit,
                      [&] { return state_->forgotten_frames + state_->control_frames.size() >= count; });
}

bool TestSession::wait_commands(std::size_t count, std::chrono::milliseconds limit) const {
  return state_->wait(limit, [&] { return state_->commands.size() >= count; });
}

bool TestSession::wait_authenticated(std::chrono::milliseconds limit) const {
  return state_->wait(limit, [&] { return state_->authenticated; });
}

bool TestSession::wait_closed(std::chrono::milliseconds limit) const {
  return state_->wait(limit, [&] { return state_->closed; });
}

bool TestSession::is_closed() const {
  const std::lock_guard lock(state_->mutex);
  return state_->closed;
}

std::string TestSession::close_reason() const {
  const std::lock_guard lock(state_->mutex);
  return state_->close_reason;
}

Status TestSession::send_message(std::span<const std::uint8_t> message, Compression compression) {
  return send_frame(make_body(message, compression));
}

Status TestSession::send_messages(const std::vector<Bytes>& messages, Compression compression) {
  // Each piece ends with the frame that reaches kBatchBytes and is framed
  // straight into a buffer of the session's pool.
  std::vector<std::shared_ptr<const Bytes>> pieces;
  // Messages are framed and compressed here on the caller's thread; only the writes go to the
  // strand. Messages of 100 KiB go three to a piece, since two stay below 256 KiB and the third
  // passes it. A single larger message makes a piece of its own.
  for (std::size_t first = 0; first < messages.size();) {
    std::size_t end = first;
    // Counts the uncompressed message with 4 bytes of length and 1 of compression. That is exact
    // for plain bodies and an estimate for LZ4 ones, where the buffer can still grow.
    std::size_t size = 0;
    while (end < messages.size() && size < kBatchBytes) size += kFrameHeaderSize + 1 + messages[end++].size();
    std::shared_ptr<Bytes> piece = state_->send_buffer();
    piece->reserve(size);
    for (; first < end; ++first) append_frame(*piece, messages[first], compression);
    pieces.push_back(std::move(piece));
  }
  return run_action(state_, [pieces = std::move(pieces)](State& state) mutable -> asio::awaitable<Status> {
    // Pieces are written one after another, which keeps the messages in order. A failed write ends
    // the sending, though earlier pieces may already be out.
    for (std::shared_ptr<const Bytes>& piece : pieces) {
      Status written = co_await write_shared_on_message_stream(state, std::move(piece));
      if (!written.ok()) co_return written;
    }
    co_return Status{};
  });
}

// `body` has to begin with its compression byte already, as `make_body` writes it; only the length
// is added here.
Status TestSession::send_frame(std::span<const std::uint8_t> body) {
  return send_raw(framed(body));
}

// The bytes are copied into the action, which may outlive the caller's span if the wait runs out.
// Nothing is added, so a test can send broken or partial frames.
Status TestSession::send_raw(std::span<const std::uint8_t> bytes) {
  return run_action(state_,
                    [bytes = Bytes(bytes.begin(), bytes.end())](State& state) -> asio::awaitable<Status> {
                      co_return co_await write_on_message_stream(state, bytes);
                    });
}

Status TestSession::send_shared_raw(std::shared_ptr<const Bytes> bytes) {
  return run_action(state_, [bytes = std::move(bytes)](State& state) mutable -> asio::awaitable<Status> {
    co_return co_await write_shared_on_message_stream(state, std::move(bytes));
  });
}

// Opens the stream if nothing was sent yet, so the client then gets a stream that ends empty. Its
// id is kept, and later sends still go to this finished stream.
Status TestSession::finish_messages() {
  return run_action(state_, [](State& state) -> asio::awaitable<Status> {
    Result<StreamId> id = co_await message_stream(state);
    if (!id.ok()) co_return fail(id.error());
    co_return co_await state.connection->finish(*id);
  });
}

Status TestSession::send_on_extra_stream(std::span<const std::uint8_t> bytes) {
  return run_action(state_,
                    [bytes = Bytes(bytes.begin(), bytes.end())](State& state) -> asio::awaitable<Status> {
                      // The message stream comes first, so the extra stream is really a second one.
                      Result<StreamId> first = co_await message_stream(state);
                      if (!first.ok()) co_return fail(first.error());
                      // The id is not kept, so another call opens another stream, and this one is
                      // left unfinished.
                      Result<StreamId> id = co_await state.connection->open_uni_stream();
                      if (!id.ok()) co_return fail(id.error());
                      co_return co_await state.connection->write(*id, bytes);
                    });
}

// Writes the bytes as they are, without a frame length, on the server's side of the client's
// control stream.
Status TestSession::send_control(std::span<const std::uint8_t> bytes) {
  return run_action(state_,
                    [bytes = Bytes(bytes.begin(), bytes.end())](State& state) -> asio::awaitable<Status> {
                      if (!state.control_stream)
                        co_return fail("the client has not opened its control stream");
                      co_return co_await state.connection->write(*state.control_stream, bytes);
                    });
}

Status TestSession::stop_control_stream(std::uint64_t code) {
  return run_action(state_, [code](State& state) -> asio::awaitable<Status> {
    if (!state.control_stream) co_return fail("the client has not opened its control stream");
    state.connection->stop_reading(*state.control_stream, code);
    co_return Status{};
  });
}

// Only asks the connection to close. The journal's `closed` is set by the callback that `accept`
// installs, so `wait_closed` is the way to see it happen.
Status TestSession::close(std::uint64_t code, std::string reason) {
  return run_action(state_, [code, reason = std::move(reason)](State& state) -> asio::awaitable<Status> {
    state.connection->close(code, reason);
    co_return Status{};
  });
}

// --- the server ---

namespace {

// A datagram held back by the delay, with where it goes.
struct Delayed {
  enum class Way : std::uint8_t { ToClient, ToServer };
  Way way = Way::ToClient;
  // The receiver of a datagram to the client, the sender of one to the server.
  Udp::endpoint peer;
  Bytes bytes;
};

}  // namespace

struct TestServer::Impl {
  // The seed fixes the random numbers behind drops and jitter. The drop share is copied into an
  // atomic because `set_drop_share` changes it from other threads while the server runs.
  explicit Impl(TestServerOptions opts)
      : options(std::move(opts)),
        strand(asio::make_strand(io.get_executor())),
        rng(options.drop_seed),
        drop_share(options.drop_share),
        datagram_io(options.batched_datagrams ? platform::quic::DatagramCalls::Batched
                                              : platform::quic::DatagramCalls::Single) {}

  ~Impl() {
    if (thread.joinable()) {
      // Connections and socket belong to the strand, so the closing runs there. The loop ends by
      // itself once its work is gone; after the grace period it is stopped with work left. The
      // thread is joinable only if `open` got to its end.
      asio::post(strand, [this] { shutdown(); });
      if (finished.wait_for(kShutdownGrace) != std::future_status::ready) io.stop();
      thread.join();
    }
    // I/O objects go before the io_context; a session the test still holds
    // keeps its journal but no longer reaches the server.
    for (const auto& state : sessions) {
      // The flag goes first, so an action started from now on fails before it reaches for the
      // strand. The loop's thread has ended, so the connections can be released from here.
      state->record([&] { state->detached = true; });
      state->connection.reset();
      state->strand.reset();
    }
  }

  Status open() {
    FERROW_TRY_ASSIGN(credentials, platform::quic::make_self_signed_credentials());
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(options.host, ec);
    if (ec) return fail(fmt::format("bad server host {}: {}", options.host, ec.message()));
    const Udp::endpoint bind_to(address, options.port);
    socket.emplace(strand);
    if (socket->open(bind_to.protocol(), ec); ec) return fail(fmt::format("socket: {}", ec.message()));
    if (socket->bind(bind_to, ec); ec) return fail(fmt::format("bind {}: {}", options.host, ec.message()));
    if (socket->non_blocking(true, ec); ec) return fail(fmt::format("socket: {}", ec.message()));
    platform::quic::forbid_fragmentation(*socket);
    platform::quic::enlarge_buffers(*socket);
    // Read back after binding, since port 0 leaves the choice to the system.
    local = socket->local_endpoint();
    // Started before the thread, so the loop finds work at once instead of returning, and nothing
    // of the server runs while `open` still sets it up.
    asio::co_spawn(strand, receive_loop(), asio::detached);
    if (delays()) asio::co_spawn(strand, delay_loop(), asio::detached);
    // Lets the destructor wait for the loop's end with a limit, which joining a thread cannot do.
    std::promise<void> done;
    finished = done.get_future();
    thread = std::thread([this, done = std::move(done)]() mutable {
      io.run();
      done.set_value();
    });
    return {};
  }

  void shutdown() {
    // Connections close while the socket is still open, because the sender ignores datagrams after
    // that.
    for (const auto& state : sessions) {
      if (state->connection) state->connection->close(0, "server shutdown");
    }
    boost::system::error_code ec;
    if (socket) socket->close(ec);
    delayed.clear();
    // Wakes the delay loop, which then finds the socket closed and ends; left waiting, it would
    // keep the loop from running out of work.
    delay_timer.cancel();
  }

  // Strand only: every connection ends without a word; datagrams are ignored.
  void silence() {
    // Set before the connections end, so nothing they try to send on the way gets out.
    silent.store(true);
    delayed.clear();
    // A copy, because the closed callback erases from `live`, which would upset a loop over the
    // map itself.
    std::vector<std::shared_ptr<State>> ending;
    for (const auto& [from, state] : live) ending.push_back(state);
    for (const auto& state : ending) {
      if (state->connection) state->connection->abandon("the server stopped");
    }
  }

  bool delays() const { return options.delay.count() > 0 || options.jitter.count() > 0; }

  // When a datagram taken now arrives.
  Clock::time_point arrival() {
    auto wait = std::chrono::duration<double, std::milli>(options.delay);
    if (options.jitter.count() > 0) {
      // A delay of 50 ms with a jitter of 20 gives between 30 and 70 ms, so datagrams can overtake
      // one another. With a delay of 5 the draw may fall below zero, which counts as no wait.
      const double spread = static_cast<double>(options.jitter.count());
      wait += std::chrono::duration<double, std::milli>(std::uniform_real_distribution<double>(-spread, spread)(rng));
    }
    if (wait.count() < 0.0) wait = {};
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(wait);
  }

  // Holds a datagram until its arrival and wakes the delay loop when it is the next due.
  void hold(Delayed::Way way, const Udp::endpoint& peer, std::span<const std::uint8_t> datagram) {
    const Clock::time_point due = arrival();
    // Decided before the insertion, while the first entry is still the one the timer waits for.
    // Cancelling the timer makes `delay_loop` set it anew for the earlier time.
    const bool sooner = delayed.empty() || due < delayed.begin()->first;
    delayed.emplace(due, Delayed{way, peer, Bytes(datagram.begin(), datagram.end())});
    if (sooner) delay_timer.cancel();
  }

  // Strand only: a datagram the client sent reaches its connection (or starts one).
  void take_datagram(const Udp::endpoint& from, std::span<const std::uint8_t> datagram,
                     std::vector<std::shared_ptr<Connection>>& touched) {
    std::shared_ptr<Connection> connection;
    if (auto it = live.find(from); it != live.end()) {
      connection = it->second->connection;
    } else {
      // The datagram that starts a connection is also passed on to it below, as `accept` itself
      // only reads its header. One that cannot start a connection is dropped.
      connection = accept(from, datagram);
    }
    if (!connection) return;
    connection->receive(datagram);
    // Lists a connection once however many datagrams it got, so the caller flushes it once and the
    // answers go out together.
    if (std::find(touched.begin(), touched.end(), connection) == touched.end()) touched.push_back(connection);
  }

  // Hands over the held datagrams as they come due, in both directions.
  asio::awaitable<void> delay_loop() {
    std::vector<std::shared_ptr<Connection>> touched;
    while (socket && socket->is_open()) {
      // With nothing held the timer waits without end, until `hold` or `shutdown` cancels it.
      // Cancelling is thus a normal wake-up, and the error code is ignored.
      delay_timer.expires_at(delayed.empty() ? Clock::time_point::max() : delayed.begin()->first);
      boost::system::error_code ec;
      co_await delay_timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
      if (!socket || !socket->is_open()) break;
      const Clock::time_point now = Clock::now();
      touched.clear();
      while (!delayed.empty() && delayed.begin()->first <= now) {
        // Taken out of the map before it is handled, because handling it may add new entries; the
        // node keeps its bytes alive until then.
        auto node = delayed.extract(delayed.begin());
        Delayed& datagram = node.mapped();
        if (silent.load()) continue;
        if (datagram.way == Delayed::Way::ToClient) {
          const std::span<const std::uint8_t> bytes(datagram.bytes);
          datagram_io.send(socket->native_handle(), &datagram.peer, DatagramBatch(&bytes, 1));
        } else {
          take_datagram(datagram.peer, datagram.bytes, touched);
        }
      }
      for (const auto& connection : touched) connection->flush();
    }
  }

  bool drop() {
    // At a share of zero no random number is drawn, so the sequence starts with the first datagram
    // that could be dropped. The share has to lie between 0 and 1, as the distribution demands.
    const double share = drop_share.load();
    return share > 0.0 && std::bernoulli_distribution(share)(rng);
  }

  Connection::DatagramSender sender_to(Udp::endpoint to) {
    // Captures the server itself, so the connections that keep this sender have to go before it;
    // the destructor sees to that.
    return [this, to](platform::quic::DatagramBatch datagrams) {
      if (!socket || !socket->is_open() || silent.load()) return;
      if (delays()) {
        for (const auto& datagram : datagrams) {
          // Drops are decided before the delay, so a lost datagram takes no place among the held
          // ones.
          if (!drop()) hold(Delayed::Way::ToClient, to, datagram);
        }
        return;
      }
      if (drop_share.load() <= 0.0) {
        datagram_io.send(socket->native_handle(), &to, datagrams);
        return;
      }
      // Holds views of the caller's datagrams, good only during this call; the member saves
      // allocating a list each time.
      kept.clear();
      for (const auto& datagram : datagrams) {
        if (!drop()) kept.push_back(datagram);
      }
      datagram_io.send(socket->native_handle(), &to, kept);
    };
  }

  std::shared_ptr<Connection> accept(const Udp::endpoint& from, std::span<const std::uint8_t> datagram) {
    ngtcp2_pkt_hd header{};
    // Nonzero means the datagram cannot open a connection, for example a late one of a connection
    // that has ended.
    if (ngtcp2_accept(&header, datagram.data(), datagram.size()) != 0) return nullptr;
    Result<platform::quic::TlsSession> tls = platform::quic::make_server_tls(credentials);
    if (!tls.ok()) return nullptr;
    platform::quic::ConnectionOptions connection_options;
    connection_options.remote_uni = platform::quic::RemoteStreams::Ignore;
    connection_options.path_payload = platform::quic::known_path_payload(from);
    connection_options.same_host = platform::quic::is_same_host(from);
    connection_options.transport.keep_alive = options.keep_alive;
    Result<std::shared_ptr<Connection>> made =
        Connection::make_server(strand, std::move(tls).value(), Connection::Path{local, from},
                                connection_options, header, sender_to(from));
    if (!made.ok()) return nullptr;
    auto state = std::make_shared<State>(strand, options.auth, options.on_command);
    state->authenticate = options.authenticate;
    state->connection = made.value();
    // A weak pointer, because the state owns the connection and the connection owns this callback;
    // a strong one would keep both alive in a circle.
    state->connection->set_on_closed([this, from, weak = std::weak_ptr<State>(state)] {
      // A later connection from the same address keeps its place.
      if (auto it = live.find(from); it != live.end() && it->second == weak.lock()) live.erase(it);
      if (auto s = weak.lock()) {
        s->record([&] {
          s->closed = true;
          s->close_reason = s->connection->close_reason();
        });
      }
    });
    live[from] = state;
    sessions.push_back(state);
    state->connection->start();
    asio::co_spawn(strand, serve(state), asio::detached);
    {
      // Published last, when the connection is set up. A session is thus handed out from its first
      // datagram on, before any login; `wait_authenticated` tells when that is through.
      const std::lock_guard lock(new_mutex);
      new_sessions.push_back(state);
    }
    new_cv.notify_all();
    return state->connection;
  }

  asio::awaitable<void> receive_loop() {
    while (socket->is_open()) {
      boost::system::error_code ec;
      // Waits only until the socket is readable; the datagrams are then read in batches without
      // blocking.
      co_await socket->async_wait(Udp::socket::wait_read, asio::redirect_error(asio::use_awaitable, ec));
      if (ec == asio::error::operation_aborted || !socket->is_open()) break;
      std::vector<std::shared_ptr<Connection>> touched;
      for (int call = 0; call < kMaxReceiveCalls && socket->is_open(); ++call) {
        const std::size_t count = datagram_io.receive(socket->native_handle(), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) break;
        if (ec) continue;
        for (std::size_t i = 0; i < count; ++i) {
          // Counted before the stall, the silence and the drops, so ignored datagrams show in
          // `datagrams_received` too.
          received.fetch_add(1);
          if (options.stall || silent.load() || drop()) continue;
          const std::span<const std::uint8_t> datagram = datagram_io.datagram(i);
          const Udp::endpoint from = datagram_io.source(i);
          if (delays()) {
            hold(Delayed::Way::ToServer, from, datagram);
          } else {
            take_datagram(from, datagram, touched);
          }
        }
        // A batch that is not full has emptied the socket, so another call would most likely find
        // nothing.
        if (count < platform::quic::kMaxDatagramsPerCall) break;
      }
      // Answers are written after the whole round, so several datagrams from a client are
      // acknowledged together.
      for (const auto& connection : touched) connection->flush();
    }
  }

  // The io_context comes first so that everything using it goes before it.
  asio::io_context io;
  TestServerOptions options;
  Strand strand;
  std::optional<Udp::socket> socket;
  Udp::endpoint local;
  platform::quic::CertificateCredentials credentials;
  std::mt19937 rng;
  std::atomic<double> drop_share;
  std::atomic<bool> silent{false};
  std::atomic<std::uint64_t> received{0};
  asio::steady_timer delay_timer{strand};
  std::multimap<Clock::time_point, Delayed> delayed;  // strand only; equal times keep their order
  platform::quic::DatagramIo datagram_io;                // strand only
  std::vector<std::span<const std::uint8_t>> kept;       // strand only
  std::map<Udp::endpoint, std::shared_ptr<State>> live;  // strand only
  // Closed sessions stay in this list, unlike in `live`, so that the destructor detaches those a
  // test still holds.
  std::vector<std::shared_ptr<State>> sessions;          // strand only
  std::mutex new_mutex;
  std::condition_variable new_cv;
  std::deque<std::shared_ptr<State>> new_sessions;
  std::thread thread;
  std::future<void> finished;
};

TestServer::TestServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TestServer::~TestServer() = default;

Result<std::unique_ptr<TestServer>> TestServer::start(TestServerOptions options) {
  auto impl = std::make_unique<Impl>(std::move(options));
  // On failure `impl` is destroyed here; the thread has not started then, so its destructor has
  // nothing to stop.
  FERROW_TRY(impl->open());
  return std::unique_ptr<TestServer>(new TestServer(std::move(impl)));
}

std::uint16_t TestServer::port() const {
  // Needs no lock: the endpoint is set before the server's thread starts and does not change
  // afterwards.
  return impl_->local.port();
}

std::string TestServer::address() const {
  const auto address = impl_->local.address();
  if (address.is_v6()) return fmt::format("[{}]:{}", address.to_string(), port());
  return fmt::format("{}:{}", address.to_string(), port());
}

// Hands out each session once, in the order they arrived, and gives a null pointer when none comes
// within the limit.
std::shared_ptr<TestSession> TestServer::wait_session(std::chrono::milliseconds limit) {
  std::unique_lock lock(impl_->new_mutex);
  if (!impl_->new_cv.wait_for(lock, limit, [&] { return !impl_->new_sessions.empty(); })) return nullptr;
  auto state = impl_->new_sessions.front();
  impl_->new_sessions.pop_front();
  return std::make_shared<TestSession>(std::move(state));
}

void TestServer::set_drop_share(double share) {
  impl_->drop_share.store(share);
}

std::uint64_t TestServer::datagrams_received() const {
  return impl_->received.load();
}

void TestServer::go_silent() {
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  // The promise is captured by reference, which holds because this call waits until it is set. On
  // return the connections have been abandoned. Called on the server's own thread, the wait would
  // not end.
  asio::post(impl_->strand, [this, &done] {
    impl_->silence();
    done.set_value();
  });
  finished.wait();
}

// Lifts the silence only: abandoned connections do not come back, and a client has to connect
// anew.
void TestServer::resume() {
  impl_->silent.store(false);
}

bool TestServer::silent() const {
  return impl_->silent.load();
}

}  // namespace ferrow::tools
