#pragma once

#include <cstdint>
#include <unordered_map>

#include "ferrow/shared/tile_coord.hpp"

namespace ferrow::session {

// Damage level per cell.
using TileDamageMap = std::unordered_map<TileCoord, std::uint8_t, TileCoordHash>;

}  // namespace ferrow::session
