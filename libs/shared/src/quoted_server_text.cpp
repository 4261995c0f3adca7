#include "ferrow/shared/quoted_server_text.hpp"

#include "ferrow/shared/utf8_text.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

namespace ferrow {

void append_quoted_server_text(std::string& out, std::string_view text, char quote) {
  const std::string_view kept = utf8::first_scalars(text, kQuotedServerTextScalars);
  wire::append_quoted(out, utf8::decode_lossy(kept), quote);
  if (kept.size() < text.size()) out += "…";
}

std::string quoted_server_text(std::string_view text, char quote) {
  std::string out;
  append_quoted_server_text(out, text, quote);
  return out;
}

}  // namespace ferrow
