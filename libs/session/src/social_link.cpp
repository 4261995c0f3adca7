/*
 * Reads the numeric code of a social disconnect, if it has one, and tells whether it is terminal.
 */
#include "ferrow/session/social_link.hpp"

namespace ferrow::session {
namespace {

constexpr std::uint8_t kFirstTerminalCode = 1;
constexpr std::uint8_t kLastTerminalCode = 2;

}  // namespace

std::optional<std::uint8_t> SocialDisconnectReason::as_code() const {
  if (const auto* code = std::get_if<std::uint8_t>(&value_)) return *code;
  return std::nullopt;
}

bool SocialDisconnectReason::is_terminal() const {
  const std::optional<std::uint8_t> code = as_code();
  // Codes 1 and 2 are terminal; 0, 3 and no code are not.
  return code && *code >= kFirstTerminalCode && *code <= kLastTerminalCode;
}

}  // namespace ferrow::session
