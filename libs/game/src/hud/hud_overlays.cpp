/*
 * Draws the HUD's overlays straight onto the canvas: edge vignettes, the scope view, the
 * crosshair, prompt and progress boxes, the pad status and pulse rings. The drawing functions
 * stand alone, except that the status vignettes go through the edge vignette, and those that need
 * the screen size read it from the UiRenderer. Only the crosshair writes to that renderer: it
 * keeps last frame's cycle flag and the pulse's start time there, so it expects a call each frame
 * with a clock that moves forward. Order matters inside each function, since later shapes cover
 * earlier ones.
 */
#include "ferrow/game/hud/hud_overlays.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "hud/hud_drawing.hpp"
#include "ferrow/ui/hud_plate.hpp"
#include "ferrow/ui/ui_renderer.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::game {

namespace {

using game::hud_detail::text_width;

// Edge vignettes: ten bands a quarter of the screen deep.
constexpr int kVignetteBands = 10;
// Divides the height for the top and bottom and the width for the sides, so a 1920 x 1080 screen
// gets bands 27 high and 48 wide.
constexpr float kVignetteDepthDivisor = 4.0f;

// Status vignette colours, in argument order.
constexpr gfx::Color kHealthHitTint{0.8f, 0.0f, 0.0f, 1.0f};
constexpr gfx::Color kShieldHitTint{0.2f, 0.4f, 1.0f, 1.0f};
constexpr gfx::Color kArmorHitTint{0.4f, 0.4f, 0.4f, 1.0f};
constexpr gfx::Color kLowHealthTint{0.6f, 0.0f, 0.0f, 1.0f};
constexpr gfx::Color kShieldRechargeTint{0.3f, 0.5f, 1.0f, 1.0f};
constexpr gfx::Color kJamTint{0.6f, 0.15f, 0.15f, 1.0f};

// Scope view.
constexpr float kFocusRadiusDivisor = 8.0f;
// Must stay a multiple of four: each quadrant then gets whole triangles (16 here), and none
// straddles an axis, which the choice of corner in draw_focus_band relies on.
constexpr int kFocusCornerTriangles = 64;
constexpr std::uint32_t kOverlayRingSides = 30;
constexpr float kFocusRingThickness = 2.0f;
constexpr gfx::Color kFocusRingColor{0.15f, 0.15f, 0.15f, 1.0f};
constexpr float kFocusLineReach = 0.8f;
constexpr float kFocusLineGap = 8.0f;
constexpr gfx::Color kFocusLineColor{0.3f, 0.3f, 0.3f, 0.8f};
constexpr std::uint32_t kDotSides = 20;
constexpr float kDotRadius = 2.0f;
constexpr gfx::Color kFocusDotColor{1.0f, 0.2f, 0.2f, 0.9f};

// Crosshair.
constexpr float kDirectionFloor = 1.1920929e-7f;
// Limits on the world distance that the spread is multiplied by. They bound the crosshair's gap
// only; the crosshair's position uses the distance as it is.
constexpr float kAimMinDistance = 1.0f;
constexpr float kAimMaxDistance = 20.0f;
constexpr double kPulseSeconds = 0.08;
constexpr float kPulseGrowth = 0.14999998f;
constexpr gfx::Color kCyclingColor{0.471f, 0.471f, 0.565f, 1.0f};
// Spreads below 0.05 are green, from 0.05 to below 0.15 yellow, and from 0.15 up red.
constexpr float kTightSpread = 0.05f;
constexpr float kLooseSpread = 0.15f;
constexpr gfx::Color kTightColor{0.0f, 1.0f, 0.0f, 0.8f};
constexpr gfx::Color kMediumColor{1.0f, 1.0f, 0.0f, 0.8f};
constexpr gfx::Color kWideColor{1.0f, 0.0f, 0.0f, 0.8f};
constexpr float kMinGap = 4.0f;
constexpr float kTickLength = 10.0f;
constexpr float kTickThickness = 2.0f;
constexpr float kMinRingRadius = 14.0f;
constexpr float kRingOffset = 6.0f;

// Boxes and panels.
constexpr gfx::Color kBoxFill{0.039f, 0.039f, 0.059f, 1.0f};
constexpr float kUnjamWidth = 220.0f;
// The box stands over the world: as opaque as the HUD's plates, so its red
// label reads on a lit floor.
constexpr float kUnjamFillAlpha = ui::kHudPlate.a;
constexpr gfx::Color kUnjamColor{0.88f, 0.19f, 0.19f, 1.0f};
constexpr std::uint16_t kBoxTextSize = 18;
constexpr float kBoxOutline = 2.0f;
constexpr float kActionBarWidth = 300.0f;
constexpr float kActionPanelMargin = 20.0f;
constexpr float kActionFillAlpha = 0.7f;
constexpr float kActionBarHeight = 20.0f;
constexpr gfx::Color kActionBarBackground{0.102f, 0.102f, 0.18f, 0.8f};
constexpr gfx::Color kActionBarBorder{0.165f, 0.165f, 0.227f, 1.0f};
constexpr float kActionBarAlpha = 0.8f;
constexpr std::uint16_t kPercentSize = 14;
constexpr gfx::Color kPercentColor{1.0f, 1.0f, 1.0f, 0.9f};

// Pad status.
constexpr std::array<std::string_view, 2> kPadWarnings = {"Pad in use by", "Pad reloading"};
constexpr std::uint16_t kPadTextSize = 22;
constexpr float kPadPaddingX = 16.0f;
constexpr float kPadPaddingY = 8.0f;
constexpr float kPadGap = 8.0f;  // between the box and the bottom y
constexpr float kPadBaselineShare = 0.8f;
constexpr float kPadFillAlpha = 0.6f;

// Pulse rings.
constexpr float kRingVisibleAlpha = 0.01f;
constexpr float kInnerRingShare = 0.6f;
constexpr float kOuterAlphaShare = 0.6f;
constexpr float kInnerRingThickness = 1.5f;
constexpr std::array<gfx::Color, 3> kPulseRingColors = {
    {{0.9f, 0.2f, 0.2f, 1.0f}, {0.7f, 0.7f, 0.5f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}}};

// Replaces the alpha and does not multiply it, so a caller that wants to fade a colour passes the
// product itself.
gfx::Color with_alpha(gfx::Color color, float alpha) {
  color.a = alpha;
  return color;
}

// The pulse that follows the end of a weapon cycle: its scale, 1 when none runs.
float update_cycle_pulse(ui::UiRenderer& ui, bool cycling, double now) {
  // The pulse starts on the frame where the cycle flag falls from true to false, which is why last
  // frame's flag is stored.
  if (!cycling && ui.had_weapon_cycle) {
    ui.reticle_pulse_active = true;
    ui.reticle_pulse_started = now;
  }
  // Stored before the early return below, so one finished cycle starts one pulse and the next
  // frame does not start it again.
  ui.had_weapon_cycle = cycling;
  if (!ui.reticle_pulse_active) return 1.0f;
  const double elapsed = now - ui.reticle_pulse_started;
  // The sine is back near zero when the time is up, so the scale settles on 1 without a visible
  // jump.
  if (elapsed >= kPulseSeconds) {
    ui.reticle_pulse_active = false;
    return 1.0f;
  }
  // Half a sine wave over 0.08 s: at 0.02 s the scale is about 1.106, at 0.04 s it peaks at about
  // 1.15, then it falls back.
  return 1.0f + kPulseGrowth * static_cast<float>(std::sin(std::numbers::pi * elapsed / kPulseSeconds));
}

// A running cycle hides the spread colour. A spread that is not a number fails both comparisons
// and gets the wide colour.
gfx::Color crosshair_color(bool cycling, float spread) {
  if (cycling) return kCyclingColor;
  if (spread < kTightSpread) return kTightColor;
  if (spread < kLooseSpread) return kMediumColor;
  return kWideColor;
}

}  // namespace

