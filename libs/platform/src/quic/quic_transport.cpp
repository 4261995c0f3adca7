#include "ferrow/platform/quic/quic_transport.hpp"

#include <optional>

#include <fmt/format.h>

#include "ferrow/session/game_link.hpp"
#include "ferrow/shared/log.hpp"

// GCC 12 at -O2 takes the sized delete of Boost.Asio's coroutine frames for a
// mismatched deallocation: the frame class allocates with its own matching
// operator new. The warning is silenced for this source's coroutines only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace ferrow::platform {
namespace {

constexpr std::string_view kTarget = "client::transport";
// Frames up to this size are decoded where the connection buffers them: a
// frame must fit the stream's receive window to arrive whole before any of
// it is read, and half of it leaves the sender room for the next one.
constexpr std::size_t kMostBytesDecodedInPlace = quic::TransportSettings{}.stream_receive_window / 2;

// Queues `message` for the session. While the queue is full the task waits
// and reads nothing more, so the server's later messages stay in the stream
// (and its flow control holds the server back) rather than pushing earlier
// ones out. False when the connection ended or the runtime stopped first.
asio::awaitable<bool> queue_for_session(quic::Connection& connection, ServerMessageQueue& inbound,
                                        proto::ServerMessage message) {
  while (!inbound.try_push(message)) {
    if (connection.is_closed() || connection.stopping()) co_return false;
    co_await connection.signal()->wait();
  }
  co_return true;
}

// The kinds of line a queue's watch writes, one repeated line each.
enum class QueueLine : std::uint32_t { Filled, TakesAgain, FullAtEnd };

std::uint32_t line_key(std::string_view queue, QueueLine line) {
  return log::repeat_key(queue) ^ static_cast<std::uint32_t>(line);
}

}  // namespace

SendQueueWatch::~SendQueueWatch() {
  if (!full_) return;
  FERROW_LOG_REPEATS_OF(Warn, kTarget, line_key(queue_, QueueLine::FullAtEnd),
                        fmt::format("QuicTransport: The {} queue was still full when the link ended", queue_),
                        {"dropped", dropped_}, {"dropped_on_link", dropped_total_});
}

void SendQueueWatch::note(quic::Sent sent) {
  if (sent == quic::Sent::ReceiverGone) return;
  bool filled = false;
  std::optional<std::uint64_t> emptied;
  std::uint64_t total = 0;
  {
    const std::lock_guard lock(mutex_);
    if (sent == quic::Sent::Full) {
      filled = !full_;
      if (filled) dropped_ = 0;
      full_ = true;
      ++dropped_;
      ++dropped_total_;
    } else if (full_) {
      full_ = false;
      emptied = dropped_;
    }
    total = dropped_total_;
  }
  if (filled) {
    FERROW_LOG_REPEATS_OF(
        Warn, kTarget, line_key(queue_, QueueLine::Filled),
        fmt::format("QuicTransport: The {} queue is full; messages are dropped until the server reads again",
                    queue_));
  }
  if (emptied) {
    FERROW_LOG_REPEATS_OF(Warn, kTarget, line_key(queue_, QueueLine::TakesAgain),
                          fmt::format("QuicTransport: The {} queue takes messages again", queue_),
                          {"dropped", *emptied}, {"dropped_on_link", total});
  }
}

std::shared_ptr<ServerMessageQueue> make_server_message_queue(
    const std::shared_ptr<quic::Connection>& connection) {
  // The session takes from the queue on its own thread; the waiting task is
  // woken on the connection's strand.
  return std::make_shared<ServerMessageQueue>(
      session::kInboundQueueCapacity,
      [signal = connection->signal()] { asio::post(signal->strand(), [signal] { signal->notify_all(); }); });
}

QuicTransport::QuicTransport(std::shared_ptr<quic::Connection> connection, ClientMessageSender control_tx,
                             ClientMessageSender command_tx, std::shared_ptr<ServerMessageQueue> inbound,
                             std::shared_ptr<ClosedFlag> closed, std::uint64_t player_id)
    : connection_(std::move(connection)),
      control_tx_(std::move(control_tx)),
      command_tx_(std::move(command_tx)),
      inbound_(std::move(inbound)),
      closed_(std::move(closed)),
      player_id_(player_id) {}

