#include "ferrow/session/client_event.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

// Copying a client event, on its own.
FERROW_COMPILED_VARIANT_COPY(ferrow::session::ClientEventVariant)
