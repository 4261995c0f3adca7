#pragma once

#include <cstdint>
#include <string>

namespace ferrow::session {

// The error of queueing a message on a link (the game link or the social link).
class TransportError {
 public:
  enum class Kind : std::uint8_t {
    NotConnected,      // the caller holds no link
    SendFailed,        // the link could not take the message (with the lower layer's text)
    ConnectionClosed,  // the task behind the link's channel has ended
  };

  [[nodiscard]] static TransportError not_connected() { return TransportError(Kind::NotConnected, {}); }
  [[nodiscard]] static TransportError send_failed(std::string detail) {
    return TransportError(Kind::SendFailed, std::move(detail));
  }
  [[nodiscard]] static TransportError connection_closed() {
    return TransportError(Kind::ConnectionClosed, {});
  }

  [[nodiscard]] Kind kind() const { return kind_; }
  // SendFailed: the lower layer's text; empty otherwise.
  [[nodiscard]] const std::string& detail() const { return detail_; }
  // "Not connected", "Send failed: {detail}" or "Connection closed".
  [[nodiscard]] std::string text() const;

  friend bool operator==(const TransportError&, const TransportError&) = default;

 private:
  TransportError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;
};

}  // namespace ferrow::session
