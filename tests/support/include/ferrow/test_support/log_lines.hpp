#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ferrow::test {

// True when a log line's text holds no control character a terminal would
// act on: none of U+0000 to U+001F, U+007F, nor U+0080 to U+009F (0xC2 0x80
// to 0xC2 0x9F in UTF-8); and no character that breaks or reorders a line in
// a viewer: U+2028, U+2029, U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069.
inline bool is_plain_log_text(std::string_view text) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (byte(i) < 0x20 || byte(i) == 0x7f) return false;
    if (i + 1 < text.size()) {
      const std::uint32_t pair = static_cast<std::uint32_t>(byte(i)) << 8U | byte(i + 1);
      if (pair >= 0xc280 && pair <= 0xc29f) return false;
      if (pair == 0xd89c) return false;  // U+061C
    }
    if (i + 2 < text.size()) {
      const std::uint32_t triple = static_cast<std::uint32_t>(byte(i)) << 16U |
                                   static_cast<std::uint32_t>(byte(i + 1)) << 8U | byte(i + 2);
      if (triple == 0xe2808e || triple == 0xe2808f) return false;  // U+200E, U+200F
      if (triple >= 0xe280a8 && triple <= 0xe280ae) return false;  // U+2028 to U+202E
      if (triple >= 0xe281a6 && triple <= 0xe281a9) return false;  // U+2066 to U+2069
    }
  }
  return true;
}

}  // namespace ferrow::test
