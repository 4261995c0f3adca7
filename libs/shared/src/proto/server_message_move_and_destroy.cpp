#include "ferrow/shared/compiled_variant_impl.hpp"
#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/shared/proto/server_message.hpp"

// The menu states it holds have their members compiled with the menu state.
FERROW_COMPILED_VARIANT_EXTERN(ferrow::proto::MenuState)

// Moving and destroying a server message, on its own (copying and comparing
// are in server_message_copy.cpp and server_message_compare.cpp, making one
// from an alternative in server_message_alternatives.cpp; the
// message's other code is in server_message.cpp).
FERROW_COMPILED_VARIANT_MOVE_AND_DESTROY(ferrow::proto::ServerMessage)
