#pragma once

#include <cstddef>
#include <string_view>

namespace ferrow::test {

// True when a log line's text holds no control character a terminal would
// act on: none of U+0000 to U+001F, U+007F, nor U+0080 to U+009F (0xC2 0x80
// to 0xC2 0x9F in UTF-8).
inline bool is_plain_log_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return false;
    if (byte == 0xc2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) return false;
    }
  }
  return true;
}

}  // namespace ferrow::test
