#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ferrow/shared/result.hpp"

namespace ferrow::session {

// The first byte of every message body the game server sends.
inline constexpr std::uint8_t kCompressionNone = 0;
inline constexpr std::uint8_t kCompressionLz4 = 1;

// The most bytes one LZ4 payload may expand to. The link reads bodies of at
// most 10 MiB (a session reply; a message frame is at most 2 MiB), so 32 MiB
// leaves room for any sensible compression ratio while a small hostile frame
// cannot make the client allocate gigabytes.
inline constexpr std::size_t kMaxDecodedPayloadBytes = std::size_t{32} * 1024 * 1024;

// The failure of `decode_payload`.
class PayloadError {
 public:
  enum class Kind : std::uint8_t {
    UnknownFlags,   // the compression byte was neither 0 nor 1
    Decompression,  // the LZ4 frames did not decode
  };

  [[nodiscard]] static PayloadError unknown_flags(std::uint8_t flags) {
    return PayloadError(Kind::UnknownFlags, flags, {});
  }
  [[nodiscard]] static PayloadError decompression(std::string detail) {
    return PayloadError(Kind::Decompression, 0, std::move(detail));
  }

  [[nodiscard]] Kind kind() const { return kind_; }
  // UnknownFlags: the compression byte.
  [[nodiscard]] std::uint8_t flags() const { return flags_; }
  // Decompression: the LZ4 decoder's description.
  [[nodiscard]] const std::string& detail() const { return detail_; }
  // "unknown flags: 0x02" or "LZ4 decompression failed: {detail}".
  [[nodiscard]] std::string text() const;

  friend bool operator==(const PayloadError&, const PayloadError&) = default;

 private:
  PayloadError(Kind kind, std::uint8_t flags, std::string detail)
      : kind_(kind), flags_(flags), detail_(std::move(detail)) {}

  Kind kind_;
  std::uint8_t flags_;
  std::string detail_;
};

// Turns bodies into plain message bytes, reusing one LZ4 decompression
// context and one output buffer from body to body, so that a receive loop
// decoding a steady stream allocates nothing once the buffer has grown to its
// largest message. Accepts and refuses the same bodies as `decode_payload`,
// gives the same bytes and refuses for the same reason (a body that outgrows
// the buffer is counted first, and counting checks what decoding checks);
// the bytes it returns stay valid until the next `decode` or until the
// decoder is gone (an uncompressed body is returned as the caller's own
// bytes, uncopied).
class PayloadDecoder {
 public:
  PayloadDecoder();
  ~PayloadDecoder();
  PayloadDecoder(PayloadDecoder&&) noexcept;
  PayloadDecoder& operator=(PayloadDecoder&&) noexcept;
  PayloadDecoder(const PayloadDecoder&) = delete;
  PayloadDecoder& operator=(const PayloadDecoder&) = delete;

  [[nodiscard]] Result<std::span<const std::uint8_t>, PayloadError> decode(
      std::uint8_t compression, std::span<const std::uint8_t> rest,
      std::size_t max_output = kMaxDecodedPayloadBytes);

  // As decode_lz4_frames, into the decoder's buffer.
  [[nodiscard]] Result<std::span<const std::uint8_t>, std::string> decode_lz4(
      std::span<const std::uint8_t> input, std::size_t max_output = kMaxDecodedPayloadBytes);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Turns a body's compression byte and the rest of it into the plain message
// bytes, always a new buffer: 0 copies the rest, 1 decodes it as a stream of
// LZ4 frames (see decode_lz4_frames), anything else is UnknownFlags.
[[nodiscard]] Result<std::vector<std::uint8_t>, PayloadError> decode_payload(
    std::uint8_t compression, std::span<const std::uint8_t> rest,
    std::size_t max_output = kMaxDecodedPayloadBytes);

// Decodes a stream of LZ4 frames until the input is used up and returns the
// concatenated content, or the reason it failed (nothing of the output is
// kept then). Accepted: standard frames (version 01, block maximum 64 KiB to
// 4 MiB, linked or independent blocks, optional block and content checksums,
// optional content size, all checked) and legacy frames. Refused: skippable
// frames, frames that declare a dictionary, any other magic number, input
// that ends inside a frame, and content beyond `max_output` bytes. An empty
// input is an empty stream.
[[nodiscard]] Result<std::vector<std::uint8_t>, std::string> decode_lz4_frames(
    std::span<const std::uint8_t> input, std::size_t max_output = kMaxDecodedPayloadBytes);

}  // namespace ferrow::session
