/*
 * Instantiates to_json for the server message, apart from its reading.
 */
#include "ferrow/shared/proto/server_message.hpp"

#include "json_forms.hpp"

FERROW_WIRE_JSON_WRITE_FORMS(ferrow::proto::ServerMessage)
