#include "ferrow/renderer/world/world_camera.hpp"

#include <cmath>

namespace ferrow::render {

namespace {
constexpr float kHalf = 0.5f;
}

gfx::Point WorldCamera::origin() const {
  return {focus_x + lead_x + aim_x + kick_x + shake_x, focus_y + lead_y + aim_y + kick_y + shake_y};
}

bool WorldCamera::valid() const {
  const float d = divisor();
  return std::isfinite(d) && d > 0.0f;
}

gfx::Point WorldCamera::project(gfx::Point world) const {
  const gfx::Point o = origin();
  const float d = divisor();
  return {kHalf * viewport_w + (world.x - o.x) * scale_x / d, kHalf * viewport_h + (world.y - o.y) * scale_y / d};
}

gfx::Point WorldCamera::unproject(gfx::Point screen) const {
  const gfx::Point o = origin();
  const float d = divisor();
  return {(screen.x - kHalf * viewport_w) * d / scale_x + o.x, (screen.y - kHalf * viewport_h) * d / scale_y + o.y};
}

bool WorldCamera::on_screen(gfx::Point screen) const {
  // Written so that a NaN on either side fails every comparison.
  return screen.x >= 0.0f && screen.x < viewport_w && screen.y >= 0.0f && screen.y < viewport_h;
}

}  // namespace ferrow::render
