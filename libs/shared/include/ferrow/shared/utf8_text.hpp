#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Small UTF-8 helpers for texts that arrive from servers.
namespace ferrow::utf8 {

// The bytes as UTF-8, each maximal ill-formed subsequence replaced by U+FFFD.
[[nodiscard]] std::string decode_lossy(std::string_view bytes);

// Removes Unicode white space (the White_Space property) from both ends of
// UTF-8 text; ill-formed bytes are never taken for white space.
[[nodiscard]] std::string_view trim_whitespace(std::string_view text);

// The next word of UTF-8 text: skips the Unicode white space at the front of
// `text`, returns the run of other characters that follows and moves `text`
// past it. Returns an empty view, with `text` empty, when only white space is
// left; ill-formed bytes are never taken for white space.
[[nodiscard]] std::string_view take_word(std::string_view& text);

// The first `count` characters of UTF-8 text: well-formed sequences, and
// maximal ill-formed subsequences, each of which decode_lossy makes one
// U+FFFD. Reads at most 4 × `count` bytes.
[[nodiscard]] std::string_view first_scalars(std::string_view text, std::size_t count);

// Whether a character breaks a line or changes the direction of what follows
// it where a viewer shows the text: the line and paragraph separators (U+2028,
// U+2029) and the direction marks, embeddings, overrides and isolates
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069).
[[nodiscard]] bool breaks_or_reorders_a_line(std::uint32_t scalar);

}  // namespace ferrow::utf8
