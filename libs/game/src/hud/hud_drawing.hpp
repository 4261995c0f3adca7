#pragma once

#include <cstdint>
#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/ui/ui_renderer.hpp"

// Drawing helpers and section entry points shared by the HUD's source files.
namespace ferrow::game::hud_detail {

// The shadow drawn one pixel right and down under HUD texts.
inline constexpr gfx::Color kTextShadow{0.0f, 0.0f, 0.0f, 0.8f};
// The lighter shadow of the quick-slot numbers and counts.
inline constexpr gfx::Color kSlotTextShadow{0.0f, 0.0f, 0.0f, 0.7f};
inline constexpr gfx::Point kShadowOffset{1.0f, 1.0f};
// Segments of a full cycle ring, drawn clockwise from the top.
inline constexpr std::uint32_t kCycleSegments = 48;
inline constexpr gfx::Color kCycleArcColor{0.392f, 0.784f, 1.0f, 0.6f};
inline constexpr float kCycleArcThickness = 2.0f;
// A fraction of 1 is this many percent.
inline constexpr float kPercentScale = 100.0f;

// The text in `color` with the shadow under it.
void draw_shadowed_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, gfx::Point at,
                        std::uint16_t size, gfx::Color color, gfx::Color shadow = kTextShadow);
// A text alone over the world, on its plate.
void draw_plated_text(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, gfx::Point at,
                      std::uint16_t size, gfx::Color color);
// The text with its right end at `right`, shadowed; returns its width.
float draw_right_aligned(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text, float right,
                         float baseline, std::uint16_t size, gfx::Color color);
[[nodiscard]] float text_width(gfx::Canvas& canvas, const gfx::Font& font, std::string_view text,
                               std::uint16_t size);

// A bar's fill fraction: clamped to 0..1, NaN 0.
[[nodiscard]] float fill_fraction(float value);
// |sin(rate × t)| as a float.
[[nodiscard]] float abs_sine(double t, double rate);
[[nodiscard]] float sine(double t, double rate);

// How far a weapon cycle has run, 0..1: 1 - left / total, 1 when the total is 0 or
// less (or the ratio is not a number).
[[nodiscard]] float cycle_progress(const proto::ReticleTimer& cycle);
// round(progress × 48) segments of the circle of `radius` around `center`, clockwise
// from the top.
void draw_cycle_arc(gfx::Canvas& canvas, gfx::Point center, float radius, float progress);

// The HUD's sections, in drawing order; each reads the local player.
// Vitals stack; returns its top y, which the warnings above it are placed from.
float draw_vitals(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::PlayerSnapshot& player,
                  double now);
void draw_bleeding_warning(gfx::Canvas& canvas, const ui::UiRenderer& ui, float stack_top, double now);
void draw_downed_box(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::DownedState& downed,
                     float stack_top, double now);
// Weapon panel; returns its top y, which the warnings above it are placed from.
float draw_weapon_panel(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::PlayerSnapshot& player,
                        const render::MapRenderer* map_renderer, const render::SpriteRegistry* registry);
void draw_quick_slots(gfx::Canvas& canvas, ui::UiRenderer& ui, const proto::PlayerSnapshot& player,
                      const render::icons::ItemIconSheet& icons, const ui::HudInput& input);
void draw_weapon_warnings(gfx::Canvas& canvas, const ui::UiRenderer& ui, const proto::PlayerSnapshot& player,
                          float panel_top, double now);

}  // namespace ferrow::game::hud_detail
