#include "world_update_codec_lists.hpp"

FERROW_WORLD_UPDATE_CODEC_LIST(, ferrow::proto::PlayerDeltaList)
FERROW_WORLD_UPDATE_CODEC_LIST(, ferrow::proto::EnemyDeltaList)
FERROW_WORLD_UPDATE_CODEC_LIST(, ferrow::proto::TurretDeltaList)
FERROW_WORLD_UPDATE_CODEC_LIST(, ferrow::proto::ProjectileDeltaList)
