/*
 * Instantiates the JSON payload reading of client message alternatives 38 to 75.
 */
#include "client_message_json_payloads.hpp"

FERROW_WIRE_JSON_READ_PAYLOADS(ferrow::proto::ClientMessage, 38, 76)
