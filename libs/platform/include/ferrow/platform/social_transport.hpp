#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>

#include "ferrow/platform/social_inbound.hpp"
#include "ferrow/platform/websocket_connection.hpp"
#include "ferrow/session/social_link.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::platform {

// Once the link is dropped, the send task still writes what was queued before,
// then closes the connection; a write that hangs longer than this is cut off.
inline constexpr std::chrono::seconds kDropFlushLimit{5};

class SendChannel;
struct SocialLinkState;

// The social link over an authenticated WebSocket connection. A send task
// writes queued messages as binary frames; a receive task decodes incoming
// binary frames into the inbound queue, ignores text frames and records why
// the connection ended. The queue is bounded lane by lane (social_inbound.hpp):
// a full lane of lines without state (chat, errors) drops its oldest for a
// new one; a message that carries state gives way only to a newer one of its
// kind that holds all it said, else the new one is dropped; invites and
// friend requests have a lane of their own. Each kind dropped is logged as a
// repeated line of its own.
// Both run on the connection's strand. Dropping the link ends the send task
// once the queued messages are written, and the connection is then closed,
// which ends the receive task. Drop links before the runtime: its workers
// wait for these tasks to end.
class SocialTransport final : public session::SocialLink {
 public:
  // Starts both tasks; `authenticated` is the first message `try_recv` gives.
  [[nodiscard]] static std::shared_ptr<SocialTransport> start(WebSocketPtr connection,
                                                              proto::SocialServerMessage authenticated);
  ~SocialTransport() override;
  SocialTransport(const SocialTransport&) = delete;
  SocialTransport& operator=(const SocialTransport&) = delete;

  std::optional<proto::SocialServerMessage> try_recv() override;
  session::SendResult send(proto::SocialClientMessage message) override;
  bool is_open() const override;
  std::optional<session::SocialDisconnectReason> disconnect_reason() const override;
  void close() override;

 private:
  SocialTransport(WebSocketPtr connection, std::shared_ptr<SocialLinkState> state,
                  std::shared_ptr<SendChannel> channel);

  WebSocketPtr connection_;
  std::shared_ptr<SocialLinkState> state_;
  std::shared_ptr<SendChannel> channel_;
};

}  // namespace ferrow::platform
