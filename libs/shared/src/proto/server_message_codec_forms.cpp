#include "forms_split.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/shared/wire/codec.hpp"

FERROW_WIRE_CODEC_FORMS(ferrow::proto::ServerMessage)
