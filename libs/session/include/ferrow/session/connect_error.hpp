#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace ferrow::session {

enum class TransientKind : std::uint8_t { Timeout, Network, ServerClosed, Other };
enum class RejectKind : std::uint8_t { TokenConsumed, TokenExpired, Auth, Version, Forbidden };

// The class of a failed connection attempt. Only Transient failures are worth
// retrying; Rejected means the server refused this client or token; Protocol
// means the exchange itself broke.
class ConnectError {
 public:
  struct Transient {
    TransientKind kind = TransientKind::Other;
    std::string text;  // the error text as received, for TransientKind::Other only
    friend bool operator==(const Transient&, const Transient&) = default;
  };
  struct Rejected {
    RejectKind kind = RejectKind::Forbidden;
    std::string reason;  // the server's reason, for RejectKind::Forbidden only
    friend bool operator==(const Rejected&, const Rejected&) = default;
  };
  struct Protocol {
    std::string text;
    friend bool operator==(const Protocol&, const Protocol&) = default;
  };
  using Variant = std::variant<Transient, Rejected, Protocol>;

  explicit ConnectError(Variant value) : value_(std::move(value)) {}

  [[nodiscard]] static ConnectError transient(TransientKind kind, std::string text = {});
  [[nodiscard]] static ConnectError rejected(RejectKind kind, std::string reason = {});
  [[nodiscard]] static ConnectError protocol(std::string text);

  // Sorts the text of a failed connection attempt into a class. Accepts any
  // text; never yields Protocol.
  [[nodiscard]] static ConnectError classify(std::string_view text);

  // The stable telemetry label ("transient_timeout", "reject_auth", ...).
  [[nodiscard]] std::string_view label() const;
  // The sentence shown to the player.
  [[nodiscard]] std::string user_message() const;
  [[nodiscard]] bool is_transient() const { return std::holds_alternative<Transient>(value_); }
  [[nodiscard]] bool is_rejected() const { return std::holds_alternative<Rejected>(value_); }

  [[nodiscard]] const Variant& value() const { return value_; }

  friend bool operator==(const ConnectError&, const ConnectError&) = default;

 private:
  Variant value_;
};

// True when an error text reports a refused or missing authentication
// ("unauthorized", "HTTP 401", " 403 ", ...); request loops stop retrying then.
[[nodiscard]] bool is_auth_error(std::string_view text);

// True when an error text reports that the sign-in itself was refused or is
// missing ("unauthorized", "HTTP 401", "not authenticated"): only a new
// sign-in mends it. A request the signed-in player may not make ("HTTP 403",
// "forbidden": a party that is not theirs) is refused, not the sign-in.
[[nodiscard]] bool is_refused_sign_in(std::string_view text);

}  // namespace ferrow::session
