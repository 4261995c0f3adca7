#pragma once

#include "ferrow/shared/proto/client_message.hpp"

#include "json_forms.hpp"

// The payloads of the client message's alternatives are read in two sources
// of their own (client_message_json_payloads0.cpp and 1.cpp, half of the
// alternatives each); read with the message, they made the library's slowest
// compile step. Declared here, before any of those sources defines them, as a
// batch of sources needs.
static_assert(ferrow::proto::kClientMessageCount == 76, "the sources name the alternatives by index");
FERROW_WIRE_JSON_EXTERN_PAYLOADS(ferrow::proto::ClientMessage, 0, 76)
