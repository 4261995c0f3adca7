#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ferrow/session/display_text.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/result.hpp"

// The transport-independent half of a JSON request: what is sent (compact
// sorted-key body, checked headers) and how a reply becomes a JSON value or
// one readable error text.
namespace ferrow::session {

// Replies nest arrays and objects at most this deep.
inline constexpr std::size_t kMaxJsonDepth = 128;
// An error reply's detail (its "error" or "message" string, or its text) is
// kept up to this many characters: a reason a screen shows, a long message.
inline constexpr std::size_t kErrorBodyQuoteChars = max_scalars(TextKind::Description);

inline constexpr std::string_view kRequestFailed = "HTTP request failed";
inline constexpr std::string_view kParseFailed = "Failed to parse response";

// "HTTP request failed: {description}".
[[nodiscard]] Error request_failed(std::string description);

// The body as compact JSON: no white space, object keys in ascending byte order.
[[nodiscard]] std::string serialize_json_body(const JsonValue& body);

// Header names must be HTTP tokens; values must not hold control characters
// other than tab. The error names the header, never its value.
[[nodiscard]] Status validate_json_headers(std::span<const JsonHeader> headers);

// Exactly one JSON value, optionally followed by white space, nested at most
// `max_depth` arrays or objects deep.
[[nodiscard]] Result<JsonValue> parse_json_text(std::string_view text, std::size_t max_depth = kMaxJsonDepth);

// The result of a reply with `status` and `body`: the parsed body for 2xx,
// else "HTTP {status}" or "HTTP {status}: {detail}" where the detail is the
// body's "error" string, else its "message" string, else the trimmed body
// text: its first kErrorBodyQuoteChars characters, ill-formed UTF-8 replaced and each control
// character made a space.
[[nodiscard]] Result<JsonValue> interpret_json_reply(std::uint16_t status, std::string_view body);

}  // namespace ferrow::session