std::optional<proto::ServerMessage> QuicTransport::try_recv() {
  return inbound_->pop();
}

Result<void, session::TransportError> QuicTransport::queued(quic::Sent sent, SendQueueWatch& watch,
                                                            std::string_view queue) {
  watch.note(sent);
  switch (sent) {
    case quic::Sent::Queued: return {};
    case quic::Sent::ReceiverGone: return fail(session::TransportError::connection_closed());
    case quic::Sent::Full: break;
  }
  return fail(session::TransportError::send_failed(fmt::format("the {} queue is full", queue)));
}

Result<void, session::TransportError> QuicTransport::send(proto::ClientMessage message) {
  return queued(control_tx_.send(std::move(message)), control_watch_, kControlQueueName);
}

void QuicTransport::post(proto::ClientMessage message) {
  (void)queued(control_tx_.send(std::move(message)), control_watch_, kControlQueueName);
}

Result<void, session::TransportError> QuicTransport::send_command(proto::ClientMessage message) {
  return queued(command_tx_.send(std::move(message)), command_watch_, kCommandQueueName);
}

bool QuicTransport::is_closed() const {
  return closed_->load();
}

void QuicTransport::disconnect() {
  asio::post(connection_->strand(),
             [connection = connection_] { connection->close(kDisconnectErrorCode, kDisconnectReason); });
  closed_->store(true);
}

// --- tasks ---

// A link's step that failed because the client itself closed the link is not
// something the server broke: it is said as information, below the default
// filter; otherwise as a repeated warning of its own call site.
#define FERROW_LINK_WARN(connection, message)     \
  do {                                            \
    if ((connection).closed_locally()) {          \
      FERROW_INFO(kTarget, message);              \
    } else {                                      \
      FERROW_LOG_REPEATS(Warn, kTarget, message); \
    }                                             \
  } while (false)

asio::awaitable<void> quic_send_task(ClientMessageReceiver control_rx,
                                     std::shared_ptr<quic::Connection> connection, quic::StreamId control,
                                     std::shared_ptr<ClosedFlag> closed) {
  for (;;) {
    std::optional<proto::ClientMessage> message =
        co_await control_rx.receive([&] { return connection->stopping(); });
    if (!message) co_return;
    const quic::Bytes body = proto::encode_client_message(*message);
    Status written = co_await connection->write(control, session::encode_frame(body));
    if (!written.ok()) {
      // The control stream is gone: the link is over for the session too.
      FERROW_LINK_WARN(*connection,
                       fmt::format("QuicTransport: Control stream write failed, closing the link: {}",
                                   written.error().message()));
      closed->store(true);
      co_return;
    }
  }
}

asio::awaitable<void> quic_stream_reader_task(std::shared_ptr<quic::Connection> connection,
                                              quic::StreamId control) {
  for (;;) {
    std::array<std::uint8_t, session::kFrameHeaderSize> header{};
    if (!(co_await connection->read_exact(control, header)).ok()) co_return;
    if (!(co_await connection->skip_exact(control, session::frame_length(header))).ok()) co_return;
  }
}

