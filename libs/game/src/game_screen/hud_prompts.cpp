/*
 * Draws the outro fade, the medical prompt and the damage wedges over the game, and works out the
 * rings for heard noises. Each function stands alone, reading the current state and keeping
 * nothing between frames. The noise rings are returned as screen-space data instead of being drawn
 * here.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "ferrow/game/game_screen/hud_composition.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/ui_renderer.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::game {

namespace {

// Outro fade: black from 80 % of the outro to full at its end.
constexpr float kFadeStart = 0.8f;
constexpr float kFadeSpan = 0.2f;

// Medical prompt, above the pad status line.
constexpr std::uint16_t kPromptSize = 22;
constexpr float kPromptPaddingX = 16.0f;
constexpr float kPromptPaddingY = 8.0f;
constexpr float kPromptRise = 52.0f;
constexpr float kPromptBaselineShare = 0.8f;
constexpr gfx::Color kPromptFill{0.039f, 0.039f, 0.059f, 0.6f};
constexpr gfx::Color kPromptColor{0.902f, 0.784f, 0.196f, 1.0f};
constexpr float kPromptOutline = 2.0f;

// Damage wedges.
constexpr float kWedgeMargin = 50.0f;
constexpr float kWedgeTipOut = 12.0f;
constexpr float kWedgeBaseIn = 3.6f;
constexpr float kWedgeHalfWidth = 8.0f;
constexpr float kWedgeLife = 0.6f;
constexpr float kWedgeVisibleAlpha = 0.01f;
constexpr gfx::Color kWedgeColor{0.9f, 0.1f, 0.1f, 0.8f};

// Noise rings last 0.8 s.
constexpr float kNoiseLife = 0.8f;

float unit_clamp(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

void draw_outro_fade(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::PlayerSnapshot& player) {
  if (!player.outro_state) return;
  const proto::OutroState& outro = *player.outro_state;
  // The negated comparison also turns away a NaN progress. At 0.9 the black is (0.9 - 0.8) / 0.2 =
  // half opaque.
  if (outro.hold || outro.mode != 0 || !(outro.progress > kFadeStart)) return;
  canvas.draw_rect({0.0f, 0.0f, ui.screen_width, ui.screen_height},
                   {0.0f, 0.0f, 0.0f, std::min((outro.progress - kFadeStart) / kFadeSpan, 1.0f)});
}

void draw_medical_prompt(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::PlayerSnapshot& player,
                         float base) {
  if (!player.downed) return;
  const std::optional<ui::MedicalQuickSlot> slot = ui::first_medical_quick_slot(player.quick_slots);
  if (!slot) return;
  const auto& entry = player.quick_slots[slot->slot];
  // The item only changes the wording. Which slot and key are shown has been settled by the lookup
  // above, and an empty entry falls back to Stabilize.
  const bool stim = entry && entry->item_kind && entry->item_kind->tag() == ItemKindTag::StimPack;
  const std::string text =
      stim ? fmt::format("[{}] Self-Revive", slot->key) : fmt::format("[{}] Stabilize", slot->key);
  const gfx::TextMetrics metrics = canvas.measure_text(text, ui.font, kPromptSize);
  const float w = metrics.width + 2.0f * kPromptPaddingX;
  const float h = metrics.height + 2.0f * kPromptPaddingY;
  // The box's lower edge sits 52 above base: with base 700 and a height of 40 it spans 608 to 648.
  const gfx::Rect box{(ui.screen_width - w) / 2.0f, base - h - kPromptRise, w, h};
  canvas.draw_rect(box, kPromptFill);
  canvas.draw_rect_outline(box, kPromptOutline, kPromptColor);
  canvas.draw_text(text,
                   {box.x + kPromptPaddingX, box.y + kPromptPaddingY + kPromptBaselineShare * metrics.height},
                   ui.font, kPromptSize, kPromptColor);
}

void draw_damage_indicators(gfx::Canvas& canvas, const ui::UiRenderer& ui,
                            const ui::DamageIndicators& indicators) {
  const float cx = ui.screen_width / 2.0f;
  const float cy = ui.screen_height / 2.0f;
  // Taken from the shorter side so the wedges stay on screen: 1280 by 720 gives 310, with tips at
  // 322 and bases at 306.4 from the centre.
  const float reach = std::min(ui.screen_width, ui.screen_height) / 2.0f - kWedgeMargin;
  for (const ui::DamageMarker& marker : indicators.markers()) {
    // With 0.3 seconds left and strength 0.8 this is 0.5 * 0.8 = 0.4, and the drawn alpha is 0.8 *
    // 0.4 = 0.32.
    const float alpha = unit_clamp(marker.remaining / kWedgeLife) * marker.strength;
    if (!(alpha > kWedgeVisibleAlpha)) continue;
    const float s = std::sin(marker.direction);
    const float c = std::cos(marker.direction);
    // Screen y grows downwards, so the cosine is subtracted: direction 0 points up and a quarter
    // turn points right.
    const gfx::Point tip{cx + (reach + kWedgeTipOut) * s, cy - (reach + kWedgeTipOut) * c};
    const gfx::Point base{cx + (reach - kWedgeBaseIn) * s, cy - (reach - kWedgeBaseIn) * c};
    gfx::Color color = kWedgeColor;
    color.a = kWedgeColor.a * alpha;
    // (c, s) is at right angles to the wedge's direction, so the two corners lie 8 to either side
    // of the base point.
    canvas.draw_triangle(tip, {base.x + kWedgeHalfWidth * c, base.y + kWedgeHalfWidth * s},
                         {base.x - kWedgeHalfWidth * c, base.y - kWedgeHalfWidth * s}, color);
  }
}

std::vector<PulseRing> noise_pulse_rings(const ui::NoiseIndicators& noises,
                                         const render::WorldCamera& camera) {
  std::vector<PulseRing> rings;
  // Without a usable camera the noises can't be placed on screen, so there are no rings.
  if (!camera.valid()) return rings;
  rings.reserve(noises.rings().size());
  for (const ui::NoiseRing& noise : noises.rings()) {
    // Runs from 1 down to 0. With 0.2 seconds left p is 0.25, so the ring is 0.75 of the way
    // through and has a quarter of its intensity.
    const float p = unit_clamp(noise.remaining / kNoiseLife);
    const gfx::Point at = camera.project({noise.position.x, noise.position.y});
    // Only the centre is projected, and the radius is passed on as the noise gave it.
    rings.push_back({at.x, at.y, 1.0f - p, p * noise.intensity, noise.kind, noise.radius});
  }
  return rings;
}

}  // namespace ferrow::game
