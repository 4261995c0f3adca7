/*
 * Instantiates the JSON payload reading of menu state alternatives 0 to 4.
 */
#include "menu_state_json_payloads.hpp"

FERROW_WIRE_JSON_READ_PAYLOADS(ferrow::proto::MenuState, 0, 5)