asio::awaitable<void> session_command_task(std::shared_ptr<quic::Connection> connection,
                                           ClientMessageReceiver command_rx,
                                           std::shared_ptr<ServerMessageQueue> inbound) {
  session::PayloadDecoder payloads;
  for (;;) {
    std::optional<proto::ClientMessage> command =
        co_await command_rx.receive([&] { return connection->stopping(); });
    if (!command) co_return;
    quic::Bytes encoded = proto::encode_client_message(*command);
    Result<quic::StreamId> stream = co_await connection->open_bidi_stream();
    if (!stream.ok()) {
      FERROW_LINK_WARN(*connection,
                       fmt::format("QuicTransport: Failed to open bi-stream for session command: {}",
                                   stream.error().message()));
      continue;
    }
    const quic::StreamId id = stream.value();
    Status written = co_await connection->write(id, std::move(encoded));
    if (!written.ok()) {
      FERROW_LINK_WARN(*connection, fmt::format("QuicTransport: Failed to send session command: {}",
                                                   written.error().message()));
      connection->release(id);
      continue;
    }
    Status finished = co_await connection->finish(id);
    if (!finished.ok()) {
      FERROW_LINK_WARN(*connection, fmt::format("QuicTransport: Failed to finish session command stream: {}",
                                                   finished.error().message()));
      connection->release(id);
      continue;
    }
    Result<quic::Bytes> reply = co_await connection->read_to_end(id, session::kMaxSessionReplyBytes);
    connection->release(id);
    if (!reply.ok()) {
      FERROW_LINK_WARN(*connection, fmt::format("QuicTransport: Failed to read session command response: {}",
                                                   reply.error().message()));
      continue;
    }
    std::optional<proto::ServerMessage> message = session::decode_session_reply(reply.value(), payloads);
    if (message && !co_await queue_for_session(*connection, *inbound, std::move(*message))) co_return;
  }
}

asio::awaitable<void> quic_receive_loop(std::shared_ptr<quic::Connection> connection,
                                        std::shared_ptr<ServerMessageQueue> inbound,
                                        std::shared_ptr<ClosedFlag> closed, session::MonotonicNow now) {
  Result<quic::StreamId> stream = co_await connection->accept_uni_stream();
  if (!stream.ok()) {
    FERROW_LINK_WARN(*connection,
                     fmt::format("QuicTransport: Connection closed: {}", stream.error().message()));
    closed->store(true);
    co_return;
  }
  // Only this first stream is ever read; later ones are dropped unread.
  connection->ignore_new_uni_streams();
  const quic::StreamId id = stream.value();
  quic::Bytes body;
  session::PayloadDecoder payloads;
  for (;;) {
    // The header is read where the connection holds it, and stays there
    // until its frame is consumed.
    Result<std::span<const std::uint8_t>> header =
        co_await connection->wait_buffered(id, session::kFrameHeaderSize);
    if (!header.ok()) {
      FERROW_LINK_WARN(*connection, fmt::format("QuicTransport: Stream ended: {}", header.error().message()));
      break;
    }
    const std::uint32_t size = session::frame_length(header.value().first<session::kFrameHeaderSize>());
    if (size > session::kMaxInboundFrameBytes) {
      FERROW_LOG_REPEATS(Warn, kTarget, fmt::format("QuicTransport: Message too large: {} bytes", size));
      break;
    }
    const std::size_t framed = session::kFrameHeaderSize + size;
    if (size <= kMostBytesDecodedInPlace) {
      // Decoded where the connection holds the bytes, without a copy, and
      // consumed with its header in one step.
      Result<std::span<const std::uint8_t>> bytes = co_await connection->wait_buffered(id, framed);
      if (!bytes.ok()) {
        FERROW_LINK_WARN(*connection, fmt::format("QuicTransport: Failed to read message body: {}",
                                                     bytes.error().message()));
        break;
      }
      std::optional<proto::ServerMessage> message =
          session::decode_inbound_frame(bytes.value().subspan(session::kFrameHeaderSize), now, payloads);
      connection->consume_buffered(id, framed);
      if (message && !co_await queue_for_session(*connection, *inbound, std::move(*message))) break;
      continue;
    }
    connection->consume_buffered(id, session::kFrameHeaderSize);
    body.resize(size);
    if (Status read = co_await connection->read_exact(id, body); !read.ok()) {
      FERROW_LINK_WARN(*connection,
                       fmt::format("QuicTransport: Failed to read message body: {}", read.error().message()));
      break;
    }
    std::optional<proto::ServerMessage> message = session::decode_inbound_frame(body, now, payloads);
    if (message && !co_await queue_for_session(*connection, *inbound, std::move(*message))) break;
  }
  closed->store(true);
  connection->release(id);
}

}  // namespace ferrow::platform

#undef FERROW_LINK_WARN

#pragma GCC diagnostic pop
