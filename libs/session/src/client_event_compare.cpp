#include "ferrow/session/client_event.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

// Comparing and printing a client event, on its own, with the notices and
// menu events it holds.
FERROW_COMPILED_VARIANT_COMPARE_AND_PRINT(ferrow::session::ClientEventVariant)
FERROW_COMPILED_VARIANT_COMPARE_AND_PRINT(ferrow::session::InfoEvent)
FERROW_COMPILED_VARIANT_COMPARE_AND_PRINT(ferrow::session::MenuEvent)
