/*
 * Builds and reads length-prefixed frames, with the body size in front, highest byte first. A size
 * of 300 is written as 0, 0, 1, 44.
 */
#include "ferrow/session/game_link.hpp"

#include <algorithm>
#include <cstddef>

namespace ferrow::session {

std::array<std::uint8_t, kFrameHeaderSize> frame_header(std::uint32_t body_size) {
  return {static_cast<std::uint8_t>(body_size >> 24), static_cast<std::uint8_t>(body_size >> 16),
          static_cast<std::uint8_t>(body_size >> 8), static_cast<std::uint8_t>(body_size)};
}

std::uint32_t frame_length(std::span<const std::uint8_t, kFrameHeaderSize> header) {
  // Each byte is widened before shifting; as a plain int, a first byte of 128 or more would reach
  // the sign bit.
  return (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) |
         (std::uint32_t{header[2]} << 8) | std::uint32_t{header[3]};
}

// The length counts the body alone, so an empty body gives just a header of zeros.
std::vector<std::uint8_t> encode_frame(std::span<const std::uint8_t> body) {
  const auto header = frame_header(static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> frame(header.size() + body.size());
  std::copy(header.begin(), header.end(), frame.begin());
  std::copy(body.begin(), body.end(), frame.begin() + static_cast<std::ptrdiff_t>(header.size()));
  return frame;
}

}  // namespace ferrow::session
