#pragma once

#include "ferrow/shared/proto/menu_state.hpp"

#include "json_forms.hpp"

// The payloads of the menu state's alternatives are read in four sources of
// their own (menu_state_json_payloads0.cpp to 3.cpp); read with the state,
// they made one of the largest compile steps of the library. Declared here,
// before any of those sources defines them, as a batch of sources needs.
static_assert(ferrow::proto::kMenuStateCount == 14, "the sources name the alternatives by index");
FERROW_WIRE_JSON_EXTERN_PAYLOADS(ferrow::proto::MenuState, 0, 14)
