/*
 * Instantiates to_json for the menu state, apart from its reading.
 */
#include "ferrow/shared/proto/menu_state.hpp"

#include "json_forms.hpp"

FERROW_WIRE_JSON_WRITE_FORMS(ferrow::proto::MenuState)
