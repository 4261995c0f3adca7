#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "ferrow/session/payload.hpp"
#include "ferrow/shared/proto/server_message.hpp"

// What the game link does with a body it took off a stream: decompress,
// decode, and warn (target session::transport) about what it skips.
namespace ferrow::session {

using MonotonicNow = std::function<std::chrono::steady_clock::time_point()>;

// One frame body of the server's message stream (the 4-byte length already
// read): the message, or nothing when it is skipped with a warning (empty
// body, payload that does not decompress or decode). Decompression or
// decoding that takes more than 1 ms, each counted in whole milliseconds on
// `now`, is warned about; the message is still delivered.
[[nodiscard]] std::optional<proto::ServerMessage> decode_inbound_frame(std::span<const std::uint8_t> body,
                                                                       const MonotonicNow& now);
// The same with the receive loop's own decoder, kept from frame to frame.
[[nodiscard]] std::optional<proto::ServerMessage> decode_inbound_frame(std::span<const std::uint8_t> body,
                                                                       const MonotonicNow& now,
                                                                       PayloadDecoder& payloads);

// The whole reply to a session command: the message, or nothing with a warning.
[[nodiscard]] std::optional<proto::ServerMessage> decode_session_reply(std::span<const std::uint8_t> reply);
[[nodiscard]] std::optional<proto::ServerMessage> decode_session_reply(std::span<const std::uint8_t> reply,
                                                                       PayloadDecoder& payloads);

}  // namespace ferrow::session
