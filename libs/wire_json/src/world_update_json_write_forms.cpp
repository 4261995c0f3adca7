/*
 * Instantiates the JSON rendering of the delta snapshot and world update.
 */
#include "ferrow/shared/proto/world_update.hpp"

#include "json_forms.hpp"

FERROW_WIRE_JSON_WRITE_FORMS(ferrow::proto::DeltaWorldSnapshot)
FERROW_WIRE_JSON_WRITE_FORMS(ferrow::proto::WorldUpdate)
