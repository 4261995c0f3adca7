/*
 * Quotes a server text for output, keeping at most its first kQuotedServerTextScalars scalars.
 */
#include "ferrow/session/quoted_server_text.hpp"

#include "ferrow/session/utf8_text.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

namespace ferrow::session {

void append_quoted_server_text(std::string& out, std::string_view text) {
  const std::string_view kept = utf8::first_scalars(text, kQuotedServerTextScalars);
  wire::append_quoted(out, utf8::decode_lossy(kept));
  // The undecoded sizes are compared, so bytes replaced in decoding do not count as a cut.
  if (kept.size() < text.size()) out += "…";
}

std::string quoted_server_text(std::string_view text) {
  std::string out;
  append_quoted_server_text(out, text);
  return out;
}

}  // namespace ferrow::session
