/*
 * Generates the codecs of the other three extern-declared delta lists.
 */
#include "world_update_codec_lists.hpp"

FERROW_WIRE_CODEC_FORMS(ferrow::proto::ThrowableDeltaList)
FERROW_WIRE_CODEC_FORMS(ferrow::proto::CorpseDeltaList)
FERROW_WIRE_CODEC_FORMS(ferrow::proto::ParticleEmitterDeltaList)
