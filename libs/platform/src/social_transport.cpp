#include "ferrow/platform/social_transport.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <variant>

#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <fmt/format.h>

#include "ferrow/platform/social_inbound.hpp"
#include "ferrow/shared/log.hpp"

namespace ferrow::platform {
namespace {

constexpr std::string_view kSocialLogTarget = "client::social";

using Message = proto::SocialServerMessage;

template <std::size_t... I>
constexpr std::array<std::string_view, sizeof...(I)> message_names(std::index_sequence<I...> /*unused*/) {
  return {std::variant_alternative_t<I, Message>::kName...};
}
constexpr auto kMessageNames = message_names(std::make_index_sequence<std::variant_size_v<Message>>{});

}  // namespace

// What the link object shares with its two tasks.
struct SocialLinkState {
  SocialInbound inbound;
  std::atomic<bool> open{true};
  mutable std::mutex reason_mutex;
  std::optional<session::SocialDisconnectReason> reason;

  void record(session::SocialDisconnectReason why) {
    const std::lock_guard lock(reason_mutex);
    reason = std::move(why);
  }
};

// The unbounded queue of outgoing messages between the link (any thread) and
// the send task (on the connection's strand). Pushing never waits.
class SendChannel : public std::enable_shared_from_this<SendChannel> {
 public:
  explicit SendChannel(const Strand& strand) : strand_(strand), signal_(strand), drop_timer_(strand) {}

  // False once the send task has ended: the message is dropped.
  bool push(proto::SocialClientMessage message) {
    {
      const std::lock_guard lock(mutex_);
      if (receiving_ended_) return false;
      queue_.push_back(std::move(message));
    }
    wake();
    return true;
  }

  // No further messages will be pushed: the link was dropped.
  void close_sending() {
    {
      const std::lock_guard lock(mutex_);
      sending_closed_ = true;
    }
    wake();
  }

  [[nodiscard]] bool sending_closed() const {
    const std::lock_guard lock(mutex_);
    return sending_closed_;
  }
  [[nodiscard]] bool receiving_ended() const {
    const std::lock_guard lock(mutex_);
    return receiving_ended_;
  }

  // On the strand: the next message; none once the channel is closed and empty.
  asio::awaitable<std::optional<proto::SocialClientMessage>> next() {
    for (;;) {
      {
        const std::lock_guard lock(mutex_);
        if (!queue_.empty()) {
          std::optional<proto::SocialClientMessage> message(std::move(queue_.front()));
          queue_.pop_front();
          co_return message;
        }
        if (sending_closed_) co_return std::nullopt;
      }
      // Woken by push or close_sending, which cancel the wait on this strand.
      signal_.expires_at(asio::steady_timer::time_point::max());
      boost::system::error_code ignored;
      co_await signal_.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
    }
  }

  // On the strand: the send task is gone. What is still queued is dropped unsent.
  void end_receiving() {
    const std::lock_guard lock(mutex_);
    receiving_ended_ = true;
    queue_.clear();
  }

  // On the strand: the limit on flushing after the link was dropped.
  asio::steady_timer& drop_timer() { return drop_timer_; }

 private:
  void wake() {
    asio::post(strand_, [self = shared_from_this()] { self->signal_.cancel(); });
  }

