/*
 * Checks and decodes JSON text one token at a time, moving a single byte offset forward over a
 * view of the input. Callers look at the first byte through next_kind and then pick the reader
 * that fits; the string, number and literal readers do not skip whitespace, so that has to happen
 * between tokens. Errors carry a line and column worked out from the text only when something
 * fails. skip_value is built on the same token readers, so a value that is ignored meets the same
 * grammar checks as one that is kept.
 */
#include "json_cursor.hpp"

#include <vector>

#include <fmt/format.h>

#include "ferrow/shared/utf8.hpp"

namespace ferrow::update::json {
namespace {

constexpr std::size_t kMessageClip = 48;

bool is_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::uint32_t kHighSurrogateFirst = 0xD800;
constexpr std::uint32_t kLowSurrogateFirst = 0xDC00;
constexpr std::uint32_t kLowSurrogateLast = 0xDFFF;

}  // namespace

std::string ReadError::text() const {
  return fmt::format("{} at line {} column {}", what, line, column);
}

// The limit counts bytes, not characters, and the ellipsis comes on top of it. Text of exactly 48
// bytes is returned whole.
std::string clip_for_message(std::string_view text) {
  if (text.size() <= kMessageClip) return std::string(text);
  // text[cut] is the first byte to be dropped, and it exists because the text is longer than the
  // limit. If text[48] is the second byte of a two-byte character, cut moves back to 47 and the
  // whole character goes.
  std::size_t cut = kMessageClip;
  // Never cut inside a UTF-8 sequence.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "…";
}

void Cursor::skip_whitespace() {
  while (pos_ < text_.size() && is_whitespace(text_[pos_])) ++pos_;
}

// Judges by one byte alone: `t` gives Bool even when the word turns out to be `txt`, which
// read_literal then rejects. Closers, commas and colons give Invalid.
ValueKind Cursor::next_kind() const {
  if (at_end()) return ValueKind::End;
  switch (peek()) {
    case '"': return ValueKind::String;
    case '{': return ValueKind::Object;
    case '[': return ValueKind::Array;
    case 't':
    case 'f': return ValueKind::Bool;
    case 'n': return ValueKind::Null;
    default: return (peek() == '-' || is_digit(peek())) ? ValueKind::Number : ValueKind::Invalid;
  }
}

ReadError Cursor::error_at(std::size_t offset, std::string what) const {
  ReadError e{std::move(what)};
  // Line and column of the byte at `offset`; at the end of the text, of its last byte.
  const std::size_t end = offset < text_.size() ? offset + 1 : text_.size();
  for (std::size_t i = 0; i < end; ++i) {
    if (text_[i] == '\n') {
      ++e.line;
      e.column = 0;
    } else {
      ++e.column;
    }
  }
  return e;
}

// Does not skip whitespace, so callers do that first. On a mismatch the cursor stays on the
// offending byte, which is the place the error reports.
ReadStatus Cursor::expect(char c, std::string_view what, std::string_view eof_what) {
  if (at_end()) return fail(error(std::string(eof_what)));
  if (peek() != c) return fail(error(fmt::format("expected {}", what)));
  advance();
  return {};
}

// Takes exactly four hex digits of either case, most significant first: `00e9` runs through 0, 0
// and 14 and ends at 14 * 16 + 9 = 233. On success the cursor is just past the last digit, which
// is why read_escape reports a bad unit at pos_ - 1.
ReadResult<std::uint32_t> Cursor::read_hex4() {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at_end()) return fail(error("EOF while parsing a string"));
    const int digit = hex_value(peek());
    if (digit < 0) return fail(error("invalid escape"));
    value = value * 16 + static_cast<std::uint32_t>(digit);
    advance();
  }
  return value;
}

ReadStatus Cursor::read_escape(std::string& out) {
  // At the byte after the backslash.
  if (at_end()) return fail(error("EOF while parsing a string"));
  const char c = peek();
  advance();
  switch (c) {
    case '"': out.push_back('"'); return {};
    case '\\': out.push_back('\\'); return {};
    case '/': out.push_back('/'); return {};
    case 'b': out.push_back('\b'); return {};
    case 'f': out.push_back('\f'); return {};
    case 'n': out.push_back('\n'); return {};
    case 'r': out.push_back('\r'); return {};
    case 't': out.push_back('\t'); return {};
    case 'u': break;
    // The byte has already been consumed, so one step back points at the character that named the
    // escape.
    default: return fail(error_at(pos_ - 1, "invalid escape"));
  }
  FERROW_TRY_ASSIGN(const std::uint32_t unit, read_hex4());
  // A trailing surrogate is valid only as the second half of a pair, and the pair code below
  // consumes that half itself, so one met here has no partner.
  if (unit >= kLowSurrogateFirst && unit <= kLowSurrogateLast) {
    return fail(error_at(pos_ - 1, "lone trailing surrogate in hex escape"));
  }
  if (unit < kHighSurrogateFirst || unit >= kLowSurrogateFirst) {
    append_utf8(out, unit);
    return {};
  }
  // A leading surrogate must be followed by an escaped trailing one.
  if (pos_ + 1 >= text_.size() || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
    return fail(error("lone leading surrogate in hex escape"));
  }
  pos_ += 2;
  FERROW_TRY_ASSIGN(const std::uint32_t low, read_hex4());
  if (low < kLowSurrogateFirst || low > kLowSurrogateLast) {
    return fail(error_at(pos_ - 1, "lone leading surrogate in hex escape"));
  }
  // Each half carries ten bits. For the units D83D and DE00 this is 0x10000 + (0x3D << 10) + 0x200
  // = 0x1F600, a single code point for append_utf8.
  append_utf8(out, 0x10000 + ((unit - kHighSurrogateFirst) << 10) + (low - kLowSurrogateFirst));
  return {};
}

