/*
 * Checks, decodes and repairs UTF-8, with scan as the single judge of what is well formed. The
 * validity functions accept only complete sequences, while utf8_lossy copies those and replaces
 * the rest. Each scan covers at least one byte, so the loops that strip its length always finish.
 */
#include "utf8.hpp"

#include "ferrow/self_update/relaunch.hpp"

namespace ferrow::update {
namespace utf8 {

// Requires non-empty input, since the first byte is read unchecked. Only the second byte can have
// a narrowed range; later ones use 0x80 to 0xBF.
Scan scan(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {1, true};
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    // Stray continuation bytes, 0xC0, 0xC1 and anything above 0xF4 cannot start a sequence, so one
    // byte is consumed.
    return {1, false};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return {i, false};
    const auto b = static_cast<unsigned char>(bytes[i]);
    // The offending byte is left out of the length: E2 82 41 gives {2, false}, and 41 is then
    // scanned afresh as "A".
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return {i, false};
  }
  return {length, true};
}

std::optional<std::size_t> sequence_length(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  const Scan result = scan(bytes);
  return result.complete ? std::optional<std::size_t>(result.length) : std::nullopt;
}

bool is_valid(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::optional<std::size_t> length = sequence_length(bytes);
    if (!length) return false;
    bytes.remove_prefix(*length);
  }
  return true;
}

char32_t decode(std::string_view bytes, std::size_t length) {
  // Indexed by sequence length, 1 to 4, to strip the lead byte's marker bits. E2 82 AC goes from
  // 0x2 to 0x82 to 0x20AC.
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t cp = static_cast<unsigned char>(bytes[0]) & kLeadMask[length];
  for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3Fu);
  return cp;
}

}  // namespace utf8

std::string utf8_lossy(std::string_view bytes) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  // Only a starting size: one invalid byte grows to three in the output.
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    // Each maximal invalid prefix becomes one U+FFFD.
    const utf8::Scan next = utf8::scan(bytes);
    if (next.complete) {
      out.append(bytes.substr(0, next.length));
    } else {
      out.append(kReplacement);
    }
    bytes.remove_prefix(next.length);
  }
  return out;
}

}  // namespace ferrow::update
