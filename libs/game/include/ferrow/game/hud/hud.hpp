#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/ui_renderer.hpp"

// The fixed heads-up display of the in-game screen: the vitals stack at the bottom
// left, the weapon panel and the six quick slots at the bottom right, with their
// warnings and the quick-slot tooltip. Everything comes from the local player of the
// snapshot; the only state kept is the quick-slot records of the UiRenderer.
namespace ferrow::game {

// The sprite of the first fire-mode glyph; a mode of kind k shows glyph 700 + k.
inline constexpr render::SpriteId kFireModeGlyphBase = 700;

// The glyph of the selected fire mode: `index` picks the mode (0 when it is past
// the list), and an empty list shows the first glyph.
[[nodiscard]] render::SpriteId fire_mode_glyph_id(std::span<const FireModeSpec> modes, std::size_t index);

// The fire-mode glyph the weapon panel shows for the player's weapon, or none: only
// a weapon with stats and at least two fire modes to choose from shows one.
[[nodiscard]] std::optional<render::SpriteId> player_fire_mode_glyph(const proto::PlayerSnapshot& player);

// The held weapon's condition as the panel reads it: the lower of its condition and
// its durability (1 without one); where one of them is NaN the other counts.
[[nodiscard]] float effective_weapon_condition(float condition, std::optional<float> durability);

// Draws the HUD of the snapshot's local player. The fire-mode glyph needs both the
// map renderer (its sheet textures) and its sprite registry; without either it is
// left out. The icon sheet's texture is made on first use.
void draw_hud(gfx::Canvas& canvas, ui::UiRenderer& ui, const proto::WorldSnapshot& snapshot,
              const render::icons::ItemIconSheet& icons, const render::MapRenderer* map_renderer,
              const render::SpriteRegistry* registry, const ui::HudInput& input);

}  // namespace ferrow::game
