#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/compiled_variant_impl.hpp"
#include "ferrow/shared/proto/menu_state.hpp"

// The menu states it holds have their members compiled with the menu state.
FERROW_COMPILED_VARIANT_EXTERN(ferrow::proto::MenuState)

// Copying a client event, on its own, with the notices and menu events it holds.
FERROW_COMPILED_VARIANT_COPY(ferrow::session::ClientEventVariant)
FERROW_COMPILED_VARIANT_COPY(ferrow::session::InfoEvent)
FERROW_COMPILED_VARIANT_COPY(ferrow::session::MenuEvent)
