#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A server's text as a log line, an error text or a console line shows it.
// Every server text that reaches one of those, directly or inside an error
// text, goes through here: quoted, so that line breaks, terminal escapes and
// characters that reorder a line read as text, and bounded, so that a server
// cannot make the line as long as it likes.
namespace ferrow {

// How many characters of a server's text a line quotes.
inline constexpr std::size_t kQuotedServerTextScalars = 256;
// How many bytes the quoted text takes at most, its quotes, escapes and "…"
// included.
inline constexpr std::size_t kQuotedServerTextBytes = 1024;

// Appends the first kQuotedServerTextScalars characters of `text` between two
// `quote` characters, each maximal ill-formed UTF-8 subsequence replaced by
// one U+FFFD (and counted as one character) and every control,
// line-separating or direction-changing character escaped as the wire's texts
// show them ("\n", "\u{1b}", "\u{9b}", "\u{202e}"; wire::append_quoted), then
// "…" after the closing quote when the text was cut. The characters whose
// escapes would take the quoted text past kQuotedServerTextBytes bytes are cut
// too. Reads at most 4 × kQuotedServerTextScalars bytes of `text`.
void append_quoted_server_text(std::string& out, std::string_view text, char quote = '"');

[[nodiscard]] std::string quoted_server_text(std::string_view text, char quote = '"');

}  // namespace ferrow