// The colour's alpha is the strength at the very edge. The top and bottom strips take the full
// width and the side strips only the height between them, so the corners are not blended twice.
void draw_edge_vignette(gfx::Canvas& canvas, const ui::UiRenderer& ui, gfx::Color color) {
  const float w = ui.screen_width;
  const float h = ui.screen_height;
  const float depth = h / kVignetteDepthDivisor;
  const float side = w / kVignetteDepthDivisor;
  const float band = depth / static_cast<float>(kVignetteBands);
  const float side_band = side / static_cast<float>(kVignetteBands);
  // Band 0 touches the screen edge and keeps the full alpha; each further band loses a tenth of
  // it. An alpha of 0.8 runs 0.8, 0.72 and so on down to 0.08.
  const auto band_color = [&color](int k) {
    return with_alpha(color, color.a * (1.0f - static_cast<float>(k) / static_cast<float>(kVignetteBands)));
  };
  // The bottom and right strips are placed from their inner side, so the index is turned round to
  // keep band 0 at the edge. On a 1080 high screen, bottom band 0 starts at 810 + 9 * 27 = 1053
  // and ends at 1080.
  const auto from_edge = [](int k) { return static_cast<float>(kVignetteBands - 1 - k); };
  for (int k = 0; k < kVignetteBands; ++k) {
    canvas.draw_rect({0.0f, static_cast<float>(k) * depth / kVignetteBands, w, band}, band_color(k));
  }
  for (int k = 0; k < kVignetteBands; ++k) {
    canvas.draw_rect({0.0f, h - depth + from_edge(k) * depth / kVignetteBands, w, band}, band_color(k));
  }
  for (int k = 0; k < kVignetteBands; ++k) {
    canvas.draw_rect({static_cast<float>(k) * side / kVignetteBands, depth, side_band, h - 2.0f * depth},
                     band_color(k));
  }
  for (int k = 0; k < kVignetteBands; ++k) {
    canvas.draw_rect({w - side + from_edge(k) * side / kVignetteBands, depth, side_band, h - 2.0f * depth},
                     band_color(k));
  }
}

