#pragma once

#include <cstdint>

namespace ferrow::session {

// A cell the player sees, as the game screen marks it.
struct TileMark {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

}  // namespace ferrow::session
