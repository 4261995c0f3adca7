#pragma once

#include <cstddef>
#include <variant>

#include <boost/preprocessor/repetition/repeat_from_to.hpp>

#include "ferrow/shared/proto/server_message.hpp"

#include "forms_split.hpp"

// The codec of the server message's alternatives (size, write, read) is made
// in three sources of their own (server_message_codec_payloads0.cpp to 2.cpp,
// fifteen or sixteen alternatives each); made with the message, it was one of
// the largest compile steps of the library. The message's own codec reaches an
// alternative's through a table or a visit either way, so a message costs one
// call more. Declared here, before any of those sources defines them, as a
// batch of sources needs.
namespace ferrow::proto {
// Alternative `I`, named without a comma for the macros.
template <std::size_t I>
using ServerMessageAlternative = std::variant_alternative_t<I, ServerMessage>;
}  // namespace ferrow::proto

#define FERROW_SERVER_MESSAGE_CODEC_PAYLOAD(z, index, extern_or_nothing) \
  FERROW_WIRE_CODEC_FORMS_AS(extern_or_nothing, ferrow::proto::ServerMessageAlternative<index>)
#define FERROW_SERVER_MESSAGE_CODEC_PAYLOADS(first, last) \
  BOOST_PP_REPEAT_FROM_TO(first, last, FERROW_SERVER_MESSAGE_CODEC_PAYLOAD, )

static_assert(ferrow::proto::kServerMessageCount == 46, "the sources name the alternatives by index");
BOOST_PP_REPEAT_FROM_TO(0, 46, FERROW_SERVER_MESSAGE_CODEC_PAYLOAD, extern)
