#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "ferrow/game/game_loop/frame.hpp"
#include "ferrow/gfx/canvas.hpp"
#include "ferrow/renderer/world/entity_renderer.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/particles.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world_sheet/world_sprite_sheet.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/map_data.hpp"

// The renderers the game screen draws the world with: a map renderer per map
// seed over the shared sprite sheets and kit material, and the entity and
// particle renderers. Made once the window (and so the canvas) exists.
namespace ferrow::app {

class WorldRenderers final : public game::MapRendererFactory {
 public:
  // Uploads the painted world sheet and loads the embedded ones.
  [[nodiscard]] static Result<std::unique_ptr<WorldRenderers>> create(
      gfx::Canvas& canvas, const render::world_sheet::WorldSpriteSheet& painted);

  [[nodiscard]] std::unique_ptr<render::MapRenderer> build(std::uint64_t seed) override;
  // Gives the renderer the map's colour factors.
  void map_ready(render::MapRenderer* renderer, const MapData& map) override;

  [[nodiscard]] render::EntityRenderer& entities() { return entities_; }
  [[nodiscard]] render::ParticleRenderer& particles() { return particles_; }
  // The sprite sheets the map renderers draw from.
  [[nodiscard]] const render::SheetTextures& sheets() const { return sheets_; }

 private:
  WorldRenderers(gfx::Texture painted, render::SheetTextures sheets, render::KitMaterial kit,
                 render::EntityRenderer entities, render::ParticleRenderer particles);

  gfx::Texture painted_;
  render::SheetTextures sheets_;
  render::KitMaterial kit_;
  render::EntityRenderer entities_;
  render::ParticleRenderer particles_;
};

}  // namespace ferrow::app
