#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "ferrow/platform/quic/channel.hpp"
#include "ferrow/platform/quic/connection.hpp"
#include "ferrow/platform/quic/quic_asio.hpp"
#include "ferrow/session/inbound_message.hpp"
#include "ferrow/session/inbound_queue.hpp"
#include "ferrow/session/transport_handle.hpp"

namespace ferrow::platform {

using ServerMessageQueue = session::InboundQueue<proto::ServerMessage>;
// Client messages waiting for the control stream at most: the stream takes
// them as fast as the server reads, so more wait only while it reads nothing
// (then a frame's input and aim fill this in some eight seconds). A message
// that finds the queue full is dropped with an error.
inline constexpr std::size_t kControlQueueCapacity = 1024;
// Session commands waiting for a stream of their own at most (they go one at a time).
inline constexpr std::size_t kCommandQueueCapacity = 256;
// How the log and the send errors name the two queues.
inline constexpr std::string_view kControlQueueName = "control";
inline constexpr std::string_view kCommandQueueName = "session command";
// True once the link has ended; never set back.
using ClosedFlag = std::atomic<bool>;
using ClientMessageSender = quic::ChannelSender<proto::ClientMessage>;
using ClientMessageReceiver = quic::ChannelReceiver<proto::ClientMessage>;

// One send queue of a link as the log tells it: each time the queue fills
// (messages are dropped from then on), and, once it takes messages again or
// the link ends first, how many it dropped meanwhile. A server that reads
// slowly can fill it again and again: these lines are repeated lines, at most
// one of a kind every log::kRepeatSpacing. Usable from any thread.
class SendQueueWatch {
 public:
  explicit SendQueueWatch(std::string_view queue) : queue_(queue) {}
  ~SendQueueWatch();
  SendQueueWatch(const SendQueueWatch&) = delete;
  SendQueueWatch& operator=(const SendQueueWatch&) = delete;

  // What became of one message handed to the queue.
  void note(quic::Sent sent);

 private:
  std::string_view queue_;
  std::mutex mutex_;
  bool full_ = false;
  std::uint64_t dropped_ = 0;        // since the queue last filled
  std::uint64_t dropped_total_ = 0;  // on this link
};

// An authenticated game link: what quic_connect_task hands back and the
// session holds as its TransportHandle. The four tasks below run on the
// connection's strand beside it and share only the channels, the inbound
// queue and the closed flag. It must not outlive the runtime it runs on.
class QuicTransport final : public session::TransportHandle {
 public:
  QuicTransport(std::shared_ptr<quic::Connection> connection, ClientMessageSender control_tx,
                ClientMessageSender command_tx, std::shared_ptr<ServerMessageQueue> inbound,
                std::shared_ptr<ClosedFlag> closed, std::uint64_t player_id);

  std::optional<proto::ServerMessage> try_recv() override;
  Result<void, session::TransportError> send(proto::ClientMessage message) override;
  void post(proto::ClientMessage message) override;
  Result<void, session::TransportError> send_command(proto::ClientMessage message) override;
  bool is_closed() const override;
  std::optional<session::TransportError> close_info() const override { return std::nullopt; }
  // Closes the connection (application error 0, "client disconnect").
  void disconnect() override;
  std::uint64_t player_id() const override { return player_id_; }

 private:
  // What a send reports for what became of its message; `watch` tells the log.
  static Result<void, session::TransportError> queued(quic::Sent sent, SendQueueWatch& watch,
                                                      std::string_view queue);

  std::shared_ptr<quic::Connection> connection_;
  ClientMessageSender control_tx_;
  ClientMessageSender command_tx_;
  std::shared_ptr<ServerMessageQueue> inbound_;
  std::shared_ptr<ClosedFlag> closed_;
  std::uint64_t player_id_;
  SendQueueWatch control_watch_{kControlQueueName};
  SendQueueWatch command_watch_{kCommandQueueName};
};

// The inbound queue of a link on `connection`: the link's tasks wait while it
// is full, and a pop that makes room wakes them on the connection's strand.
std::shared_ptr<ServerMessageQueue> make_server_message_queue(
    const std::shared_ptr<quic::Connection>& connection);

// The application error code and reason of a disconnect by the client.
inline constexpr std::uint64_t kDisconnectErrorCode = 0;
inline constexpr std::string_view kDisconnectReason = "client disconnect";

// --- the link's tasks, each a coroutine on the connection's strand ---

// Writes each queued client message as one frame on the control stream. Ends
// when every sender is gone, or at the first failed write, which also ends the
// link for the session (the closed flag is set).
asio::awaitable<void> quic_send_task(ClientMessageReceiver control_rx,
                                     std::shared_ptr<quic::Connection> connection, quic::StreamId control,
                                     std::shared_ptr<ClosedFlag> closed);
// Reads and drops whatever the server writes back on the control stream.
asio::awaitable<void> quic_stream_reader_task(std::shared_ptr<quic::Connection> connection,
                                              quic::StreamId control);
// Sends each session command on a stream of its own, one at a time, and
// queues the server's reply (waiting for room, as the receive loop does).
asio::awaitable<void> session_command_task(std::shared_ptr<quic::Connection> connection,
                                           ClientMessageReceiver command_rx,
                                           std::shared_ptr<ServerMessageQueue> inbound);
// Reads the server's message stream, decodes each frame and queues the
// message. While the queue is full it waits for the session to take one and
// reads nothing further, so no message is lost and their order holds.
asio::awaitable<void> quic_receive_loop(std::shared_ptr<quic::Connection> connection,
                                        std::shared_ptr<ServerMessageQueue> inbound,
                                        std::shared_ptr<ClosedFlag> closed, session::MonotonicNow now);

}  // namespace ferrow::platform
