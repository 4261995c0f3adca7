#include "ferrow/session/client_event.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

// Comparing and printing a client event, on its own.
FERROW_COMPILED_VARIANT_COMPARE_AND_PRINT(ferrow::session::ClientEventVariant)