// Validates one multi-byte character and copies its bytes unchanged. The cursor must be on a byte
// of 0x80 or above, and pos_ moves only after the whole sequence has passed. E2 82 AC starts with
// cp = 2, becomes 0x82 and then 0x20AC, which is above the three-byte minimum.
ReadStatus Cursor::copy_utf8_sequence(std::string& out) {
  const std::size_t start = pos_;
  const auto lead = static_cast<unsigned char>(peek());
  std::size_t length = 0;
  std::uint32_t cp = 0;
  std::uint32_t minimum = 0;
  // C0 and C1 could only start overlong forms, and F5 upwards only values past 0x10FFFF, so
  // neither is accepted as a lead; nor is a stray continuation byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07u, minimum = 0x10000;
  } else {
    return fail(error("invalid unicode code point"));
  }
  // This must come before the loop, which indexes text_ directly. Passing the end of the text
  // makes error_at report the last byte.
  if (start + length > text_.size()) return fail(error_at(text_.size(), "EOF while parsing a string"));
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text_[start + i]);
    if ((b & 0xC0) != 0x80) return fail(error_at(start + i, "invalid unicode code point"));
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // The bit patterns alone let three things through: overlong forms (E0 80 80 decodes to 0, below
  // 0x800), values past the Unicode range (F4 90 80 80 gives 0x110000) and encoded surrogates (ED
  // A0 80 gives 0xD800).
  if (cp < minimum || cp > 0x10FFFF || (cp >= kHighSurrogateFirst && cp <= kLowSurrogateLast)) {
    return fail(error_at(start + length - 1, "invalid unicode code point"));
  }
  out.append(text_.substr(start, length));
  pos_ = start + length;
  return {};
}

ReadResult<std::string> Cursor::read_string() {
  advance();  // the opening quote
  std::string out;
  while (true) {
    if (at_end()) return fail(error("EOF while parsing a string"));
    // Unsigned matters here: where char is signed, bytes from 0x80 up would be negative and fall
    // into the control character branch.
    const auto c = static_cast<unsigned char>(peek());
    if (c == '"') {
      advance();
      return out;
    }
    if (c == '\\') {
      advance();
      FERROW_TRY(read_escape(out));
    } else if (c < 0x20) {
      return fail(error("control character (\\u0000-\\u001F) found while parsing a string"));
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      advance();
    } else {
      FERROW_TRY(copy_utf8_sequence(out));
    }
  }
}

// The cursor must not be at the end. Reading stops at the first byte that cannot continue the
// number, so `12x` yields `12` and leaves the `x` to the caller. The token's text is a view into
// the input and is usable only as long as that text lives.
ReadResult<NumberToken> Cursor::read_number() {
  const std::size_t start = pos_;
  NumberToken token;
  if (peek() == '-') {
    token.negative = true;
    advance();
  }
  if (at_end()) return fail(error("EOF while parsing a value"));
  if (peek() == '0') {
    // A leading zero stands alone: `0`, `-0` and `0.5` pass, `01` fails at the `1`.
    advance();
    if (!at_end() && is_digit(peek())) return fail(error("invalid number"));
  } else if (is_digit(peek())) {
    while (!at_end() && is_digit(peek())) advance();
  } else {
    return fail(error("invalid number"));
  }
  if (!at_end() && peek() == '.') {
    token.integral = false;
    advance();
    if (at_end()) return fail(error("EOF while parsing a value"));
    if (!is_digit(peek())) return fail(error("invalid number"));
    while (!at_end() && is_digit(peek())) advance();
  }
  if (!at_end() && (peek() == 'e' || peek() == 'E')) {
    // An exponent makes the token non-integral even when its value is whole, as in `1e3`.
    token.integral = false;
    advance();
    if (!at_end() && (peek() == '+' || peek() == '-')) advance();
    if (at_end()) return fail(error("EOF while parsing a value"));
    if (!is_digit(peek())) return fail(error("invalid number"));
    while (!at_end() && is_digit(peek())) advance();
  }
  token.text = text_.substr(start, pos_ - start);
  return token;
}

