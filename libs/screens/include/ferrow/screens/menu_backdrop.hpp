#pragma once

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/renderer/world/planet/renderer.hpp"

// The animated space backdrop behind the menu screens that stand alone
// (sign-in): a planet renderer of the menu's own settings.
namespace ferrow::screens {

// The settings of the menus' backdrop: seed 1000, 400 strips of 60 cells,
// scrolling at 0.5 strips per second, cells a quarter of full size.
[[nodiscard]] render::planet::PlanetConfig menu_backdrop_config();

class MenuBackdrop {
 public:
  MenuBackdrop();

  void update(float dt);
  // Covers the whole screen of `width` x `height` logical pixels.
  void draw(gfx::Canvas& canvas, float width, float height);

 private:
  render::planet::PlanetRenderer planet_;
};

}  // namespace ferrow::screens
