/*
 * Expands the shared codec-forms macro for the ServerMessage variant itself.
 */
#include "server_message_codec_payloads.hpp"

FERROW_WIRE_CODEC_FORMS(ferrow::proto::ServerMessage)
