#include "ferrow/session/client_event.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

// Copying a client event, on its own, with the notices and menu events it holds.
FERROW_COMPILED_VARIANT_COPY(ferrow::session::ClientEventVariant)
FERROW_COMPILED_VARIANT_COPY(ferrow::session::InfoEvent)
FERROW_COMPILED_VARIANT_COPY(ferrow::session::MenuEvent)
