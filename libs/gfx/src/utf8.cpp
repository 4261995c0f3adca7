/*
 * Converts between UTF-8 and code points. Decoding does not fail: malformed input yields
 * replacement characters and reading goes on after the bytes used.
 */
#include "ferrow/shared/utf8.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ferrow/gfx/font.hpp"

namespace ferrow::gfx {
namespace {

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0U) == 0x80U;
}

}  // namespace

std::vector<char32_t> decode_utf8(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t cp = 0;
    // The least value that needs this length. The bytes C0 80 decode to 0, below 0x80, so this
    // overlong form is refused.
    char32_t minimum = 0;
    if (lead < 0x80U) {
      out.push_back(lead);
      ++i;
      continue;
    } else if ((lead & 0xE0U) == 0xC0U) {
      length = 2;
      cp = lead & 0x1FU;
      minimum = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
      length = 3;
      cp = lead & 0x0FU;
      minimum = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
      length = 4;
      cp = lead & 0x07U;
      minimum = 0x10000;
    } else {
      out.push_back(kReplacementCharacter);
      ++i;
      continue;
    }
    std::size_t taken = 1;
    // Stops at the first byte that is not a continuation, leaving it to start the next character:
    // E2 82 41 gives one replacement character and then "A".
    while (taken < length && i + taken < text.size() &&
           is_continuation(static_cast<unsigned char>(text[i + taken]))) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3FU);
      ++taken;
    }
    if (taken < length || cp < minimum || cp > kMaxCodepoint || is_surrogate(cp)) {
      out.push_back(kReplacementCharacter);
    } else {
      out.push_back(cp);
    }
    // taken is at least 1, so the loop always moves forward.
    i += taken;
  }
  return out;
}

std::string encode_utf8(char32_t cp) {
  std::string out;
  append_utf8(out, cp);
  return out;
}

}  // namespace ferrow::gfx
