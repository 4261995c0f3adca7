/*
 * Provides the text, pulse and timer drawing that the HUD's sections share. Text helpers paint
 * their shadow or plate first and the text over it. Bar fills and timers pass through
 * fill_fraction, so bad ratios are brought into 0..1 in one place before they become lengths or
 * segment counts.
 */
#include "hud/hud_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ferrow/shared/saturating.hpp"
#include "ferrow/ui/hud_plate.hpp"

namespace ferrow::game::hud_detail {

void draw_shadowed_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, gfx::Point at,
                        std::uint16_t size, gfx::Color color, gfx::Color shadow) {
  canvas.draw_text(text, {at.x + kShadowOffset.x, at.y + kShadowOffset.y}, font, size, shadow);
  canvas.draw_text(text, at, font, size, color);
}

void draw_plated_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, gfx::Point at,
                      std::uint16_t size, gfx::Color color) {
  ui::HudPlate plate;
  plate.hold_text(canvas, font, text, at, size);
  plate.draw(canvas);
  canvas.draw_text(text, at, font, size, color);
}

float draw_right_aligned(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, float right,
                         float baseline, std::uint16_t size, gfx::Color color) {
  const float width = text_width(canvas, font, text, size);
  // The width excludes the shadow, which reaches one pixel past the right edge.
  draw_shadowed_text(canvas, font, text, {right - width, baseline}, size, color);
  return width;
}

float text_width(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, std::uint16_t size) {
  return canvas.measure_text(text, font, size).width;
}

float fill_fraction(float value) {
  if (!(value > 0.0f)) return 0.0f;  // also NaN
  return std::min(value, 1.0f);
}

float abs_sine(double t, double rate) {
  // Taking the absolute value makes two peaks per sine period, so this pulses twice as often as
  // sine at the same rate. The product stays in double so that a large t keeps its precision.
  return static_cast<float>(std::abs(std::sin(rate * t)));
}

float sine(double t, double rate) {
  return static_cast<float>(std::sin(rate * t));
}

float cycle_progress(const proto::ReticleTimer& cycle) {
  // Negated so that a NaN duration also counts as a finished cycle.
  if (!(cycle.duration > 0.0f)) return 1.0f;
  // With 0.5 left of 2 this gives 0.75; more time left than the total gives 0.
  return 1.0f - fill_fraction(cycle.remaining / cycle.duration);
}

void draw_cycle_arc(gfx::Canvas& canvas, gfx::Point center, float radius, float progress) {
  const float fraction = fill_fraction(progress);
  // Rounds to whole segments: 0.5 draws 24 of 48, and 0.01 rounds to 0 and draws nothing.
  const auto count =
      std::min(saturating_cast<std::uint32_t>(std::round(fraction * static_cast<float>(kCycleSegments))),
               kCycleSegments);
  constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
  constexpr float kTop = -std::numbers::pi_v<float> / 2.0f;
  // Starts at minus a quarter turn, the top. Screen y grows downward, so rising angles run
  // clockwise, 7.5 degrees per segment.
  const auto angle = [](std::uint32_t i) {
    return static_cast<float>(i) / static_cast<float>(kCycleSegments) * kTurn + kTop;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    const float a0 = angle(i);
    // Each segment ends at the angle where the next one starts, so the arc has no gaps.
    const float a1 = angle(i + 1);
    canvas.draw_line({center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)},
                     {center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)}, kCycleArcThickness,
                     kCycleArcColor);
  }
}

}  // namespace ferrow::game::hud_detail
