/*
 * Turns the bytes of a received frame or session reply into a server message, in two steps:
 * decompress, then decode. The first byte goes to the PayloadDecoder apart from the rest, which is
 * the payload. On an empty input or a failed step the result is nullopt and a warning is logged,
 * so a caller can skip that message and go on. Frames are also timed, to report slow ones.
 */
#include "ferrow/session/inbound_message.hpp"

#include <fmt/format.h>

#include "ferrow/shared/log.hpp"

namespace ferrow::session {
namespace {

constexpr std::string_view kTarget = "client::transport";
// Decompression or decoding slower than this many whole milliseconds is reported.
constexpr std::int64_t kSlowStepMillis = 1;

std::int64_t whole_millis(std::chrono::steady_clock::time_point from,
                          std::chrono::steady_clock::time_point to) {
  // Guards against readings that are equal or out of order, which count as no time.
  if (to <= from) return 0;
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

}  // namespace

// Builds a decoder for this one call. A caller with many frames can pass its own to the other
// overload and reuse it.
std::optional<proto::ServerMessage> decode_inbound_frame(std::span<const std::uint8_t> body,
                                                         const MonotonicNow& now) {
  PayloadDecoder payloads;
  return decode_inbound_frame(body, now, payloads);
}

std::optional<proto::ServerMessage> decode_inbound_frame(std::span<const std::uint8_t> body,
                                                         const MonotonicNow& now, PayloadDecoder& payloads) {
  if (body.empty()) {
    FERROW_LOG_REPEATS(Warn, kTarget, "QuicTransport: Empty message payload");
    return std::nullopt;
  }
  // The clock is read before, between and after the two steps, so each is timed alone and a
  // warning shows which one was slow.
  const auto started = now();
  auto plain = payloads.decode(body.front(), body.subspan(1));
  if (!plain.ok()) {
    FERROW_LOG_REPEATS(
        Warn, kTarget,
        fmt::format("QuicTransport: Decompression failed, skipping message: {}", plain.error().text()));
    return std::nullopt;
  }
  const auto decompressed = now();
  auto message = proto::decode_server_message(plain.value());
  if (!message.ok()) {
    FERROW_LOG_REPEATS(Warn, kTarget,
                       fmt::format("QuicTransport: Failed to deserialize: {}", message.error().text()));
    return std::nullopt;
  }
  const auto decoded = now();
  const std::int64_t decompress_ms = whole_millis(started, decompressed);
  const std::int64_t deserialize_ms = whole_millis(decompressed, decoded);
  // Millis are cut to whole numbers before the test, so 1.9 ms counts as 1 and passes quietly; a
  // step is reported from 2 ms on.
  if (decompress_ms > kSlowStepMillis || deserialize_ms > kSlowStepMillis) {
    FERROW_LOG_REPEATS(
        Warn, kTarget,
        fmt::format("QuicTransport: Slow message processing: decompress={}ms deserialize={}ms wire_bytes={} "
                    "raw_bytes={}",
                    decompress_ms, deserialize_ms, body.size(), plain.value().size()));
  }
  return std::move(message).value();
}

std::optional<proto::ServerMessage> decode_session_reply(std::span<const std::uint8_t> reply) {
  PayloadDecoder payloads;
  return decode_session_reply(reply, payloads);
}

// Follows the same steps as a frame but takes no clock and reports no slow steps. Its log texts
// name the session response, so the two sources can be told apart.
std::optional<proto::ServerMessage> decode_session_reply(std::span<const std::uint8_t> reply,
                                                         PayloadDecoder& payloads) {
  if (reply.empty()) {
    FERROW_LOG_REPEATS(Warn, kTarget, "QuicTransport: Empty session command response");
    return std::nullopt;
  }
  auto plain = payloads.decode(reply.front(), reply.subspan(1));
  if (!plain.ok()) {
    FERROW_LOG_REPEATS(
        Warn, kTarget,
        fmt::format("QuicTransport: Session response decompression failed: {}", plain.error().text()));
    return std::nullopt;
  }
  auto message = proto::decode_server_message(plain.value());
  if (!message.ok()) {
    FERROW_LOG_REPEATS(
        Warn, kTarget,
        fmt::format("QuicTransport: Failed to deserialize session response: {}", message.error().text()));
    return std::nullopt;
  }
  return std::move(message).value();
}

}  // namespace ferrow::session
