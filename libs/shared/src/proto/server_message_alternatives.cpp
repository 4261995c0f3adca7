#include "ferrow/shared/compiled_variant_impl.hpp"
#include "ferrow/shared/proto/menu_state.hpp"

// The menu states it holds have their members compiled with the menu state.
FERROW_COMPILED_VARIANT_EXTERN(ferrow::proto::MenuState)
#include "ferrow/shared/proto/server_message.hpp"

// Making a server message from one of its alternatives, on its own: a constructor
// per alternative.
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::proto::ServerMessage, 46)
