#include "ferrow/shared/proto/client_message.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

// Copying a client message, on its own.
FERROW_COMPILED_VARIANT_COPY(ferrow::proto::ClientMessage)
