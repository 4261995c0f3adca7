/*
 * Generates the codecs of four delta lists, which the included header declares extern.
 */
#include "world_update_codec_lists.hpp"

FERROW_WIRE_CODEC_FORMS(ferrow::proto::PlayerDeltaList)
FERROW_WIRE_CODEC_FORMS(ferrow::proto::EnemyDeltaList)
FERROW_WIRE_CODEC_FORMS(ferrow::proto::TurretDeltaList)
FERROW_WIRE_CODEC_FORMS(ferrow::proto::ProjectileDeltaList)
