/*
 * Instantiates the client message's diagnostic text, apart from its binary codec.
 */
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

#include "forms_split.hpp"

FERROW_WIRE_TEXT_FORMS(ferrow::proto::ClientMessage)
