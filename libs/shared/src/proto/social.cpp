/*
 * Compiles the two social message variants, one per direction, and wraps the generic wire
 * functions for them. Both directions have encoding and decoding, so either end of a connection
 * can use them, and both can be printed as debug text.
 */
#include "ferrow/shared/proto/social.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

// The number given to each alternatives macro goes with the number of alternatives in that
// variant, so adding a message type means changing it too.
FERROW_COMPILED_VARIANT_MEMBERS(ferrow::proto::SocialServerMessage)
FERROW_COMPILED_VARIANT_MEMBERS(ferrow::proto::SocialClientMessage)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::proto::SocialServerMessage, 27)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::proto::SocialClientMessage, 22)

namespace ferrow::proto {

Result<SocialServerMessage, wire::WireError> decode_social_message(std::span<const std::uint8_t> frame) {
  return wire::decode<SocialServerMessage>(frame);
}

std::vector<std::uint8_t> encode_social_message(const SocialClientMessage& message) {
  return wire::encode(message);
}

std::size_t social_message_size(const SocialClientMessage& message) {
  return wire::encoded_size(message);
}

std::vector<std::uint8_t> encode_social_server_message(const SocialServerMessage& message) {
  return wire::encode(message);
}

Result<SocialClientMessage, wire::WireError> decode_social_client_message(
    std::span<const std::uint8_t> frame) {
  return wire::decode<SocialClientMessage>(frame);
}

std::string debug_text(const SocialServerMessage& message) {
  return wire::debug_text(message);
}

std::string debug_text(const SocialClientMessage& message) {
  return wire::debug_text(message);
}

}  // namespace ferrow::proto
