#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace ferrow::session {

// The server's answer to the client's Connect on the authentication stream.
struct AuthOutcome {
  struct Authenticated {
    std::uint64_t player_id = 0;
    std::string server_version;
    friend bool operator==(const Authenticated&, const Authenticated&) = default;
  };
  struct Rejected {
    std::string reason;
    friend bool operator==(const Rejected&, const Rejected&) = default;
  };
  struct UpdateRequired {
    std::string min_client_version;
    std::string server_version;
    std::string download;
    friend bool operator==(const UpdateRequired&, const UpdateRequired&) = default;
  };
  // Any other message, and every failure to decode one.
  struct Unexpected {
    friend bool operator==(const Unexpected&, const Unexpected&) = default;
  };

  std::variant<Authenticated, Rejected, UpdateRequired, Unexpected> value;
  friend bool operator==(const AuthOutcome&, const AuthOutcome&) = default;
};

// Decodes the whole authentication reply (compression byte, then one server
// message; bytes after the message are ignored). Never fails: an empty or
// undecodable body and every other message give Unexpected.
[[nodiscard]] AuthOutcome decode_server_frame(std::span<const std::uint8_t> body);

}  // namespace ferrow::session
