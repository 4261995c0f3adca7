/*
 * Checks that a camera's divisor is usable and maps screen points back to the world.
 */
#include "ferrow/renderer/world/world_camera.hpp"

#include <cmath>

namespace ferrow::render {

bool WorldCamera::valid() const {
  const float d = divisor();
  return std::isfinite(d) && d > 0.0f;
}

// Offsets from the viewport's centre become world units before the origin is added.
gfx::Point WorldCamera::unproject(gfx::Point screen) const {
  const gfx::Point o = origin();
  const float d = divisor();
  return {(screen.x - kHalf * viewport_w) * d / scale_x + o.x, (screen.y - kHalf * viewport_h) * d / scale_y + o.y};
}

}  // namespace ferrow::render
