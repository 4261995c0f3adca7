#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/proto/missions.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/ui/ui_renderer.hpp"

// The small screen-space pieces drawn around the HUD: edge vignettes, the scope
// view, the crosshair, the unjam box, the channelled-action panel, the pad status
// box, noise rings and the mission tracker. Only the crosshair keeps state (in the
// UiRenderer); none of them changes game state.
namespace ferrow::game {

// Ten bands of falling alpha along each screen edge; the side bands cover only the
// middle half of the height.
void draw_edge_vignette(gfx::Canvas& canvas, const ui::UiRenderer& ui, gfx::Color color);

// The strengths of the six status vignettes; each above 0 draws one edge vignette.
struct StatusVignettes {
  float health_hit = 0.0f;
  float shield_hit = 0.0f;
  float armor_hit = 0.0f;
  float low_health_pulse = 0.0f;
  float shield_recharge = 0.0f;
  float jam = 0.0f;
};
void draw_status_vignettes(gfx::Canvas& canvas, const ui::UiRenderer& ui, const StatusVignettes& strengths);

// The scope view around `center` (the pointer): the screen masked in black but for a
// disc of an eighth of the screen height, with its ring, cross lines and dot.
void draw_focus_band(gfx::Canvas& canvas, const ui::UiRenderer& ui, gfx::Point center);

// What the crosshair is drawn from.
struct CrosshairInput {
  std::optional<proto::ReticleTimer> weapon_cycle;  // the local player's
  gfx::Point player{};                              // world position
  gfx::Point pointer{};                             // screen pixels
  float spread = 0.0f;
  gfx::Point sway{};
  double now = 0.0;  // seconds
};
// The aim reticle at the pointer's distance from the player, turned by the sway, its
// gap from the spread, with the weapon cycle's ring while one runs and a short pulse
// when it ends.
void draw_crosshair(gfx::Canvas& canvas, ui::UiRenderer& ui, const render::WorldCamera& camera,
                    const CrosshairInput& input);

// The "[R] Unjam" box's usual top, this far above the screen's bottom, and its
// height.
inline constexpr float kUnjamRise = 228.0f;
inline constexpr float kUnjamHeight = 28.0f;
// The "[R] Unjam" box above the bottom centre, its top at `top` (by default
// kUnjamRise above the screen's bottom).
void draw_unjam_prompt(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::optional<float> top = std::nullopt);

// The channelled-action panel's usual top, this far above the screen's bottom,
// and its height.
inline constexpr float kActionPanelRise = 170.0f;
inline constexpr float kActionPanelHeight = 70.0f;
// The panel of a channelled action: its name and a bar filled to `fraction` (0..1),
// its top at `top` (by default kActionPanelRise above the screen's bottom).
void draw_action_progress(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::string_view name,
                          gfx::Color color, float fraction, std::optional<float> top = std::nullopt);

// The pad status box ending 8 pixels above `bottom_y`: a pad warning shown as it is,
// any other text as an "[E]" prompt.
void draw_pad_status(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::string_view status, float alpha,
                     float bottom_y);

// One noise ring on screen.
struct PulseRing {
  float x = 0.0f;
  float y = 0.0f;
  float radius = 0.0f;
  float alpha = 0.0f;
  std::uint8_t kind = 0;  // 0..2; picks the colour
  float scale = 0.0f;
};
void draw_pulse_rings(gfx::Canvas& canvas, std::span<const PulseRing> rings);

// The tracked mission's panel at the top left: its name, the step line and one
// wrapped line per objective, cut at the screen bottom.
[[nodiscard]] gfx::Rect mission_tracker_rect(const ui::UiRenderer& ui,
                                             std::span<const proto::ObjectiveSnapshot> objectives);
void draw_mission_tracker(gfx::Canvas& canvas, const ui::UiRenderer& ui, std::string_view mission_name,
                          std::uint32_t step_index, std::span<const proto::ObjectiveSnapshot> objectives);

}  // namespace ferrow::game
