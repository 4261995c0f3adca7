#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "ferrow/shared/wire/error.hpp"

namespace ferrow::wire {

// The decode cursor over one message body: the next unread byte and the count
// of bytes left. Every read takes bytes from the front.
//
// The first failure sticks: it is kept, the cursor stops moving, and every
// later read returns zero without touching the input, so record decoders read
// their fields straight through and the caller asks `ok()` / `error()` once at
// the end. A failed decode never returns what it read.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> body) : data_(body.data()), size_(body.size()) {}

  [[nodiscard]] bool ok() const { return !error_.has_value(); }
  [[nodiscard]] const std::optional<WireError>& error() const { return error_; }
  [[nodiscard]] std::size_t position() const { return position_; }
  [[nodiscard]] std::size_t remaining() const { return size_ - position_; }

  // Records a failure unless one is recorded already.
  void fail(WireError error) {
    if (!error_) error_.emplace(std::move(error));
  }

  [[nodiscard]] std::uint8_t read_u8() { return read_le<std::uint8_t>(); }
  [[nodiscard]] std::uint16_t read_u16() { return read_le<std::uint16_t>(); }
  [[nodiscard]] std::uint32_t read_u32() { return read_le<std::uint32_t>(); }
  [[nodiscard]] std::uint64_t read_u64() { return read_le<std::uint64_t>(); }
  [[nodiscard]] std::int8_t read_i8() { return static_cast<std::int8_t>(read_u8()); }
  [[nodiscard]] std::int16_t read_i16() { return static_cast<std::int16_t>(read_u16()); }
  [[nodiscard]] std::int32_t read_i32() { return static_cast<std::int32_t>(read_u32()); }
  [[nodiscard]] std::int64_t read_i64() { return static_cast<std::int64_t>(read_u64()); }
  [[nodiscard]] float read_f32() { return std::bit_cast<float>(read_u32()); }
  [[nodiscard]] double read_f64() { return std::bit_cast<double>(read_u64()); }

  // One byte, 0 or 1; anything else fails with InvalidBoolEncoding.
  [[nodiscard]] bool read_bool();
  // An optional value's tag byte: true when the value follows. Anything other
  // than 0 or 1 fails with InvalidTagEncoding.
  [[nodiscard]] bool read_option_tag();
  // A u32 variant index; one at or above `count` fails with the out-of-range
  // text. Returns `count` after any failure, so it never selects a variant.
  [[nodiscard]] std::uint32_t read_variant_index(std::uint32_t count);
  // A u64 length or element count.
  [[nodiscard]] std::uint64_t read_count() { return read_u64(); }
  // A u64 byte length, then that many bytes of UTF-8.
  void read_string(std::string& out);

 private:
  template <class U>
  U read_le() {
    U value{};
    if (!ok()) return value;
    if (remaining() < sizeof(U)) {
      fail(WireError::end_of_input());
      return value;
    }
    std::memcpy(&value, data_ + position_, sizeof(U));
    position_ += sizeof(U);
    if constexpr (std::endian::native == std::endian::big && sizeof(U) > 1) value = byte_swap(value);
    return value;
  }

  template <class U>
  static U byte_swap(U value) {
    if constexpr (sizeof(U) == 2) return static_cast<U>(__builtin_bswap16(value));
    if constexpr (sizeof(U) == 4) return static_cast<U>(__builtin_bswap32(value));
    if constexpr (sizeof(U) == 8) return static_cast<U>(__builtin_bswap64(value));
    return value;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  std::optional<WireError> error_;
};

// Checks bytes as UTF-8 by the strict rules (no surrogates, no overlong forms,
// nothing above U+10FFFF): none when valid, else where and how it failed.
[[nodiscard]] std::optional<Utf8Failure> validate_utf8(std::span<const std::uint8_t> bytes);

}  // namespace ferrow::wire
