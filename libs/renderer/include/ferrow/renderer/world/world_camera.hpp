#pragma once

#include "ferrow/gfx/types.hpp"

namespace ferrow::render {

// How world coordinates (tiles) become window pixels. The five displacement pairs only
// count through their sum; every draw projects through the same formula, so positions
// come out bit-identical.
struct WorldCamera {
  // The viewport centre is this fraction of its size.
  static constexpr float kHalf = 0.5f;

  float focus_x = 0.0f;  // the world point the camera follows
  float focus_y = 0.0f;
  float lead_x = 0.0f;  // look-ahead toward the pointer
  float lead_y = 0.0f;
  float kick_x = 0.0f;  // kick and tremor
  float kick_y = 0.0f;
  float shake_x = 0.0f;  // sum of the shakes
  float shake_y = 0.0f;
  float aim_x = 0.0f;  // keeps the point under the pointer while the aim zoom changes
  float aim_y = 0.0f;
  float scale_x = 64.0f;  // screen pixels per world unit at zoom 1
  float scale_y = 64.0f;
  float viewport_w = 0.0f;  // drawing area in pixels
  float viewport_h = 0.0f;
  float zoom = 1.0f;  // divisor: larger shows more of the world
  float tile_factor = 1.0f;

  // The world point drawn at the viewport centre: focus, lead, aim, kick and shake
  // summed in that order.
  [[nodiscard]] gfx::Point origin() const {
    return {focus_x + lead_x + aim_x + kick_x + shake_x, focus_y + lead_y + aim_y + kick_y + shake_y};
  }
  // zoom x tile_factor, the divisor of every projected length.
  [[nodiscard]] float divisor() const { return zoom * tile_factor; }
  // A usable camera: the divisor is finite and above zero. Draws skip an invalid one.
  [[nodiscard]] bool valid() const;
  // World point to screen point. Inline: every sprite, particle and bar of a frame
  // projects through it.
  [[nodiscard]] gfx::Point project(gfx::Point world) const {
    const gfx::Point o = origin();
    const float d = divisor();
    return {kHalf * viewport_w + (world.x - o.x) * scale_x / d, kHalf * viewport_h + (world.y - o.y) * scale_y / d};
  }
  // Screen point to world point.
  [[nodiscard]] gfx::Point unproject(gfx::Point screen) const;
  // Whether a projected point lies inside the viewport (far edges exclusive; NaN fails).
  [[nodiscard]] bool on_screen(gfx::Point screen) const {
    // Written so that a NaN on either side fails every comparison.
    return screen.x >= 0.0f && screen.x < viewport_w && screen.y >= 0.0f && screen.y < viewport_h;
  }
  // Screen pixels per design pixel (a size drawn at zoom 1 is multiplied by this).
  [[nodiscard]] float pixel_scale() const { return 1.0f / divisor(); }
};

}  // namespace ferrow::render
