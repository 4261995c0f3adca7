/*
 * Instantiates the player, enemy, turret and projectile list walks; the empty macro argument
 * leaves out extern.
 */
#include "server_texts_slices.hpp"

namespace ferrow::session::server_texts_detail {

FERROW_SERVER_TEXTS_LIST(, proto::PlayerDeltaList)
FERROW_SERVER_TEXTS_LIST(, proto::EnemyDeltaList)
FERROW_SERVER_TEXTS_LIST(, proto::TurretDeltaList)
FERROW_SERVER_TEXTS_LIST(, proto::ProjectileDeltaList)

}  // namespace ferrow::session::server_texts_detail
