/*
 * Turns the free text of a failed connection into a ConnectError, and that error into a fixed log
 * label or a sentence for the player. ConnectError::classify tests substrings in a fixed order and
 * builds its result through the factory functions, which drop the text for kinds that don't need
 * it. label and user_message then visit the stored alternative, so they depend only on the kind
 * and on whatever text the factory kept. The two sign-in checks at the end work on raw text, and
 * classify uses the broader one.
 */
#include "ferrow/session/connect_error.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "ferrow/shared/utf8_text.hpp"

namespace ferrow::session {
namespace {

// Must match the start of the text exactly, case included, because classify searches the original
// text and not the lowered copy.
constexpr std::string_view kRejectionMarker = "Connection rejected: ";

// Changes only the bytes A to Z, whatever the locale. Multi-byte UTF-8 characters pass through
// untouched and the length stays the same.
std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// The needles must be lower case, since callers pass a lowered haystack and find compares bytes
// exactly.
bool contains_any(std::string_view haystack, std::initializer_list<std::string_view> needles) {
  return std::any_of(needles.begin(), needles.end(), [&](std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
  });
}

// The first matching test wins, so the order matters. "Authentication token expired" holds both
// "expired" and "auth", and comes out as TokenExpired because that test runs earlier.
ConnectError classify_rejection(std::string_view reason) {
  const std::string lower = ascii_lower(reason);
  if (contains_any(lower, {"token consumed", "already used"}))
    return ConnectError::rejected(RejectKind::TokenConsumed);
  if (contains_any(lower, {"expired", "stale token"}))
    return ConnectError::rejected(RejectKind::TokenExpired);
  if (contains_any(lower, {"version"})) return ConnectError::rejected(RejectKind::Version);
  if (contains_any(lower, {"auth", "unauthorized"})) return ConnectError::rejected(RejectKind::Auth);
  // An unrecognised reason keeps its original case, trimmed of outer whitespace, since it is shown
  // to the player. "Server full" becomes Forbidden with that text.
  return ConnectError::rejected(RejectKind::Forbidden, std::string(utf8::trim_whitespace(reason)));
}

// The switches have no default, so a compiler can warn when a new kind is left out. The last kind
// breaks out to the return below, which also covers a value outside the enum.
struct Label {
  std::string_view operator()(const ConnectError::Transient& t) const {
    switch (t.kind) {
      case TransientKind::Timeout: return "transient_timeout";
      case TransientKind::Network: return "transient_network";
      case TransientKind::ServerClosed: return "transient_server_closed";
      case TransientKind::Other: break;
    }
    return "transient_unknown";
  }
  std::string_view operator()(const ConnectError::Rejected& r) const {
    switch (r.kind) {
      case RejectKind::TokenConsumed: return "reject_token_consumed";
      case RejectKind::TokenExpired: return "reject_token_expired";
      case RejectKind::Auth: return "reject_auth";
      case RejectKind::Version: return "reject_version";
      case RejectKind::Forbidden: break;
    }
    return "reject_forbidden";
  }
  std::string_view operator()(const ConnectError::Protocol&) const { return "protocol_fatal"; }
};

// Only Forbidden and Protocol put stored text into the sentence. The other kinds use fixed
// wording, and a Transient of kind Other does not show the text it carries.
struct UserMessage {
  std::string operator()(const ConnectError::Transient& t) const {
    switch (t.kind) {
      case TransientKind::Timeout: return "The server did not respond in time.";
      case TransientKind::Network: return "Could not reach the server. Check your internet connection.";
      case TransientKind::ServerClosed: return "The server closed the connection unexpectedly.";
      case TransientKind::Other: break;
    }
    return "The server connection failed unexpectedly.";
  }
  std::string operator()(const ConnectError::Rejected& r) const {
    switch (r.kind) {
      case RejectKind::TokenConsumed:
        return "Your session token was already used. Return to the main menu to sign in again.";
      case RejectKind::TokenExpired:
        return "Your session token expired before the connection completed. Return to the main menu to sign "
               "in "
               "again.";
      case RejectKind::Auth: return "Authentication failed. Return to the main menu to sign in again.";
      case RejectKind::Version: return "The game client is out of date. Please update to continue.";
      case RejectKind::Forbidden: break;
    }
    // Puts back the prefix that classify cut off, so "Connection rejected: Server full" reads the
    // same again after classification.
    return fmt::format("Connection rejected: {}", r.reason);
  }
  std::string operator()(const ConnectError::Protocol& p) const {
    return fmt::format("Protocol error: {}", p.text);
  }
};

}  // namespace

// Text is kept only for Other, where the kind alone says nothing. For the rest it is dropped, so
// two timeouts with different wording hold equal contents.
ConnectError ConnectError::transient(TransientKind kind, std::string text) {
  return ConnectError(Transient{kind, kind == TransientKind::Other ? std::move(text) : std::string()});
}

// Same rule as for transient: the reason survives only for Forbidden, the one kind whose message
// prints it.
ConnectError ConnectError::rejected(RejectKind kind, std::string reason) {
  return ConnectError(Rejected{kind, kind == RejectKind::Forbidden ? std::move(reason) : std::string()});
}

ConnectError ConnectError::protocol(std::string text) {
  return ConnectError(Protocol{std::move(text)});
}

ConnectError ConnectError::classify(std::string_view text) {
  // The marker may stand anywhere in the text, so a wrapper in front of it does no harm. What
  // follows it is judged by the rejection rules alone, and the tests below are skipped.
  if (const auto marker = text.find(kRejectionMarker); marker != std::string_view::npos) {
    return classify_rejection(text.substr(marker + kRejectionMarker.size()));
  }
  const std::string lower = ascii_lower(text);
  // Definite refusals are tested before transient causes. "Unauthorized: connection closed" must
  // end as Auth and not as ServerClosed, which the later test would give.
  if (contains_any(lower, {"version mismatch", "updaterequired"})) return rejected(RejectKind::Version);
  if (is_auth_error(text)) return rejected(RejectKind::Auth);
  if (contains_any(lower, {"timed out", "timeout"})) return transient(TransientKind::Timeout);
  if (contains_any(lower, {"unreachable", "dns", "refused", "no route"}))
    return transient(TransientKind::Network);
  if (contains_any(lower, {"closed", "reset"})) return transient(TransientKind::ServerClosed);
  return transient(TransientKind::Other, std::string(text));
}

std::string_view ConnectError::label() const {
  return std::visit(Label{}, value_);
}

std::string ConnectError::user_message() const {
  return std::visit(UserMessage{}, value_);
}

// Wider than is_refused_sign_in: it adds the 403 family to the 401 family. The spaces around the
// bare number keep it from matching inside a longer one such as 14035.
bool is_auth_error(std::string_view text) {
  return is_refused_sign_in(text) || contains_any(ascii_lower(text), {"forbidden", "http 403", " 403 "});
}

bool is_refused_sign_in(std::string_view text) {
  return contains_any(ascii_lower(text), {"not authenticated", "unauthorized", "http 401", " 401 "});
}

}  // namespace ferrow::session
