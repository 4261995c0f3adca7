#include "world_update_codec_lists.hpp"

FERROW_WORLD_UPDATE_CODEC_LIST(, ferrow::proto::ThrowableDeltaList)
FERROW_WORLD_UPDATE_CODEC_LIST(, ferrow::proto::CorpseDeltaList)
FERROW_WORLD_UPDATE_CODEC_LIST(, ferrow::proto::ParticleEmitterDeltaList)
