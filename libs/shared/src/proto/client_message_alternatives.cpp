#include "ferrow/shared/compiled_variant_impl.hpp"
#include "ferrow/shared/proto/client_message.hpp"

// Making a client message from one of its alternatives, on its own: a constructor
// per alternative.
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::proto::ClientMessage, 76)
