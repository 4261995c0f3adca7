#include "ferrow/shared/wire/debug_text.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "ferrow/shared/utf8_text.hpp"

namespace ferrow::wire {

namespace {

// Below this magnitude and from the upper one on, floats print with an exponent.
constexpr double kSmallestPlain = 1e-4;
constexpr double kLargestPlain = 1e16;

template <class T>
void append_float_text(std::string& out, T value) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "inf" : "-inf";
    return;
  }
  std::array<char, 64> buffer{};
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude != 0.0 && (magnitude < kSmallestPlain || magnitude >= kLargestPlain)) {
    // "1.5e-05" becomes "1.5e-5", "1e+16" becomes "1e16".
    const auto end =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific).ptr;
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t e = text.find('e');
    out += text.substr(0, e);
    out += 'e';
    std::string_view exponent = text.substr(e + 1);
    if (exponent.front() == '+') exponent.remove_prefix(1);
    if (exponent.front() == '-') {
      out += '-';
      exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    out += exponent;
    return;
  }
  const auto end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed).ptr;
  const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  out += text;
  if (text.find('.') == std::string_view::npos) out += ".0";
}

// The characters beyond ASCII that a quoted text shows escaped: the C1
// controls U+0080 to U+009F (U+009B opens a terminal escape as ESC [ does),
// and the characters that break a line or reorder it in viewers
// (utf8::breaks_or_reorders_a_line).
constexpr std::uint32_t kFirstC1Control = 0x80;
constexpr std::uint32_t kLastC1Control = 0x9f;

bool is_escaped_beyond_ascii(std::uint32_t scalar) {
  return (scalar >= kFirstC1Control && scalar <= kLastC1Control) || utf8::breaks_or_reorders_a_line(scalar);
}

std::size_t utf8_length(std::uint32_t scalar) {
  constexpr std::uint32_t kTwoByteLimit = 0x800;
  return scalar < kTwoByteLimit ? 2 : 3;
}

// The scalar value of the two- or three-byte sequence at `i` when it is one of
// the escaped characters above.
std::optional<std::uint32_t> escaped_character_at(std::string_view text, std::size_t i) {
  constexpr unsigned char kThreeByteLead = 0xe0;
  constexpr unsigned char kFourByteLead = 0xf0;
  constexpr unsigned char kTwoByteLead = 0xc0;
  constexpr unsigned char kContinuationMask = 0xc0;
  constexpr unsigned char kContinuation = 0x80;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const unsigned char lead = byte(i);
  if (lead < kTwoByteLead || lead >= kFourByteLead) return std::nullopt;
  const std::size_t length = lead < kThreeByteLead ? 2 : 3;
  if (i + length > text.size()) return std::nullopt;
  std::uint32_t scalar = lead & (length == 2 ? 0x1fU : 0x0fU);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & kContinuationMask) != kContinuation) return std::nullopt;
    scalar = scalar << 6U | (byte(i + k) & 0x3fU);
  }
  if (utf8_length(scalar) != length) return std::nullopt;  // an overlong form is not a character
  if (is_escaped_beyond_ascii(scalar)) return scalar;
  return std::nullopt;
}

}  // namespace

void append_quoted(std::string& out, std::string_view text, char quote) {
  constexpr unsigned char kFirstPrintable = 0x20;
  constexpr unsigned char kDelete = 0x7f;
  out += quote;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const std::optional<std::uint32_t> escaped = escaped_character_at(text, i)) {
      fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", *escaped);
      i += utf8_length(*escaped) - 1;
      continue;
    }
    const char c = text[i];
    if (c == quote) {
      out += '\\';
      out += c;
      continue;
    }
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < kFirstPrintable || byte == kDelete) {
          fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", byte);
        } else {
          out += c;
        }
      }
    }
  }
  out += quote;
}

void append_float(std::string& out, float value) {
  append_float_text(out, value);
}
void append_float(std::string& out, double value) {
  append_float_text(out, value);
}

}  // namespace ferrow::wire
