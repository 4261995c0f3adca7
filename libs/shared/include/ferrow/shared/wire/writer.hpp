#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ferrow::wire {

// The write pass of an encoder: a buffer allocated once at the exact size the
// size pass measured, filled front to back. Writing past that size is a fault
// of the size pass and ends the program instead of growing the buffer.
class Writer {
 public:
  explicit Writer(std::size_t size) : buffer_(size) {}

  void write_u8(std::uint8_t value) { write_le(value); }
  void write_u16(std::uint16_t value) { write_le(value); }
  void write_u32(std::uint32_t value) { write_le(value); }
  void write_u64(std::uint64_t value) { write_le(value); }
  void write_i8(std::int8_t value) { write_le(static_cast<std::uint8_t>(value)); }
  void write_i16(std::int16_t value) { write_le(static_cast<std::uint16_t>(value)); }
  void write_i32(std::int32_t value) { write_le(static_cast<std::uint32_t>(value)); }
  void write_i64(std::int64_t value) { write_le(static_cast<std::uint64_t>(value)); }
  void write_f32(float value) { write_le(std::bit_cast<std::uint32_t>(value)); }
  void write_f64(double value) { write_le(std::bit_cast<std::uint64_t>(value)); }
  void write_bool(bool value) { write_u8(value ? 1 : 0); }
  void write_option_tag(bool present) { write_u8(present ? 1 : 0); }
  void write_variant_index(std::uint32_t index) { write_u32(index); }
  void write_count(std::uint64_t count) { write_u64(count); }
  void write_string(std::string_view text);

  [[nodiscard]] std::size_t position() const { return position_; }
  // The body; ends the program unless the buffer is exactly full.
  [[nodiscard]] std::vector<std::uint8_t> finish() &&;

 private:
  template <class U>
  void write_le(U value) {
    if constexpr (std::endian::native == std::endian::big && sizeof(U) > 1) {
      if constexpr (sizeof(U) == 2) value = static_cast<U>(__builtin_bswap16(value));
      if constexpr (sizeof(U) == 4) value = static_cast<U>(__builtin_bswap32(value));
      if constexpr (sizeof(U) == 8) value = static_cast<U>(__builtin_bswap64(value));
    }
    write_bytes(&value, sizeof(U));
  }
  void write_bytes(const void* bytes, std::size_t count);

  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
};

}  // namespace ferrow::wire