// Compares byte by byte, so the error falls on the first byte that differs. What follows the word
// is not examined: `nullx` succeeds here and the caller meets the `x`.
ReadStatus Cursor::read_literal(std::string_view word) {
  for (const char expected : word) {
    if (at_end()) return fail(error("EOF while parsing a value"));
    if (peek() != expected) return fail(error("expected ident"));
    advance();
  }
  return {};
}

ReadStatus Cursor::skip_scalar() {
  switch (next_kind()) {
    case ValueKind::String: {
      FERROW_TRY(read_string());
      return {};
    }
    case ValueKind::Number: {
      FERROW_TRY(read_number());
      return {};
    }
    case ValueKind::Bool: return read_literal(peek() == 't' ? "true" : "false");
    case ValueKind::Null: return read_literal("null");
    case ValueKind::End: return fail(error("EOF while parsing a value"));
    default: return fail(error("expected value"));
  }
}

// open holds one closer per unfinished container. `{"a":[1,2]}` pushes `}`, reads the key and
// colon, pushes `]`, skips 1, takes the comma, skips 2, then pops both closers and returns.
// Whitespace before the value is skipped, whitespace after it is left.
ReadStatus Cursor::skip_value() {
  // The closers of the containers we are inside, innermost last.
  std::vector<char> open;
  while (true) {
    // One value starts here.
    skip_whitespace();
    const ValueKind kind = next_kind();
    if (kind == ValueKind::Object || kind == ValueKind::Array) {
      const char closer = kind == ValueKind::Object ? '}' : ']';
      advance();
      skip_whitespace();
      // An empty container is complete at once and is not pushed; it goes on to the closing loop
      // just as a scalar does.
      if (!at_end() && peek() == closer) {
        advance();
      } else {
        open.push_back(closer);
        if (closer == '}') {
          if (at_end()) return fail(error("EOF while parsing an object"));
          if (peek() != '"') return fail(error("key must be a string"));
          FERROW_TRY(read_string());
          skip_whitespace();
          FERROW_TRY(expect(':', "`:`", "EOF while parsing an object"));
        }
        // The next value is the array's first element, or the one belonging to the key just read.
        continue;
      }
    } else {
      FERROW_TRY(skip_scalar());
    }
    // The value is complete: close containers until one wants another element.
    while (true) {
      if (open.empty()) return {};
      const char closer = open.back();
      const bool in_object = closer == '}';
      skip_whitespace();
      if (at_end())
        return fail(error(in_object ? "EOF while parsing an object" : "EOF while parsing a list"));
      if (peek() == closer) {
        advance();
        open.pop_back();
        continue;
      }
      if (peek() != ',') return fail(error(in_object ? "expected `,` or `}`" : "expected `,` or `]`"));
      advance();
      skip_whitespace();
      // Without this test `[1,]` would go on to look for a value and fail with the vaguer
      // `expected value`.
      if (!at_end() && peek() == closer) return fail(error("trailing comma"));
      if (in_object) {
        if (at_end()) return fail(error("EOF while parsing an object"));
        if (peek() != '"') return fail(error("key must be a string"));
        FERROW_TRY(read_string());
        skip_whitespace();
        FERROW_TRY(expect(':', "`:`", "EOF while parsing an object"));
      }
      // Leaves only the closing loop; the outer loop then reads the next element.
      break;
    }
  }
}

// Scalars are consumed, while containers are named from their first byte with the cursor left on
// it. A caller that wants to report where the value began must take the offset first.
ReadResult<std::string> Cursor::describe_value() {
  switch (next_kind()) {
    case ValueKind::String: {
      FERROW_TRY_ASSIGN(const std::string text, read_string());
      return fmt::format("string \"{}\"", clip_for_message(text));
    }
    case ValueKind::Number: {
      FERROW_TRY_ASSIGN(const NumberToken number, read_number());
      return fmt::format("{} `{}`", number.integral ? "integer" : "floating point",
                         clip_for_message(number.text));
    }
    case ValueKind::Bool: {
      const bool value = peek() == 't';
      FERROW_TRY(read_literal(value ? "true" : "false"));
      return fmt::format("boolean `{}`", value);
    }
    case ValueKind::Null: {
      FERROW_TRY(read_literal("null"));
      return std::string("null");
    }
    case ValueKind::Array: return std::string("sequence");
    case ValueKind::Object: return std::string("map");
    case ValueKind::End: return fail(error("EOF while parsing a value"));
    case ValueKind::Invalid: break;
  }
  return fail(error("expected value"));
}

}  // namespace ferrow::update::json
