#include "ferrow/shared/quoted_server_text.hpp"

#include "ferrow/shared/utf8_text.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

namespace ferrow {
namespace {

constexpr std::string_view kCutMark = "…";

// The bytes of the character at the front of well-formed UTF-8 text.
std::size_t first_character_bytes(std::string_view text) {
  std::size_t end = 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) ++end;
  return end;
}

}  // namespace

void append_quoted_server_text(std::string& out, std::string_view text, char quote) {
  const std::string_view kept = utf8::first_scalars(text, kQuotedServerTextScalars);
  const std::string decoded = utf8::decode_lossy(kept);
  // The quotes, and the mark of a cut, come out of the same byte budget as
  // the characters: each character goes in whole, escape and all, or the text
  // is cut before it.
  const std::size_t budget = kQuotedServerTextBytes - 2 - kCutMark.size();
  std::string body;
  std::string piece;
  bool cut = kept.size() < text.size();
  for (std::string_view rest = decoded; !rest.empty();) {
    const std::size_t length = first_character_bytes(rest);
    piece.clear();
    wire::append_quoted(piece, rest.substr(0, length), quote);
    const std::string_view inner = std::string_view(piece).substr(1, piece.size() - 2);
    if (body.size() + inner.size() > budget) {
      cut = true;
      break;
    }
    body += inner;
    rest.remove_prefix(length);
  }
  out += quote;
  out += body;
  out += quote;
  if (cut) out += kCutMark;
}

std::string quoted_server_text(std::string_view text, char quote) {
  std::string out;
  append_quoted_server_text(out, text, quote);
  return out;
}

}  // namespace ferrow
