#include "ferrow/shared/proto/server_message.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

// Moving and destroying a server message, on its own (copying and comparing
// are in server_message_copy.cpp and server_message_compare.cpp; the
// message's other code is in server_message.cpp).
FERROW_COMPILED_VARIANT_MOVE_AND_DESTROY(ferrow::proto::ServerMessage)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::proto::ServerMessage, 46)
