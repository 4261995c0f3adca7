/*
 * Frames message bodies for the game link: a four-byte big-endian body length, then the body. The
 * length excludes the header, so a 300-byte body gets the header 0, 0, 1, 44.
 */
#include "ferrow/client_lib/game_link.hpp"

namespace ferrow::client {

std::array<std::uint8_t, kFrameHeaderSize> frame_header(std::uint32_t body_size) {
  return {static_cast<std::uint8_t>(body_size >> 24), static_cast<std::uint8_t>(body_size >> 16),
          static_cast<std::uint8_t>(body_size >> 8), static_cast<std::uint8_t>(body_size)};
}

std::uint32_t frame_length(std::span<const std::uint8_t, kFrameHeaderSize> header) {
  // Each byte is widened to unsigned first; as a promoted int, a top byte of 128 or more would
  // shift into the sign bit.
  return (std::uint32_t{header[0]} << 24) | (std::uint32_t{header[1]} << 16) |
         (std::uint32_t{header[2]} << 8) | std::uint32_t{header[3]};
}

std::vector<std::uint8_t> encode_frame(std::span<const std::uint8_t> body) {
  const auto header = frame_header(static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> frame;
  frame.reserve(header.size() + body.size());
  frame.insert(frame.end(), header.begin(), header.end());
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

}  // namespace ferrow::client
