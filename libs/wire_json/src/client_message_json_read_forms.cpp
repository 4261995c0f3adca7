#include "ferrow/shared/proto/client_message.hpp"

#include "json_forms.hpp"

FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::ClientMessage)
