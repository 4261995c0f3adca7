#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/session/transport_error.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::session {

// The rest of the client reaches a connected game server only through this.
// Every operation may be called from any thread and none waits for the
// network: sends only queue (success says nothing about delivery).
// (A caller that needs the concrete link casts with dynamic_cast.)
class TransportHandle {
 public:
  virtual ~TransportHandle() = default;

  // The oldest decoded server message, or nothing when none waits.
  [[nodiscard]] virtual std::optional<proto::ServerMessage> try_recv() = 0;
  // Queues a message for the control stream; ConnectionClosed (the message
  // is dropped) once the task that writes them has ended.
  virtual Result<void, TransportError> send(proto::ClientMessage message) = 0;
  // As send, but a closed link drops the message silently.
  virtual void post(proto::ClientMessage message) = 0;
  // Queues a session command (its own stream, its reply arrives as a server
  // message); ConnectionClosed once the task behind it has ended.
  virtual Result<void, TransportError> send_command(proto::ClientMessage message) = 0;
  // True once the link has ended (from either side); never turns back.
  [[nodiscard]] virtual bool is_closed() const = 0;
  // Why the link ended, where the link knows it (the game link never does).
  [[nodiscard]] virtual std::optional<TransportError> close_info() const = 0;
  // Closes the link at once.
  virtual void disconnect() = 0;
  // The player id the server assigned at authentication.
  [[nodiscard]] virtual std::uint64_t player_id() const = 0;
};

}  // namespace ferrow::session
