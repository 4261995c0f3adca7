#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The game link's byte layout: what travels on its QUIC streams and the
// limits the client holds the server to.
namespace ferrow::session {

// A frame on the control stream and the server's message stream: a 4-byte
// big-endian body length, then the body.
inline constexpr std::size_t kFrameHeaderSize = 4;
// The longest inbound frame body; a longer announced length ends the link.
inline constexpr std::uint32_t kMaxInboundFrameBytes = 2'097'152;
// The longest reply read from the authentication stream.
inline constexpr std::size_t kMaxAuthReplyBytes = 65'536;
// The longest reply read from a session command's stream.
inline constexpr std::size_t kMaxSessionReplyBytes = 10'485'760;

[[nodiscard]] std::array<std::uint8_t, kFrameHeaderSize> frame_header(std::uint32_t body_size);
[[nodiscard]] std::uint32_t frame_length(std::span<const std::uint8_t, kFrameHeaderSize> header);
// The frame of one outbound body (an encoded client message).
[[nodiscard]] std::vector<std::uint8_t> encode_frame(std::span<const std::uint8_t> body);

}  // namespace ferrow::session
