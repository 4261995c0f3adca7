/*
 * Wraps one planet renderer built from a fixed configuration: update hands it the elapsed time,
 * and draw paints it at the size the caller gives for that frame.
 */
#include "ferrow/screens/menu_backdrop.hpp"

namespace ferrow::screens {
namespace {

constexpr std::uint64_t kSeed = 1000;
constexpr std::uint64_t kStripCount = 400;
constexpr std::uint64_t kStripLength = 60;
constexpr float kScrollSpeed = -0.5f;
constexpr float kCellScale = 0.25f;

}  // namespace

render::planet::PlanetConfig menu_backdrop_config() {
  // The seed is constant, so each call describes the same planet.
  return {.seed = kSeed,
          .strip_count = kStripCount,
          .strip_length = kStripLength,
          .scroll_speed = kScrollSpeed,
          .cell_scale = kCellScale};
}

MenuBackdrop::MenuBackdrop() : planet_(render::planet::PlanetRenderer::create(menu_backdrop_config())) {}

void MenuBackdrop::update(float dt) {
  planet_.update(dt);
}

void MenuBackdrop::draw(gfx::Canvas& canvas, float width, float height) {
  planet_.draw(canvas, width, height);
}

}  // namespace ferrow::screens
