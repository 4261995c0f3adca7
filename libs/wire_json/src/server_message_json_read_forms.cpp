/*
 * Instantiates the JSON reading of the server message variant itself.
 */
#include "ferrow/shared/proto/server_message.hpp"

#include "json_forms.hpp"

FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::ServerMessage)
