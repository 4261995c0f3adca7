#include "ferrow/session/payload.hpp"

#include <fmt/format.h>

namespace ferrow::session {

std::string PayloadError::text() const {
  if (kind_ == Kind::UnknownFlags) return fmt::format("unknown flags: 0x{:02x}", flags_);
  return fmt::format("LZ4 decompression failed: {}", detail_);
}

Result<std::span<const std::uint8_t>, PayloadError> PayloadDecoder::decode(std::uint8_t compression,
                                                                          std::span<const std::uint8_t> rest,
                                                                          std::size_t max_output) {
  switch (compression) {
    case kCompressionNone: return rest;
    case kCompressionLz4: {
      Result<std::span<const std::uint8_t>, std::string> decoded = decode_lz4(rest, max_output);
      if (!decoded.ok()) return fail(PayloadError::decompression(std::move(decoded).error()));
      return decoded.value();
    }
    default: return fail(PayloadError::unknown_flags(compression));
  }
}

Result<std::vector<std::uint8_t>, PayloadError> decode_payload(std::uint8_t compression,
                                                               std::span<const std::uint8_t> rest,
                                                               std::size_t max_output) {
  PayloadDecoder decoder;
  Result<std::span<const std::uint8_t>, PayloadError> decoded = decoder.decode(compression, rest, max_output);
  if (!decoded.ok()) return fail(std::move(decoded).error());
  return std::vector<std::uint8_t>(decoded.value().begin(), decoded.value().end());
}

}  // namespace ferrow::session
