/*
 * Instantiates the delta snapshot's and world update's JSON reading, entity lists declared extern.
 */
#include "world_update_json_lists.hpp"

FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::DeltaWorldSnapshot)
FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::WorldUpdate)
