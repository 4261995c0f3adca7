/*
 * Turns a payload into plain bytes according to its compression value, or into a PayloadError for
 * a failed LZ4 decode or an unknown value. PayloadDecoder::decode returns a non-owning span,
 * whereas decode_payload returns a vector the caller owns.
 */
#include "ferrow/session/payload.hpp"

#include <fmt/format.h>

namespace ferrow::session {

std::string PayloadError::text() const {
  // The value is padded to two hex digits, so 5 reads as 0x05.
  if (kind_ == Kind::UnknownFlags) return fmt::format("unknown flags: 0x{:02x}", flags_);
  return fmt::format("LZ4 decompression failed: {}", detail_);
}

Result<std::span<const std::uint8_t>, PayloadError> PayloadDecoder::decode(std::uint8_t compression,
                                                                          std::span<const std::uint8_t> rest,
                                                                          std::size_t max_output) {
  switch (compression) {
    // No copy is made: the result views the caller's own bytes and is valid only as long as they
    // are.
    case kCompressionNone: return rest;
    case kCompressionLz4: {
      Result<std::span<const std::uint8_t>, std::string> decoded = decode_lz4(rest, max_output);
      // The decoder's message moves into the error and reappears after the prefix in text().
      if (!decoded.ok()) return fail(PayloadError::decompression(std::move(decoded).error()));
      return decoded.value();
    }
    default: return fail(PayloadError::unknown_flags(compression));
  }
}

// LZ4 content goes straight into the buffer returned, never through a
// decoder's buffer that would then be copied.
Result<std::vector<std::uint8_t>, PayloadError> decode_payload(std::uint8_t compression,
                                                               std::span<const std::uint8_t> rest,
                                                               std::size_t max_output) {
  switch (compression) {
    // Copies the bytes, so the result outlives the input buffer.
    case kCompressionNone: return std::vector<std::uint8_t>(rest.begin(), rest.end());
    case kCompressionLz4: {
      Result<std::vector<std::uint8_t>, std::string> decoded = decode_lz4_frames(rest, max_output);
      if (!decoded.ok()) return fail(PayloadError::decompression(std::move(decoded).error()));
      // Moving the result hands over the vector's storage instead of copying the decoded bytes.
      return std::move(decoded).value();
    }
    default: return fail(PayloadError::unknown_flags(compression));
  }
}

}  // namespace ferrow::session
