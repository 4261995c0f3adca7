/*
 * Instantiates the JSON payload reading of server message alternatives 30 to 35.
 */
#include "server_message_json_payloads.hpp"

FERROW_WIRE_JSON_READ_PAYLOADS(ferrow::proto::ServerMessage, 30, 36)
