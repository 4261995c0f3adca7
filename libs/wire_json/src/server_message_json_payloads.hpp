#pragma once

#include "ferrow/shared/proto/server_message.hpp"

#include "json_forms.hpp"

// The payloads of the server message's alternatives are read in seven sources
// of their own (server_message_json_payloads0.cpp to 6.cpp, three to ten
// alternatives each); read with the message, they made the largest compile
// step of the library. Declared here, before any of those sources defines
// them, as a batch of sources needs.
static_assert(ferrow::proto::kServerMessageCount == 46, "the sources name the alternatives by index");
FERROW_WIRE_JSON_EXTERN_PAYLOADS(ferrow::proto::ServerMessage, 0, 46)
