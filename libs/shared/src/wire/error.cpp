/*
 * Builds the errors that decoding reports and turns them into readable text. The factory functions
 * either format their message at once, ending in custom, or store only raw facts such as a bad
 * byte or a UTF-8 failure. text() picks the wording by kind and puts those stored facts into it,
 * so a field has meaning only for the kinds whose factory sets it.
 */
#include "ferrow/shared/wire/error.hpp"

#include <fmt/format.h>

namespace ferrow::wire {

namespace {
constexpr std::string_view kEndOfFile = "unexpected end of file";
}  // namespace

WireError WireError::end_of_input() {
  return WireError(WireErrorKind::Io, std::string(kEndOfFile));
}

WireError WireError::length_exceeds_input() {
  return WireError(WireErrorKind::Io, std::string());
}

// The message is left to text(), which builds it from the stored failure.
WireError WireError::invalid_utf8(Utf8Failure failure) {
  WireError error(WireErrorKind::InvalidUtf8Encoding, std::string());
  error.utf8_ = failure;
  return error;
}

WireError WireError::invalid_bool(std::uint8_t byte) {
  WireError error(WireErrorKind::InvalidBoolEncoding, std::string());
  error.byte_ = byte;
  return error;
}

WireError WireError::invalid_tag(std::uint8_t byte) {
  WireError error(WireErrorKind::InvalidTagEncoding, std::string());
  error.byte_ = byte;
  return error;
}

// Index 7 with a count of 3 reads "invalid value: integer `7`, expected variant index 0 <= i < 3".
WireError WireError::invalid_variant_index(std::uint64_t index, std::uint64_t count) {
  return custom(fmt::format("invalid value: integer `{}`, expected variant index 0 <= i < {}", index, count));
}

WireError WireError::invalid_length(std::uint64_t length, std::string_view expected) {
  return custom(fmt::format("invalid length {}, expected {}", length, expected));
}

WireError WireError::missing_field(std::string_view field) {
  return custom(fmt::format("missing {}", field));
}

// A count of 12 against a limit of 10 gives "invalid length 12, expected a list of at most 10
// elements".
WireError WireError::too_many_elements(std::uint64_t count, std::uint64_t limit) {
  return invalid_length(count, fmt::format("a list of at most {} elements", limit));
}

// The number reported is the limit itself, not the amount that was asked for.
WireError WireError::over_budget(std::size_t budget) {
  return custom(fmt::format("decoded message exceeds its memory budget of {} bytes", budget));
}

WireError WireError::custom(std::string text) {
  return WireError(WireErrorKind::Custom, std::move(text));
}

std::string WireError::text() const {
  switch (kind_) {
    case WireErrorKind::Io: return fmt::format("io error: {}", detail_);
    case WireErrorKind::InvalidUtf8Encoding:
      // validate_utf8 leaves error_len empty when the input ends inside a sequence. Bytes 61 E2 82
      // end that way and give "incomplete" from index 1, while 61 E2 28 has a wrong second byte
      // and gives a sequence of 1 bytes from index 1.
      if (utf8_.error_len.has_value()) {
        return fmt::format("string is not valid utf8: invalid utf-8 sequence of {} bytes from index {}",
                           *utf8_.error_len, utf8_.valid_up_to);
      }
      return fmt::format("string is not valid utf8: incomplete utf-8 byte sequence from index {}",
                         utf8_.valid_up_to);
    case WireErrorKind::InvalidBoolEncoding:
      return fmt::format("invalid u8 while decoding bool, expected 0 or 1, found {}", byte_);
    case WireErrorKind::InvalidTagEncoding: return fmt::format("tag for enum is not valid, found {}", byte_);
    case WireErrorKind::Custom: return detail_;
  }
  // Reached only when kind_ holds none of the values listed above.
  return detail_;
}

std::string_view kind_name(WireErrorKind kind) {
  switch (kind) {
    case WireErrorKind::Io: return "Io";
    case WireErrorKind::InvalidUtf8Encoding: return "InvalidUtf8Encoding";
    case WireErrorKind::InvalidBoolEncoding: return "InvalidBoolEncoding";
    case WireErrorKind::InvalidTagEncoding: return "InvalidTagEncoding";
    case WireErrorKind::Custom: return "Custom";
  }
  return "Custom";
}

}  // namespace ferrow::wire
