/*
 * Instantiates the JSON reading of the player, enemy, turret and projectile delta lists.
 */
#include "world_update_json_lists.hpp"

FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::PlayerDeltaList)
FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::EnemyDeltaList)
FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::TurretDeltaList)
FERROW_WIRE_JSON_READ_FORMS(ferrow::proto::ProjectileDeltaList)
