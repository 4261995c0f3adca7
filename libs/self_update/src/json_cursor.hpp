#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ferrow/shared/result.hpp"

// A strict, position-aware reader of JSON tokens (RFC 8259) for the update
// channel's records. Whitespace is space, tab, line feed and carriage return
// only; strings must be valid UTF-8 with well-formed escapes.
namespace ferrow::update::json {

// A failure with its place in the text, rendered "{what} at line L column C".
struct ReadError {
  std::string what;
  std::size_t line = 1;
  std::size_t column = 0;

  [[nodiscard]] std::string text() const;
};

template <class T>
using ReadResult = Result<T, ReadError>;
using ReadStatus = Result<void, ReadError>;

// A number token as written: its text and whether it is a plain integer.
struct NumberToken {
  std::string_view text;
  bool negative = false;
  bool integral = true;  // no fraction and no exponent
};

// What kind of value starts at the cursor (by its first byte).
enum class ValueKind : std::uint8_t { String, Number, Bool, Null, Array, Object, Invalid, End };

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  void skip_whitespace();
  [[nodiscard]] bool at_end() const { return pos_ >= text_.size(); }
  // The byte at the cursor; only valid when !at_end().
  [[nodiscard]] char peek() const { return text_[pos_]; }
  void advance() { ++pos_; }
  [[nodiscard]] std::size_t offset() const { return pos_; }
  [[nodiscard]] ValueKind next_kind() const;

  // Consumes `c` or fails with "expected {what}" (or the end-of-input text
  // `eof_what` when nothing is left).
  ReadStatus expect(char c, std::string_view what, std::string_view eof_what);

  // Reads a string token at the cursor (which must be at '"'), unescaped.
  ReadResult<std::string> read_string();
  // Reads a number token at the cursor, checking its grammar.
  ReadResult<NumberToken> read_number();
  // Skips one well-formed value of any depth (iteratively: depth costs no stack).
  ReadStatus skip_value();
  // A short description of the value at the cursor for "invalid type" errors
  // ("string \"x\"", "integer `1`", "floating point `1.5`", "boolean `true`",
  // "null", "sequence", "map"). Syntax errors inside that value come first.
  ReadResult<std::string> describe_value();

  // An error at the cursor, or at an earlier offset.
  [[nodiscard]] ReadError error(std::string what) const { return error_at(pos_, std::move(what)); }
  [[nodiscard]] ReadError error_at(std::size_t offset, std::string what) const;

 private:
  ReadStatus read_literal(std::string_view word);
  ReadStatus read_escape(std::string& out);
  ReadResult<std::uint32_t> read_hex4();
  ReadStatus copy_utf8_sequence(std::string& out);
  ReadStatus skip_scalar();

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Shortens a value's text for an error message.
[[nodiscard]] std::string clip_for_message(std::string_view text);

}  // namespace ferrow::update::json
