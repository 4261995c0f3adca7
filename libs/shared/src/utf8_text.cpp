#include "ferrow/shared/utf8_text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace ferrow::utf8 {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_continuation(unsigned char byte) {
  return (byte & 0xC0U) == 0x80U;
}

struct LeadByte {
  std::size_t length = 0;           // 0: never starts a well-formed sequence
  unsigned char second_low = 0x80;  // allowed range of the byte after the lead
  unsigned char second_high = 0xBF;
};

LeadByte lead_byte(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
  return {};
}

std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80U) return 1;
  if (lead >= 0xF0U) return 4;
  if (lead >= 0xE0U) return 3;
  return 2;
}

// The scalar value of the `length` bytes at `pos`, or nothing when they are
// not one well-formed sequence.
std::optional<std::uint32_t> scalar_at(std::string_view text, std::size_t pos, std::size_t length) {
  if (pos + length > text.size()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  if (length == 1) return byte(0) < 0x80U ? std::optional<std::uint32_t>(byte(0)) : std::nullopt;
  const LeadByte lead = lead_byte(byte(0));
  if (lead.length != length || byte(1) < lead.second_low || byte(1) > lead.second_high) return std::nullopt;
  for (std::size_t i = 2; i < length; ++i) {
    if (!is_continuation(byte(i))) return std::nullopt;
  }
  switch (length) {
    case 2: return (byte(0) & 0x1FU) << 6U | (byte(1) & 0x3FU);
    case 3: return (byte(0) & 0x0FU) << 12U | (byte(1) & 0x3FU) << 6U | (byte(2) & 0x3FU);
    default:
      return (byte(0) & 0x07U) << 18U | (byte(1) & 0x3FU) << 12U | (byte(2) & 0x3FU) << 6U |
             (byte(3) & 0x3FU);
  }
}

bool is_white_space(std::optional<std::uint32_t> scalar) {
  if (!scalar) return false;
  const std::uint32_t cp = *scalar;
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

struct ScalarRange {
  std::uint32_t first;
  std::uint32_t last;
};
constexpr std::array<ScalarRange, 5> kLineBreakingOrReordering = {{
    {0x61c, 0x61c},
    {0x200e, 0x200f},
    {0x2028, 0x2029},
    {0x202a, 0x202e},
    {0x2066, 0x2069},
}};

// One character of UTF-8 text at `pos`: a well-formed sequence, or a maximal
// ill-formed subsequence (the longest start of a well-formed sequence, or a
// single byte that starts none), which stands for one U+FFFD.
struct CharUnit {
  std::size_t length;
  bool well_formed;
};

CharUnit unit_at(std::string_view bytes, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(bytes[pos]);
  if (byte < 0x80U) return {1, true};
  const LeadByte lead = lead_byte(byte);
  if (lead.length == 0) return {1, false};
  std::size_t valid = 1;  // bytes of the sequence that are well-formed so far
  while (valid < lead.length && pos + valid < bytes.size()) {
    const auto next = static_cast<unsigned char>(bytes[pos + valid]);
    const bool ok = valid == 1 ? next >= lead.second_low && next <= lead.second_high : is_continuation(next);
    if (!ok) break;
    ++valid;
  }
  return {valid, valid == lead.length};
}

}  // namespace

bool breaks_or_reorders_a_line(std::uint32_t scalar) {
  return std::any_of(kLineBreakingOrReordering.begin(), kLineBreakingOrReordering.end(),
                     [scalar](const ScalarRange& range) { return scalar >= range.first && scalar <= range.last; });
}

std::string decode_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const CharUnit unit = unit_at(bytes, i);
    if (unit.well_formed) {
      out.append(bytes.substr(i, unit.length));
    } else {
      out.append(kReplacement);
    }
    i += unit.length;
  }
  return out;
}

std::string_view trim_whitespace(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(text.front()));
    if (!is_white_space(scalar_at(text, 0, length))) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && is_continuation(static_cast<unsigned char>(text[start]))) --start;
    const std::size_t length = text.size() - start;
    if (!is_white_space(scalar_at(text, start, length))) break;
    text.remove_suffix(length);
  }
  return text;
}

std::string_view take_word(std::string_view& text) {
  // One character at `pos`: its length, and whether it is white space. An
  // ill-formed byte stands alone, so it never hides the white space after it.
  struct Unit {
    std::size_t length;
    bool white_space;
  };
  const auto unit_at = [&](std::size_t pos) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(text[pos]));
    const std::optional<std::uint32_t> scalar = scalar_at(text, pos, length);
    return scalar ? Unit{length, is_white_space(scalar)} : Unit{1, false};
  };
  std::size_t start = 0;
  for (Unit unit{}; start < text.size() && (unit = unit_at(start)).white_space;) start += unit.length;
  std::size_t end = start;
  for (Unit unit{}; end < text.size() && !(unit = unit_at(end)).white_space;) end += unit.length;
  const std::string_view word = text.substr(start, end - start);
  text.remove_prefix(end);
  return word;
}

std::string_view first_scalars(std::string_view text, std::size_t count) {
  std::size_t pos = 0;
  for (std::size_t n = 0; n < count && pos < text.size(); ++n) pos += unit_at(text, pos).length;
  return text.substr(0, pos);
}

}  // namespace ferrow::utf8
