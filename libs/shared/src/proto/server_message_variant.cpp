#include "ferrow/shared/proto/server_message.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

// Copying, moving, destroying and comparing a server message, on its own: the
// message's other code is in server_message.cpp.
FERROW_COMPILED_VARIANT_MEMBERS(ferrow::proto::ServerMessage)
