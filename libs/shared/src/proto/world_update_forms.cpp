/*
 * Generates the wire forms of DeltaWorldSnapshot and WorldUpdate in a single source.
 */
#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"

FERROW_WIRE_FORMS(, ferrow::proto::DeltaWorldSnapshot)
FERROW_WIRE_FORMS(, ferrow::proto::WorldUpdate)
