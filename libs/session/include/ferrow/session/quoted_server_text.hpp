#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A server's text as a log line shows it. Every server text that reaches a
// log, directly or inside an error text, goes through here: quoted, so that
// line breaks and terminal escapes read as text, and bounded, so that a
// server cannot make the line as long as it likes.
namespace ferrow::session {

// How many characters of a server's text a log line quotes.
inline constexpr std::size_t kQuotedServerTextScalars = 256;

// Appends the first kQuotedServerTextScalars characters of `text` in double
// quotes, ill-formed UTF-8 replaced by U+FFFD and every control character
// escaped as the wire's texts show them ("\n", "\u{1b}", "\u{9b}"), then "…"
// after the closing quote when the text was cut. Reads at most
// 4 × kQuotedServerTextScalars bytes of `text`.
void append_quoted_server_text(std::string& out, std::string_view text);

[[nodiscard]] std::string quoted_server_text(std::string_view text);

}  // namespace ferrow::session
