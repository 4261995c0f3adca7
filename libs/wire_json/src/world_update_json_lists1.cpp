/*
 * Instantiates the JSON reading of the throwable, corpse and particle emitter delta lists.
 */
#include "world_update_json_lists.hpp"

FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::ThrowableDeltaList)
FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::CorpseDeltaList)
FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::ParticleEmitterDeltaList)
