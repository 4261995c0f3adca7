#include "ferrow/shared/proto/client_message.hpp"

#include "ferrow/shared/compiled_variant_impl.hpp"

// Moving and destroying a client message, on its own (copying and comparing
// are in client_message_copy.cpp and client_message_compare.cpp, making one
// from an alternative in client_message_alternatives.cpp; the
// message's other code is in client_message.cpp).
FERROW_COMPILED_VARIANT_MOVE_AND_DESTROY(ferrow::proto::ClientMessage)
