/*
 * Defines the codec forms of ServerMessage alternatives 0 to 14.
 */
#include "server_message_codec_payloads.hpp"

FERROW_SERVER_MESSAGE_CODEC_PAYLOADS(0, 15)
