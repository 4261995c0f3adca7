#pragma once

// The bytes of UTF-8 text, for the sources that step through it byte by byte.
namespace ferrow::ui::utf8_bytes {

// Whether `byte` continues a character's sequence (10xxxxxx) instead of starting one.
inline bool is_continuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

}  // namespace ferrow::ui::utf8_bytes