  Strand strand_;
  mutable std::mutex mutex_;
  std::deque<proto::SocialClientMessage> queue_;
  bool sending_closed_ = false;
  bool receiving_ended_ = false;
  asio::steady_timer signal_;      // strand only
  asio::steady_timer drop_timer_;  // strand only
};

namespace {

asio::awaitable<void> send_task(WebSocketPtr connection, std::shared_ptr<SendChannel> channel,
                                std::shared_ptr<SocialLinkState> state) {
  while (std::optional<proto::SocialClientMessage> message = co_await channel->next()) {
    std::vector<std::uint8_t> frame = proto::encode_social_message(*message);
    const Status written = co_await connection->write_binary(std::move(frame));
    if (!written.ok()) break;  // the message is lost; the link closes
  }
  channel->end_receiving();
  state->open.store(false);
  channel->drop_timer().cancel();
  // A dropped link leaves nothing running: closing ends the receive task.
  if (channel->sending_closed()) connection->shut();
}

asio::awaitable<void> receive_task(WebSocketPtr connection, std::shared_ptr<SocialLinkState> state) {
  for (bool reading = true; reading;) {
    WebSocketInbound inbound = co_await connection->read();
    switch (inbound.kind) {
      case WebSocketInbound::Kind::Binary: {
        Result<proto::SocialServerMessage, wire::WireError> decoded =
            proto::decode_social_message(inbound.payload);
        if (!decoded.ok()) {
          FERROW_LOG_REPEATS(Warn, kSocialLogTarget,
                             fmt::format("Social transport: deserialize error: {}", decoded.error().text()));
        } else if (const std::optional<Message> dropped = state->inbound.push(std::move(*decoded))) {
          const std::string_view name = kMessageNames[dropped->index()];
          const std::size_t capacity = social_lane_capacity(*dropped);
          FERROW_LOG_REPEATS_OF(
              Warn, kSocialLogTarget, log::repeat_key(name),
              fmt::format("Social transport: inbound queue full ({}), dropping message: {}", capacity, name));
        }
        break;
      }
      case WebSocketInbound::Kind::Text: break;  // not part of the protocol
      case WebSocketInbound::Kind::Closed:
        state->record(inbound.close_frame
                          ? session::SocialDisconnectReason::text(std::move(inbound.close_frame->reason))
                          : session::SocialDisconnectReason::code(
                                session::SocialDisconnectReason::kClosedWithoutFrame));
        reading = false;
        break;
      case WebSocketInbound::Kind::Failed:
        state->record(session::SocialDisconnectReason::text(std::move(inbound.error)));
        reading = false;
        break;
      case WebSocketInbound::Kind::Ended: reading = false; break;
    }
  }
  state->open.store(false);
}

// On the strand, after the link was dropped: the send task flushes and closes
// the connection; should it hang in a write, the limit closes it instead.
void limit_flush(const WebSocketPtr& connection, const std::shared_ptr<SendChannel>& channel) {
  if (channel->receiving_ended()) {
    connection->shut();
    return;
  }
  channel->drop_timer().expires_after(kDropFlushLimit);
  channel->drop_timer().async_wait([connection](boost::system::error_code ec) {
    if (!ec) connection->shut();
  });
}

}  // namespace

std::shared_ptr<SocialTransport> SocialTransport::start(WebSocketPtr connection,
                                                        proto::SocialServerMessage authenticated) {
  auto state = std::make_shared<SocialLinkState>();
  (void)state->inbound.push(std::move(authenticated));
  auto channel = std::make_shared<SendChannel>(connection->strand());
  asio::co_spawn(connection->strand(), send_task(connection, channel, state), asio::detached);
  asio::co_spawn(connection->strand(), receive_task(connection, state), asio::detached);
  return std::shared_ptr<SocialTransport>(
      new SocialTransport(std::move(connection), std::move(state), std::move(channel)));
}

SocialTransport::SocialTransport(WebSocketPtr connection, std::shared_ptr<SocialLinkState> state,
                                 std::shared_ptr<SendChannel> channel)
    : connection_(std::move(connection)), state_(std::move(state)), channel_(std::move(channel)) {}

SocialTransport::~SocialTransport() {
  channel_->close_sending();
  asio::post(connection_->strand(),
             [connection = connection_, channel = channel_] { limit_flush(connection, channel); });
}

std::optional<proto::SocialServerMessage> SocialTransport::try_recv() {
  return state_->inbound.pop();
}

session::SendResult SocialTransport::send(proto::SocialClientMessage message) {
  if (!channel_->push(std::move(message))) return fail(session::TransportError::connection_closed());
  return {};
}

bool SocialTransport::is_open() const {
  return state_->open.load();
}

std::optional<session::SocialDisconnectReason> SocialTransport::disconnect_reason() const {
  const std::lock_guard lock(state_->reason_mutex);
  return state_->reason;
}

void SocialTransport::close() {
  state_->open.store(false);
}

}  // namespace ferrow::platform