// The array order is the drawing order, so a later tint blends over an earlier one. Several can
// show in the same frame.
void draw_status_vignettes(gfx::Canvas& canvas, const ui::UiRenderer& ui, const StatusVignettes& strengths) {
  const std::array<std::pair<float, gfx::Color>, 6> vignettes = {{
      {strengths.health_hit, kHealthHitTint},
      {strengths.shield_hit, kShieldHitTint},
      {strengths.armor_hit, kArmorHitTint},
      {strengths.low_health_pulse, kLowHealthTint},
      {strengths.shield_recharge, kShieldRechargeTint},
      {strengths.jam, kJamTint},
  }};
  for (const auto& [strength, tint] : vignettes) {
    // The strength becomes the alpha at the screen edge. Zero, negative and not-a-number strengths
    // fail the test and draw nothing.
    if (strength > 0.0f) draw_edge_vignette(canvas, ui, with_alpha(tint, strength));
  }
}

// Blacks out all but a circle in two steps: four rectangles leave a square of side 2r around the
// centre, then triangles fill that square's corners down to the circle. On a 1080 high screen r is
// 135.
void draw_focus_band(gfx::Canvas& canvas, const ui::UiRenderer& ui, gfx::Point center) {
  const float w = ui.screen_width;
  const float h = ui.screen_height;
  const float r = h / kFocusRadiusDivisor;
  const float cx = center.x;
  const float cy = center.y;
  // The tests drop rectangles that would have no height, which happens when the circle reaches or
  // passes the top or bottom of the screen.
  if (cy - r > 0.0f) canvas.draw_rect({0.0f, 0.0f, w, cy - r}, gfx::kBlack);
  if (h > cy + r) canvas.draw_rect({0.0f, cy + r, w, h - (cy + r)}, gfx::kBlack);
  // The side rectangles cover only the visible rows of the square, so they do not overlap the two
  // above. With cy at 100 and r at 135 the rows run from 0 to 235. A circle wholly above or below
  // the screen gives a band of zero or less and no side rectangles.
  const float band_top = std::max(cy - r, 0.0f);
  const float band_bottom = std::min(cy + r, h);
  const float band = band_bottom - band_top;
  if (cx - r > 0.0f && band > 0.0f) canvas.draw_rect({0.0f, band_top, cx - r, band}, gfx::kBlack);
  if (band > 0.0f && w > cx + r) canvas.draw_rect({cx + r, band_top, w - (cx + r), band}, gfx::kBlack);

  // Half the triangles span pi, so all 64 make one full turn.
  constexpr float kStep = std::numbers::pi_v<float> / static_cast<float>(kFocusCornerTriangles / 2);
  for (int i = 0; i < kFocusCornerTriangles; ++i) {
    const float a0 = static_cast<float>(i) * kStep;
    const float a1 = static_cast<float>(i + 1) * kStep;
    // The sum of the two cosines has the sign of the cosine halfway between the angles, and
    // likewise for the sines. That picks the right quadrant even when one end lies on an axis,
    // where rounding could give its own cosine either sign.
    const gfx::Point corner{std::cos(a0) + std::cos(a1) > 0.0f ? cx + r : cx - r,
                            std::sin(a0) + std::sin(a1) > 0.0f ? cy + r : cy - r};
    // The triangles of one quadrant share a corner and fan out along the arc, so together they
    // cover the area between the corner and the circle.
    canvas.draw_triangle({cx + r * std::cos(a0), cy + r * std::sin(a0)},
                         {cx + r * std::cos(a1), cy + r * std::sin(a1)}, corner, gfx::kBlack);
  }

  // Drawn after the mask so that the black cannot cover any of the rim.
  canvas.draw_ring(center, r, kOverlayRingSides, kFocusRingThickness, kFocusRingColor);
  // With r at 135 each line runs from 8 to 108 pixels from the centre, which leaves room for the
  // dot.
  const float reach = kFocusLineReach * r;
  canvas.draw_line({cx - reach, cy}, {cx - kFocusLineGap, cy}, 1.0f, kFocusLineColor);
  canvas.draw_line({cx + kFocusLineGap, cy}, {cx + reach, cy}, 1.0f, kFocusLineColor);
  canvas.draw_line({cx, cy - reach}, {cx, cy - kFocusLineGap}, 1.0f, kFocusLineColor);
  canvas.draw_line({cx, cy + kFocusLineGap}, {cx, cy + reach}, 1.0f, kFocusLineColor);
  canvas.draw_polygon(center, kDotSides, kDotRadius, 0.0f, kFocusDotColor);
}

