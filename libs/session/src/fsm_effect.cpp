#include "ferrow/session/instance_fsm.hpp"
#include "ferrow/shared/compiled_variant_impl.hpp"

// The message a SendMessage effect holds is moved and destroyed by its own
// library's members.
FERROW_COMPILED_VARIANT_EXTERN(ferrow::proto::ClientMessage)

FERROW_COMPILED_VARIANT_MOVE_AND_DESTROY(ferrow::session::FsmEffect)
FERROW_COMPILED_VARIANT_ALTERNATIVES(ferrow::session::FsmEffect, 11)
