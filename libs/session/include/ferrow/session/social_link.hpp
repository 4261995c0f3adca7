#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "ferrow/session/transport_error.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::session {

// Why a social link ended: a reason code (0 to 3) or a text. The link itself
// records code 0 (the server's close message carried no close frame) or the
// text of the server's close frame or of a transport error.
class SocialDisconnectReason {
 public:
  static constexpr std::uint8_t kClosedWithoutFrame = 0;

  [[nodiscard]] static SocialDisconnectReason code(std::uint8_t code) { return SocialDisconnectReason(code); }
  [[nodiscard]] static SocialDisconnectReason text(std::string text) {
    return SocialDisconnectReason(std::move(text));
  }

  // The code, when the reason is one.
  [[nodiscard]] std::optional<std::uint8_t> as_code() const;
  // The text, when the reason is one.
  [[nodiscard]] const std::string* as_text() const { return std::get_if<std::string>(&value_); }
  // Codes 1 and 2: the server does not want this client back; no reconnect.
  [[nodiscard]] bool is_terminal() const;

  friend bool operator==(const SocialDisconnectReason&, const SocialDisconnectReason&) = default;

 private:
  explicit SocialDisconnectReason(std::variant<std::uint8_t, std::string> value) : value_(std::move(value)) {}

  std::variant<std::uint8_t, std::string> value_;
};

using SendResult = Result<void, TransportError>;

// A connected, authenticated link to the social server, as the social session
// holds it. Operations are called on the main thread and never wait for the
// network: sending only queues, receiving only takes what has arrived.
class SocialLink {
 public:
  virtual ~SocialLink() = default;

  // The oldest received message, or none. On a new link the first one is the
  // Authenticated reply of the authentication.
  [[nodiscard]] virtual std::optional<proto::SocialServerMessage> try_recv() = 0;
  // Queues `message` for sending; "Connection closed" once the link can no
  // longer send (the message is then dropped).
  virtual SendResult send(proto::SocialClientMessage message) = 0;
  // True from hand-over until the link closes; it never reopens.
  [[nodiscard]] virtual bool is_open() const = 0;
  // Why the link closed, once it has; may stay none.
  [[nodiscard]] virtual std::optional<SocialDisconnectReason> disconnect_reason() const = 0;
  // Marks the link closed; nothing else.
  virtual void close() = 0;
};

}  // namespace ferrow::session