// Takes the pointer into the world, swings that point around the player by the sway, and projects
// it back to the screen as the crosshair's centre.
void draw_crosshair(gfx::Canvas& canvas, ui::UiRenderer& ui, const render::WorldCamera& camera,
                    const CrosshairInput& input) {
  const bool cycling = input.weapon_cycle.has_value();
  // Runs before any early return, so the end of a cycle is noticed on its own frame even when the
  // crosshair cannot be drawn.
  const float scale = update_cycle_pulse(ui, cycling, input.now);
  if (!camera.valid()) return;

  const gfx::Point aim = camera.unproject(input.pointer);
  const float dx = aim.x - input.player.x;
  const float dy = aim.y - input.player.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  // With the pointer exactly on the player the distance is 0; the floor avoids dividing by it and
  // the direction becomes (0, 0).
  const float floor = std::max(distance, kDirectionFloor);
  const float dir_x = dx / floor;
  const float dir_y = dy / floor;
  // The spread acts as a width per unit of distance: at distance 40 and spread 0.1 the clamp gives
  // 20 * 0.1 = 2 world units, at distance 0.2 it gives 1 * 0.1 = 0.1.
  const float length = std::clamp(distance, kAimMinDistance, kAimMaxDistance) * input.spread;

  // The cross product keeps only the sway across the line of aim, used as an angle in radians.
  // Aiming along (1, 0), a sway of (0, 0.1) turns by 0.1, while a sway of (0.1, 0) turns by
  // nothing.
  const float turn = dir_x * input.sway.y - dir_y * input.sway.x;
  const float turned_x = dir_x * std::cos(turn) - dir_y * std::sin(turn);
  const float turned_y = dir_x * std::sin(turn) + dir_y * std::cos(turn);
  // The rotation keeps the direction's length, so the crosshair stays as far from the player as
  // the pointer is.
  const gfx::Point c =
      camera.project({input.player.x + turned_x * distance, input.player.y + turned_y * distance});
  // A projection that is not finite leaves nothing to draw around; the pulse state has already
  // been updated.
  if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;

  // Turns the world length into pixels. The absolute value keeps the gap positive whatever the
  // sign of the camera's scale.
  const float base_gap = std::abs(length * camera.scale_x / camera.divisor());
  // A spread that is not a number leaves the smallest gap.
  const float gap = (std::isfinite(base_gap) ? std::max(base_gap, kMinGap) : kMinGap) * scale;
  const gfx::Color color = crosshair_color(cycling, input.spread);
  canvas.draw_line({c.x - gap - kTickLength, c.y}, {c.x - gap, c.y}, kTickThickness, color);
  canvas.draw_line({c.x + gap, c.y}, {c.x + gap + kTickLength, c.y}, kTickThickness, color);
  canvas.draw_line({c.x, c.y - gap - kTickLength}, {c.x, c.y - gap}, kTickThickness, color);
  canvas.draw_line({c.x, c.y + gap}, {c.x, c.y + gap + kTickLength}, kTickThickness, color);
  canvas.draw_polygon(c, kDotSides, kDotRadius * scale, 0.0f, color);

  if (cycling) {
    // Keeps the arc outside the ticks: at the smallest gap, with no pulse, this is max(4 + 10, 14)
    // + 6 = 20.
    const float radius = std::max(gap + kTickLength, kMinRingRadius) + kRingOffset;
    game::hud_detail::draw_cycle_arc(canvas, c, radius,
                                     game::hud_detail::cycle_progress(*input.weapon_cycle));
  }
}

