#pragma once

#include <string>

namespace ferrow {

// Largest Unicode code point, and the surrogate range that never stands alone.
inline constexpr char32_t kMaxCodepoint = 0x10FFFF;
inline constexpr char32_t kSurrogateFirst = 0xD800;
inline constexpr char32_t kSurrogateLast = 0xDFFF;
// U+FFFD, written in place of anything that is not a code point.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

[[nodiscard]] constexpr bool is_surrogate(char32_t cp) {
  return cp >= kSurrogateFirst && cp <= kSurrogateLast;
}

// Appends the UTF-8 form of `cp`; surrogates and values above U+10FFFF
// become U+FFFD.
void append_utf8(std::string& out, char32_t cp);

}  // namespace ferrow
