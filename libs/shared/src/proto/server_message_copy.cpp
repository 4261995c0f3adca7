#include "ferrow/shared/proto/server_message.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

// Copying a server message, on its own.
FERROW_COMPILED_VARIANT_COPY(ferrow::proto::ServerMessage)