// A given top places the box there; without one it is measured up from the bottom of the screen.
void draw_unjam_prompt(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::optional<float> top) {
  const gfx::Rect box{(ui.screen_width - kUnjamWidth) / 2.0f, top.value_or(ui.screen_height - kUnjamRise),
                      kUnjamWidth, kUnjamHeight};
  canvas.draw_rect(box, with_alpha(kBoxFill, kUnjamFillAlpha));
  canvas.draw_rect_outline(box, kBoxOutline, kUnjamColor);
  constexpr std::string_view kText = "[R] Unjam";
  const float width = text_width(canvas, ui.font, kText, kBoxTextSize);
  // The text's y is its baseline, not its top, so the 20 pixels reach down to the foot of the
  // letters.
  canvas.draw_text(kText, {box.x + (kUnjamWidth - width) / 2.0f, box.y + 20.0f}, ui.font, kBoxTextSize,
                   kUnjamColor);
}

// The panel is the 300 wide bar plus 20 on either side, 340 in all, and its outline, name and fill
// share the caller's colour.
void draw_action_progress(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::string_view name,
                          gfx::Color color, float fraction, std::optional<float> panel_top) {
  const float bx = (ui.screen_width - kActionBarWidth) / 2.0f;
  const float top = panel_top.value_or(ui.screen_height - kActionPanelRise);
  const gfx::Rect panel{bx - kActionPanelMargin, top, kActionBarWidth + 2.0f * kActionPanelMargin,
                        kActionPanelHeight};
  canvas.draw_rect(panel, with_alpha(kBoxFill, kActionFillAlpha));
  canvas.draw_rect_outline(panel, kBoxOutline, color);
  const float name_width = text_width(canvas, ui.font, name, kBoxTextSize);
  canvas.draw_text(name, {bx + (kActionBarWidth - name_width) / 2.0f, top + 22.0f}, ui.font, kBoxTextSize,
                   color);

  const float bar_top = top + 35.0f;
  // Both the bar and the percentage use this one value, so they agree: 0.456 fills 136.8 pixels
  // and reads 46%.
  const float filled = game::hud_detail::fill_fraction(fraction);
  canvas.draw_rect({bx, bar_top, kActionBarWidth, kActionBarHeight}, kActionBarBackground);
  canvas.draw_rect_outline({bx, bar_top, kActionBarWidth, kActionBarHeight}, kBoxOutline, kActionBarBorder);
  canvas.draw_rect({bx, bar_top, kActionBarWidth * filled, kActionBarHeight},
                   with_alpha(color, kActionBarAlpha));
  const std::string percent = fmt::format("{:.0f}%", filled * 100.0f);
  const float percent_width = text_width(canvas, ui.font, percent, kPercentSize);
  canvas.draw_text(percent, {bx + (kActionBarWidth - percent_width) / 2.0f, bar_top + 15.0f}, ui.font,
                   kPercentSize, kPercentColor);
}

