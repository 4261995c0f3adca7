#include "ferrow/shared/compiled_variant_impl.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/shared/proto/server_message.hpp"

// The menu states it holds have their members compiled with the menu state.
FERROW_COMPILED_VARIANT_EXTERN(ferrow::proto::MenuState)

// Comparing and printing a server message, on its own.
FERROW_COMPILED_VARIANT_COMPARE_AND_PRINT(ferrow::proto::ServerMessage)
