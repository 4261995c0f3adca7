/*
 * Generates the codecs of the two update types, apart from their lists.
 */
#include "ferrow/shared/proto/world_update.hpp"

#include "world_update_codec_lists.hpp"

FERROW_WIRE_CODEC_FORMS(ferrow::proto::DeltaWorldSnapshot)
FERROW_WIRE_CODEC_FORMS(ferrow::proto::WorldUpdate)
