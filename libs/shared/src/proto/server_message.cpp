/*
 * Wraps the generic wire functions for ServerMessage, so callers can decode, encode, name and
 * print a message through plain functions. Decoding starts either from a span of bytes or from a
 * reader the caller already holds.
 */
#include "ferrow/shared/proto/server_message.hpp"

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

namespace ferrow::proto {

Result<ServerMessage, wire::WireError> decode_server_message(std::span<const std::uint8_t> body) {
  return wire::decode<ServerMessage>(body);
}

Result<ServerMessage, wire::WireError> read_server_message(wire::Reader& reader) {
  return wire::read<ServerMessage>(reader);
}

std::vector<std::uint8_t> encode_server_message(const ServerMessage& message) {
  return wire::encode(message);
}

std::string_view server_message_name(const ServerMessage& message) {
  // The visit picks the name belonging to the alternative held.
  return std::visit([](const auto& alternative) -> std::string_view { return alternative.kName; }, message);
}

std::string debug_text(const ServerMessage& message) {
  return wire::debug_text(message);
}

}  // namespace ferrow::proto
