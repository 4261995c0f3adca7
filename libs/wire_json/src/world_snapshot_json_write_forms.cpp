/*
 * Instantiates the JSON rendering of the world snapshot.
 */
#include "ferrow/shared/proto/world_snapshot.hpp"

#include "json_forms.hpp"

FERROW_WIRE_JSON_WRITE_FORMS(ferrow::proto::WorldSnapshot)
