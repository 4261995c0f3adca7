#pragma once

// A game screen drawn into a recording canvas with real renderers: distinct one-texel
// sheet textures, the kit material, a map renderer, a particle renderer and the UI
// renderer, over a built snapshot and map.

#include <memory>
#include <optional>
#include <vector>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/particles.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/ascii_map.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "game_screen_fixtures.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::game::testing {

struct DrawRig {
  gfx::RecordingCanvas canvas{{1280.0f, 720.0f}};
  render::SheetTextures sheets;
  std::optional<render::MapRenderer> map_renderer;
  std::optional<render::ParticleRenderer> particles;
  ui::UiRenderer ui;
  ui::RenderState render;
  std::unique_ptr<GameScreen> screen = GameScreen::create();
  std::shared_ptr<const MapData> map;
  std::optional<proto::WorldSnapshot> snapshot;
  std::optional<session::WorldEntityStore> store;
  FakeSessionView* session = nullptr;
  bool with_map_renderer = true;
  float dt = 1.0f / 60.0f;

  DrawRig() {
    const std::vector<std::uint8_t> texel(4, 0xFF);
    for (auto& texture : sheets.textures) texture = canvas.create_texture(1, 1, texel).value();
    auto kit = render::KitMaterial::create(canvas);
    map_renderer.emplace(render::MapRenderer::create(1, sheets, kit.value()));
    particles.emplace(render::ParticleRenderer::create(map_renderer->registry));
    ui.set_screen_size({1280.0f, 720.0f});
    render.camera = camera_at(8.0f, 8.0f);
    canvas.clear_commands();
  }

  ui::DrawContext context() {
    ui::DrawContext ctx = ui::draw_context_from(canvas, render, dt);
    ctx.ui = &ui;
    ctx.map = map.get();
    ctx.snapshot = snapshot ? &*snapshot : nullptr;
    ctx.map_renderer = with_map_renderer ? &*map_renderer : nullptr;
    ctx.particle_renderer = &*particles;
    ctx.world_entities = store ? &*store : nullptr;
    ctx.session_view = session;
    return ctx;
  }

  // One world set-up, as the draw runs it.
  std::optional<WorldFrame> setup() {
    ui::DrawContext ctx = context();
    return screen->draw_world_setup(ctx);
  }
  void draw() {
    ui::DrawContext ctx = context();
    screen->draw(ctx);
  }

  std::uint64_t texture_id(render::SheetSlot slot) const { return sheets[slot].id(); }
  // How many quads were drawn from one sheet.
  std::size_t quads_from(render::SheetSlot slot) const {
    std::size_t n = 0;
    for (const auto& q : canvas.all<gfx::RecordingCanvas::TextureQuad>())
      n += q.texture_id == texture_id(slot);
    return n;
  }
};

// A map parsed from its legend rows, with every cell at static light `light` for
// the first `lit_cells` cells (the rest lie beyond the light map).
inline std::shared_ptr<const MapData> ascii_map(std::string_view text, float light = 1.0f,
                                                std::optional<std::size_t> lit_cells = std::nullopt) {
  auto map = std::make_shared<MapData>(parse_ascii_map_text(text).value());
  map->light.assign(lit_cells.value_or(static_cast<std::size_t>(map->width * map->height)), light);
  return map;
}

}  // namespace ferrow::game::testing
