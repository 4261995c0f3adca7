/*
 * Builds a map renderer with its sprite registry, seed and pre-sized buffers in place, and lets
 * its colour factors be changed later.
 */
#include "ferrow/renderer/world/map_renderer.hpp"

namespace ferrow::render {

MapRenderer MapRenderer::create(std::uint64_t map_seed, const SheetTextures& sheets, const KitMaterial& kit,
                                Clock::time_point now) {
  MapRenderer renderer(sheets, kit);
  renderer.registry = build_sprite_registry();
  renderer.created_at = now;
  renderer.lit_tint_cache.reserve(kLitTintRoom);
  renderer.cell_sprites.reserve(kCellSpriteRoom);
  renderer.visible_light.reserve(kVisibleLightRoom);
  renderer.map_seed = map_seed;
  renderer.result_.cover.reserve(kCoverRoom);
  renderer.result_.walls.reserve(kWallRoom);
  renderer.base_squares_.reserve(kBaseSquareRoom);
  renderer.square_runs_.reserve(kBaseSquareRoom);
  return renderer;
}

void MapRenderer::set_color_factors(float r, float g, float b) {
  color_factors = {r, g, b};
  // Tints cached so far belong to the old factors, so they are dropped and have to be worked out
  // anew.
  lit_tint_cache.clear();
}

}  // namespace ferrow::render
