#pragma once

// Colours and helpers shared by the world overlays, the projectiles, the map and the minimap.

#include <cstdint>

#include "ferrow/gfx/types.hpp"

namespace ferrow::render {

// Every ring (pings, telegraphs, unit rings) is drawn with this many segments.
inline constexpr std::uint32_t kRingSegments = 30;

inline constexpr gfx::Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr gfx::Color kMagenta{1.0f, 0.0f, 1.0f, 1.0f};

// c with its alpha replaced by a.
inline gfx::Color with_alpha(gfx::Color c, float a) {
  c.a = a;
  return c;
}

}  // namespace ferrow::render
