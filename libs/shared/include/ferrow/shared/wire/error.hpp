#pragma once

#include <utility>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ferrow/shared/error.hpp"

namespace ferrow::wire {

// The kinds of a failed decode, named as the diagnostic output names them.
enum class WireErrorKind : std::uint8_t {
  Io,                   // only the end of the input in this protocol
  InvalidUtf8Encoding,  // a string's bytes are not UTF-8
  InvalidBoolEncoding,  // a bool byte other than 0 or 1
  InvalidTagEncoding,   // an optional value's tag byte other than 0 or 1
  Custom,               // a text: variant index out of range, a record decoder's own check
};

// Where a string stopped being UTF-8: the index of the first bad byte within
// the string, and the length of the bad sequence, or none when the string
// ends inside a sequence.
struct Utf8Failure {
  std::size_t valid_up_to = 0;
  std::optional<std::uint8_t> error_len;
  friend bool operator==(const Utf8Failure&, const Utf8Failure&) = default;
};

// The error value of a failed decode. Its display text is part of the
// protocol's diagnostics (the transport logs it), so the texts are fixed.
class WireError {
 public:
  // A fixed-width value, a length prefix or a count lies beyond the end of the body.
  [[nodiscard]] static WireError end_of_input();
  // A string's declared byte length exceeds the bytes left (an Io error with an empty detail).
  [[nodiscard]] static WireError length_exceeds_input();
  [[nodiscard]] static WireError invalid_utf8(Utf8Failure failure);
  [[nodiscard]] static WireError invalid_bool(std::uint8_t byte);
  [[nodiscard]] static WireError invalid_tag(std::uint8_t byte);
  // "invalid value: integer `{index}`, expected variant index 0 <= i < {count}"
  [[nodiscard]] static WireError invalid_variant_index(std::uint64_t index, std::uint64_t count);
  // "invalid length {length}, expected {expected}"
  [[nodiscard]] static WireError invalid_length(std::uint64_t length, std::string_view expected);
  // "missing {field}": a bitmask-encoded record ran out of elements.
  [[nodiscard]] static WireError missing_field(std::string_view field);
  // "invalid length {count}, expected a list of at most {limit} elements"
  [[nodiscard]] static WireError too_many_elements(std::uint64_t count, std::uint64_t limit);
  // "decoded message exceeds its memory budget of {budget} bytes"
  [[nodiscard]] static WireError over_budget(std::size_t budget);
  [[nodiscard]] static WireError custom(std::string text);

  [[nodiscard]] WireErrorKind kind() const { return kind_; }
  // Io: the detail ("unexpected end of file" or empty). Custom: the whole text.
  [[nodiscard]] const std::string& detail() const { return detail_; }
  // InvalidBoolEncoding and InvalidTagEncoding: the offending byte.
  [[nodiscard]] std::uint8_t byte() const { return byte_; }
  // InvalidUtf8Encoding: where the string went wrong.
  [[nodiscard]] const Utf8Failure& utf8() const { return utf8_; }

  // The one-line display text, e.g. "io error: unexpected end of file".
  [[nodiscard]] std::string text() const;
  // The same text as a general error value.
  [[nodiscard]] Error to_error() const { return Error(text()); }

  friend bool operator==(const WireError&, const WireError&) = default;

 private:
  WireError(WireErrorKind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  WireErrorKind kind_;
  std::string detail_;
  std::uint8_t byte_ = 0;
  Utf8Failure utf8_{};
};

[[nodiscard]] std::string_view kind_name(WireErrorKind kind);

}  // namespace ferrow::wire
