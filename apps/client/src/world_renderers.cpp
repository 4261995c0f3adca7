/*
 * Makes the world's renderers at once and then builds a map renderer for each seed asked for. The
 * sheets and the kit material are made a single time and passed to every map renderer, so a new
 * map needs no new upload of the painted sheet.
 */
#include "world_renderers.hpp"
#include <utility>

#include "ferrow/game/game_loop/map_color_factors.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::app {

Result<std::unique_ptr<WorldRenderers>> WorldRenderers::create(
    gfx::Canvas& canvas, const render::world_sheet::WorldSpriteSheet& painted) {
  std::optional<gfx::Texture> slot;
  FERROW_TRY_ASSIGN(gfx::Texture texture,
                    render::world_sheet::upload_world_sprite_sheet(canvas, slot, painted.pixels));
  // Needs the uploaded texture, so the upload comes first.
  FERROW_TRY_ASSIGN(render::SheetTextures sheets, render::load_sheet_textures(canvas, texture));
  FERROW_TRY_ASSIGN(render::KitMaterial kit, render::KitMaterial::create(canvas));
  // Plain `new`, because std::make_unique cannot reach the private constructor.
  return std::unique_ptr<WorldRenderers>(
      new WorldRenderers(std::move(texture), std::move(sheets), std::move(kit),
                         render::EntityRenderer::create(canvas, gfx::Font::ui()),
                         render::ParticleRenderer::create(render::build_sprite_registry())));
}

WorldRenderers::WorldRenderers(gfx::Texture painted, render::SheetTextures sheets, render::KitMaterial kit,
                               render::EntityRenderer entities, render::ParticleRenderer particles)
    : painted_(std::move(painted)),
      sheets_(std::move(sheets)),
      kit_(std::move(kit)),
      entities_(std::move(entities)),
      particles_(std::move(particles)) {}

std::unique_ptr<render::MapRenderer> WorldRenderers::build(std::uint64_t seed) {
  // The caller owns the new renderer; this object keeps no record of it.
  return std::make_unique<render::MapRenderer>(render::MapRenderer::create(seed, sheets_, kit_));
}

void WorldRenderers::map_ready(render::MapRenderer* renderer, const MapData& map) {
  // Without a renderer there is nothing to colour, so null is accepted and skipped.
  if (renderer != nullptr) game::apply_map_color_factors(*renderer, map);
}

}  // namespace ferrow::app
