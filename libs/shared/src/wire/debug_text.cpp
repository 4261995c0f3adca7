#include "ferrow/shared/wire/debug_text.hpp"

#include <array>
#include <cmath>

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

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
  constexpr unsigned char kFirstPrintable = 0x20;
  constexpr unsigned char kDelete = 0x7f;
  // U+0080 to U+009F, the C1 controls (U+009B opens a terminal escape as ESC [
  // does), are 0xC2 followed by 0x80 to 0x9F.
  constexpr unsigned char kC1Lead = 0xc2;
  constexpr unsigned char kFirstC1 = 0x80;
  constexpr unsigned char kLastC1 = 0x9f;
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) == kC1Lead && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= kFirstC1 && next <= kLastC1) {
        fmt::format_to(std::back_inserter(out), "\\u{{{:x}}}", next);
        ++i;
        continue;
      }
    }
    switch (c) {
      case '"': out += "\\\""; break;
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
  out += '"';
}

void append_float(std::string& out, float value) {
  append_float_text(out, value);
}
void append_float(std::string& out, double value) {
  append_float_text(out, value);
}

}  // namespace ferrow::wire
