#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"

// The plate a block of HUD texts drawn over the world stands on: a dark box
// under the whole block, so its texts read on any floor, lit or dark.
namespace ferrow::ui {

// Dark enough that the dimmest HUD text (a grey hint) keeps a contrast of 2.5
// to it over a white floor.
inline constexpr gfx::Color kHudPlate{0.059f, 0.059f, 0.098f, 0.9f};
// Between the block's outermost text or shape and the plate's edge.
inline constexpr float kHudPlatePadding = 6.0f;

// Gathers what a block draws, then draws the plate under all of it. The
// block's texts and shapes are taken in before any of them is drawn.
class HudPlate {
 public:
  // A shape of the block.
  void hold(const gfx::Rect& rect);
  // A text of the block at `baseline`, as the canvas measures it at `size`.
  void hold_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, gfx::Point baseline,
                 std::uint16_t size);
  // The plate: what was taken in, grown by the padding; none when nothing was.
  [[nodiscard]] std::optional<gfx::Rect> rect() const;
  // Draws the plate, kept inside the window.
  void draw(gfx::Canvas& canvas) const;

 private:
  std::optional<gfx::Rect> held_;
};

}  // namespace ferrow::ui
