#include "ferrow/session/display_text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "ferrow/shared/utf8_text.hpp"

namespace ferrow::session {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026
// No character takes more bytes than this in UTF-8 (nor in its replacement).
constexpr std::size_t kMaxSequenceBytes = 4;

std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80U) return 1;
  if (lead >= 0xF0U) return 4;
  if (lead >= 0xE0U) return 3;
  return 2;
}

// The scalar value of one well-formed UTF-8 sequence.
std::uint32_t scalar_of(std::string_view sequence) {
  constexpr std::array<unsigned, 5> kLeadBits = {0, 0x7FU, 0x1FU, 0x0FU, 0x07U};
  std::uint32_t scalar = static_cast<unsigned char>(sequence[0]) & kLeadBits[sequence.size()];
  for (std::size_t i = 1; i < sequence.size(); ++i) {
    scalar = scalar << 6U | (static_cast<unsigned char>(sequence[i]) & 0x3FU);
  }
  return scalar;
}

// `sequence` is one well-formed UTF-8 sequence. A text shown or written to a
// log keeps none of these: control characters, and the characters that break
// a line or reorder it in a viewer.
bool is_blanked(std::string_view sequence) {
  const auto first = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) return first < 0x20U || first == 0x7FU;
  // U+0080 to U+009F are C2 80 to C2 9F.
  if (sequence.size() == 2 && first == 0xC2U && static_cast<unsigned char>(sequence[1]) <= 0x9FU) return true;
  return utf8::breaks_or_reorders_a_line(scalar_of(sequence));
}

// The first `max_scalars` characters of well-formed `text`, the last of them
// replaced by "…" when more follow; each control, line-breaking or reordering
// character made a space when `spaces_for_controls` is set.
std::string cut_text(std::string_view valid, std::size_t max_scalars, bool spaces_for_controls) {
  if (max_scalars == 0) return {};
  std::string out;
  out.reserve(valid.size());
  std::size_t count = 0;
  std::size_t kept_before_last = 0;  // bytes of `out` holding the first max_scalars - 1 characters
  for (std::size_t pos = 0; pos < valid.size();) {
    const std::size_t length =
        std::min(sequence_length(static_cast<unsigned char>(valid[pos])), valid.size() - pos);
    if (count == max_scalars) {
      out.resize(kept_before_last);
      out.append(kEllipsis);
      return out;
    }
    const std::string_view sequence = valid.substr(pos, length);
    if (spaces_for_controls && is_blanked(sequence)) {
      out.push_back(' ');
    } else {
      out.append(sequence);
    }
    ++count;
    if (count == max_scalars - 1) kept_before_last = out.size();
    pos += length;
  }
  return out;
}

std::string bound_text(std::string_view text, std::size_t max_scalars) {
  if (max_scalars == 0) return {};
  // Every character comes from at most four bytes, so the first max_scalars + 1
  // characters lie within this many bytes and decode the same from the cut text.
  const std::size_t read_limit = kMaxSequenceBytes * (std::min(max_scalars, text.size()) + 1);
  const std::string valid = utf8::decode_lossy(text.substr(0, std::min(text.size(), read_limit)));
  return cut_text(valid, max_scalars, true);
}

}  // namespace

std::string bounded_display_text(std::string_view text, std::size_t max_scalars) {
  // A text bounded already (most texts, and every text bounded again) is copied.
  if (is_display_text(text, max_scalars)) return std::string(text);
  return bound_text(text, max_scalars);
}

std::string bounded_display_text(std::string_view text, TextKind kind) {
  if (kind == TextKind::Key) return std::string(text);
  return bounded_display_text(text, max_scalars(kind));
}

bool is_display_text(std::string_view text, std::size_t max_scalars) {
  // Names and messages are mostly ASCII: those are judged byte by byte; any
  // other text is judged by bounding it.
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80U) return bound_text(text, max_scalars) == text;
    if (byte < 0x20U || byte == 0x7FU) return false;
  }
  return text.size() <= max_scalars;
}

std::string shortened_display_text(std::string_view text, std::size_t max_scalars) {
  return cut_text(text, max_scalars, false);
}

std::string logged_text(std::string_view text) {
  return bounded_display_text(text, kLoggedTextScalars);
}

}  // namespace ferrow::session
