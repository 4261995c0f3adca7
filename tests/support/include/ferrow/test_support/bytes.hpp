/*
 * Builds expected wire bytes for tests and converts between bytes and hex text. Each Bytes call
 * appends to one growing vector and returns the builder, so the order of a call chain is the order
 * on the wire. Nothing is aligned or padded, and no tags or counts are added except the length in
 * str.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ferrow::test {

// Builds a little-endian byte image field by field, for wire tests.
class Bytes {
 public:
  Bytes() = default;

  Bytes& u8(std::uint8_t value) {
    data_.push_back(value);
    return *this;
  }
  Bytes& u16(std::uint16_t value) { return le(value, 2); }
  Bytes& u32(std::uint32_t value) { return le(value, 4); }
  Bytes& u64(std::uint64_t value) { return le(value, 8); }
  Bytes& i32(std::int32_t value) { return le(static_cast<std::uint32_t>(value), 4); }
  // Writes the bit pattern, so 1.5f (0x3fc00000) becomes 00 00 c0 3f and the sign of a zero is
  // kept.
  Bytes& f32(float value) { return le(std::bit_cast<std::uint32_t>(value), 4); }
  Bytes& f64(double value) { return le(std::bit_cast<std::uint64_t>(value), 8); }
  // A u64 length, then the bytes.
  Bytes& str(std::string_view text) {
    u64(text.size());
    return raw(text);
  }
  // Adds no length. Zero bytes are kept when the argument carries its size, as std::string(6,
  // '\0') does.
  Bytes& raw(std::string_view bytes) {
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  Bytes& raw(std::span<const std::uint8_t> bytes) {
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  // A reference into the builder: copy it when the builder is a temporary.
  [[nodiscard]] const std::vector<std::uint8_t>& data() const { return data_; }
  // NOLINTNEXTLINE(google-explicit-constructor): a builder reads as its bytes.
  operator std::vector<std::uint8_t>() const { return data_; }
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator std::span<const std::uint8_t>() const { return data_; }

 private:
  // Lowest byte first: 1200 (0x4b0) with width 4 gives b0 04 00 00.
  Bytes& le(std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) data_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return *this;
  }

  std::vector<std::uint8_t> data_;
};

// "0b 00 00 00" style text to bytes (whitespace ignored).
inline std::vector<std::uint8_t> from_hex(std::string_view text) {
  std::vector<std::uint8_t> out;
  // -1 means that no first digit is waiting for its partner.
  int high = -1;
  for (const char c : text) {
    int nibble = -1;
    if (c >= '0' && c <= '9') nibble = c - '0';
    if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
    // Skips any character that is not a hex digit, even inside a pair: "0 b" gives 0b. A lone last
    // digit is dropped.
    if (nibble < 0) continue;
    if (high < 0) {
      high = nibble;
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + nibble));
      high = -1;
    }
  }
  return out;
}

// Bytes as "0b 00 00 00", for failure messages.
inline std::string to_hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const std::uint8_t byte : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0xf];
  }
  return out;
}

}  // namespace ferrow::test
