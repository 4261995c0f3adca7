/*
 * Instantiates the JSON reading of the menu state variant itself.
 */
#include "ferrow/shared/proto/menu_state.hpp"

#include "json_forms.hpp"

FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::MenuState)
