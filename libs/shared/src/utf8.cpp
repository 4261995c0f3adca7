/*
 * Appends one code point to a string as one to four UTF-8 bytes, a tagged lead byte followed by
 * six-bit continuation bytes.
 */
#include "ferrow/shared/utf8.hpp"

namespace ferrow {
namespace {

constexpr char32_t kOneByteLimit = 0x80;
constexpr char32_t kTwoByteLimit = 0x800;
constexpr char32_t kThreeByteLimit = 0x10000;
constexpr char32_t kContinuationMask = 0x3F;
constexpr unsigned kContinuationTag = 0x80;
constexpr unsigned kTwoByteTag = 0xC0;
constexpr unsigned kThreeByteTag = 0xE0;
constexpr unsigned kFourByteTag = 0xF0;

char continuation(char32_t cp, unsigned shift) {
  return static_cast<char>(kContinuationTag | ((cp >> shift) & kContinuationMask));
}

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
  // Replaced before the length is chosen, so surrogates and values past the maximum never reach
  // the bit packing.
  if (cp > kMaxCodepoint || is_surrogate(cp)) cp = kReplacementCharacter;
  if (cp < kOneByteLimit) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < kTwoByteLimit) {
    out.push_back(static_cast<char>(kTwoByteTag | (cp >> 6)));
    out.push_back(continuation(cp, 0));
  } else if (cp < kThreeByteLimit) {
    // U+20AC, for example, gives 0xE0 | 0x2 = 0xE2, then 0x82 and 0xAC.
    out.push_back(static_cast<char>(kThreeByteTag | (cp >> 12)));
    out.push_back(continuation(cp, 6));
    out.push_back(continuation(cp, 0));
  } else {
    out.push_back(static_cast<char>(kFourByteTag | (cp >> 18)));
    out.push_back(continuation(cp, 12));
    out.push_back(continuation(cp, 6));
    out.push_back(continuation(cp, 0));
  }
}

}  // namespace ferrow