void draw_pad_status(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::string_view status, float alpha,
                     float bottom_y) {
  // Matched by prefix, so a warning may carry more text after these words. Any other status is
  // taken as something the player can do and gets the key hint.
  const bool warning = std::any_of(kPadWarnings.begin(), kPadWarnings.end(),
                                   [status](std::string_view start) { return status.starts_with(start); });
  const std::string shown = warning ? std::string(status) : fmt::format("[E] {}", status);
  const gfx::Color border =
      warning ? gfx::Color{0.902f, 0.784f, 0.196f, alpha} : gfx::Color{0.392f, 0.627f, 1.0f, alpha};
  const gfx::Color text =
      warning ? gfx::Color{0.784f, 0.784f, 0.831f, alpha} : gfx::Color{1.0f, 1.0f, 1.0f, alpha};

  // Measured with the key hint already added, so the box fits the text that is really drawn.
  const gfx::TextMetrics metrics = canvas.measure_text(shown, ui.font, kPadTextSize);
  const float bw = metrics.width + 2.0f * kPadPaddingX;
  const float bh = metrics.height + 2.0f * kPadPaddingY;
  // The box grows upwards from bottom_y. With a text height of 20 and bottom_y at 500 it is 36
  // high and runs from 456 to 492.
  const gfx::Rect box{(ui.screen_width - bw) / 2.0f, bottom_y - bh - kPadGap, bw, bh};
  // The fill's own 0.6 is multiplied by alpha, so the box fades together with its border and text.
  canvas.draw_rect(box, with_alpha(kBoxFill, kPadFillAlpha * alpha));
  canvas.draw_rect_outline(box, kBoxOutline, border);
  canvas.draw_text(shown, {box.x + kPadPaddingX, box.y + kPadPaddingY + kPadBaselineShare * metrics.height},
                   ui.font, kPadTextSize, text);
}

void draw_pulse_rings(gfx::Canvas& canvas, std::span<const PulseRing> rings) {
  for (const PulseRing& ring : rings) {
    // Written as a negated test so that an alpha that is not a number is skipped too.
    if (!(ring.alpha > kRingVisibleAlpha)) continue;
    // A kind past the end of the table takes the last colour instead of reading out of bounds:
    // kind 7 uses entry 2.
    const gfx::Color tint = kPulseRingColors[std::min<std::size_t>(ring.kind, kPulseRingColors.size() - 1)];
    const float length = ring.radius * ring.scale;
    const gfx::Point center{ring.x, ring.y};
    // Rings of a pixel or less are left out. At a length of 1.5 the inner ring would be 0.9 and is
    // skipped, while the outer one can still be drawn.
    if (length * kInnerRingShare > 1.0f) {
      canvas.draw_ring(center, kInnerRingShare * length, kOverlayRingSides, kInnerRingThickness,
                       with_alpha(tint, ring.alpha));
    }
    // The outer ring is fainter and vanishes first: at alpha 0.015 it would have 0.009 and is
    // skipped, while the inner ring still shows.
    const float outer_alpha = ring.alpha * kOuterAlphaShare;
    if (outer_alpha > kRingVisibleAlpha && length > 1.0f) {
      canvas.draw_ring(center, length, kOverlayRingSides, 1.0f, with_alpha(tint, outer_alpha));
    }
  }
}

}  // namespace ferrow::game
