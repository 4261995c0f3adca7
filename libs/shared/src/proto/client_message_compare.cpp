#include "ferrow/shared/proto/client_message.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

// Comparing and printing a client message, on its own.
FERROW_COMPILED_VARIANT_COMPARE_AND_PRINT(ferrow::proto::ClientMessage)
