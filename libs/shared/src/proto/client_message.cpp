/*
 * Gives the client message variant its binary form, its encoded size, its decoding and its name.
 * The first three hand over to the wire codec, and a decoding failure comes back in the Result.
 */
#include "ferrow/shared/proto/client_message.hpp"

#include "ferrow/shared/wire/codec.hpp"

namespace ferrow::proto {

std::vector<std::uint8_t> encode_client_message(const ClientMessage& message) {
  return wire::encode(message);
}

std::size_t client_message_size(const ClientMessage& message) {
  return wire::encoded_size(message);
}

Result<ClientMessage, wire::WireError> decode_client_message(std::span<const std::uint8_t> body) {
  return wire::decode<ClientMessage>(body);
}

std::string_view client_message_name(const ClientMessage& message) {
  // Each alternative must have a static kName, or this visit does not compile.
  return std::visit([](const auto& alt) -> std::string_view { return std::decay_t<decltype(alt)>::kName; },
                    message);
}

}  // namespace ferrow::proto
