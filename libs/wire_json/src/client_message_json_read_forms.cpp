/*
 * Instantiates the client message's JSON reading, its payload readings declared extern beforehand.
 */
#include "client_message_json_payloads.hpp"

FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::ClientMessage)
