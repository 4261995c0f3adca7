// The whole game-screen frame over the benchmarks' busy scene: the screen's update
// (sight, the 40 lights, explored memory) and its whole draw (map, props,
// characters, projectiles, the 100 particle emitters, overlays and the HUD) into a
// counting canvas. The viewer stands still, or walks: every frame the eye moves a
// step and the facing turns a little, so sight cannot reuse the frame before. Each
// case runs a fixed number of frames after a warm-up frame, with callgrind's
// collection on only around them:
//   scripts/bench-instructions build/release/bench/ferrow-bench-busy_frame
//
// Args: the view range in tiles, then 0 standing or 1 walking.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"
#include "ferrow/renderer/world/entity_renderer.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/particles.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "scene_session.hpp"
#include "world_scene.hpp"

namespace {

using namespace ferrow;

constexpr int kFrames = 64;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// The middle of a room of the scene's map (walls stand every 16 cells).
constexpr Vec2 kStart{50.3f, 56.6f};
// A walking viewer: a step a frame (6 tiles a second) and a slow turn.
constexpr float kStep = 0.1f;
constexpr float kTurn = 0.02f;

// The busy scene moved to the middle of the map: the props and lights keep their
// places around the player; the enemies, players, projectiles and emitters are
// spread over the view.
struct BusyScene {
  bench::WorldScene scene = bench::world_scene();
  std::vector<proto::ParticleEmitterSnapshot> emitters;

  explicit BusyScene(float range) {
    proto::WorldSnapshot& snap = scene.snapshot;
    const Vec2 old = snap.local_player.position;
    const float sx = kStart.x - old.x;
    const float sy = kStart.y - old.y;
    for (auto& p : scene.props) p.position = {p.position.x + sx, p.position.y + sy};
    for (auto& l : scene.lights) l.position = {l.position.x + sx, l.position.y + sy};
    auto spread = [](std::uint64_t i, std::uint64_t salt) {
      const std::uint32_t h = bench::scene_hash(i, salt);
      return Vec2{kStart.x - 9.5f + static_cast<float>(h % 1900) / 100.0f,
                  kStart.y - 5.0f + static_cast<float>((h >> 12) % 1000) / 100.0f};
    };
    std::vector<proto::EnemySnapshot> enemies(snap.enemies.begin(), snap.enemies.end());
    for (std::size_t i = 0; i < enemies.size(); ++i) enemies[i].position = spread(i, 21);
    snap.enemies = proto::SharedList<proto::EnemySnapshot>(std::move(enemies));
    std::vector<proto::ProjectileSnapshot> projectiles(snap.projectiles.begin(), snap.projectiles.end());
    for (std::size_t i = 0; i < projectiles.size(); ++i) {
      projectiles[i].position = spread(i, 22);
      projectiles[i].rotation = static_cast<float>(i) * 0.37f;
    }
    snap.projectiles = proto::SharedList<proto::ProjectileSnapshot>(std::move(projectiles));
    std::vector<proto::PlayerSnapshot> players(snap.players.begin(), snap.players.end());
    for (std::size_t i = 0; i < players.size(); ++i) players[i].position = spread(i, 31);
    snap.players = proto::SharedList<proto::PlayerSnapshot>(std::move(players));
    emitters.assign(snap.particle_emitters.begin(), snap.particle_emitters.end());
    for (std::size_t i = 0; i < emitters.size(); ++i) {
      emitters[i].position = spread(i, 23);
      emitters[i].layer = ParticleLayer{static_cast<std::uint8_t>(i % kParticleLayerCount)};
      emitters[i].elapsed = 5.0f + static_cast<float>(i % 50);
    }
    snap.particle_emitters = proto::SharedList<proto::ParticleEmitterSnapshot>(emitters);
    snap.local_player.position = kStart;
    snap.local_player.fov_range = range;
    scene.camera.focus_x = kStart.x;
    scene.camera.focus_y = kStart.y;
  }
};

void BM_BusyFrame(benchmark::State& state) {
  BusyScene busy(static_cast<float>(state.range(0)));
  const bool walking = state.range(1) != 0;
  bench::WorldScene& scene = busy.scene;
  auto map = std::make_shared<const MapData>(scene.map);
  bench::SceneSession session(map, kStart);
  session::WorldEntityStore store;
  store.lights.edit() = scene.lights;
  store.props.edit() = scene.props;
  store.derive_lights();
  store.rebuild(*map);

  gfx::CountingCanvas canvas;
  const gfx::Texture painted;
  const auto sheets = render::load_sheet_textures(canvas, painted);
  const auto kit = render::KitMaterial::create(canvas);
  auto icons = render::icons::build_item_icon_sheet();
  if (!sheets.ok() || !kit.ok() || !icons.ok()) {
    state.SkipWithError("sheets, kit material or icons failed");
    return;
  }
  render::MapRenderer map_renderer = render::MapRenderer::create(map->seed, sheets.value(), kit.value());
  render::ParticleRenderer particles = render::ParticleRenderer::create(map_renderer.registry);
  render::EntityRenderer entities = render::EntityRenderer::create(canvas, gfx::Font::ui());
  ui::UiRenderer ui;
  ui.set_screen_size({scene.camera.viewport_w, scene.camera.viewport_h});
  auto screen = game::GameScreen::create();
  std::vector<ui::UiAction> actions;
  gfx::TextInput input;
  input.screen_w = scene.camera.viewport_w;
  input.screen_h = scene.camera.viewport_h;
  ui::RenderState render;

  Vec2 eye = kStart;
  float step = kStep;
  auto frame = [&] {
    if (walking) {
      // Back and forth inside the room, turning all the while.
      if (eye.x + step > kStart.x + 11.0f || eye.x + step < kStart.x) step = -step;
      eye.x += step;
      eye.y += step * 0.25f;
      scene.snapshot.local_player.rotation += kTurn;
      session.set_position(eye);
      scene.snapshot.local_player.position = eye;
      scene.camera.focus_x = eye.x;
      scene.camera.focus_y = eye.y;
    }
    for (proto::ParticleEmitterSnapshot& e : busy.emitters) e.elapsed += kFrameSeconds;
    scene.snapshot.particle_emitters = proto::SharedList<proto::ParticleEmitterSnapshot>(busy.emitters);
    scene.snapshot.world_time += kFrameSeconds;

    actions.clear();
    ui::ScreenContext update{.actions = actions, .text = &input};
    update.session = &session;
    update.snapshot = &scene.snapshot;
    update.world_entities = &store;
    update.camera = &scene.camera;
    (void)screen->update(update, kFrameSeconds);

    render.camera = scene.camera;
    ui::DrawContext draw = ui::draw_context_from(canvas, render, kFrameSeconds);
    draw.ui = &ui;
    draw.entity_renderer = &entities;
    draw.particle_renderer = &particles;
    draw.icon_sheet = &icons.value();
    draw.map_renderer = &map_renderer;
    draw.session_view = &session;
    draw.world_entities = &store;
    draw.snapshot = &scene.snapshot;
    draw.map = map.get();
    draw.camera = &scene.camera;
    screen->draw(draw);
    screen->draw_foreground(draw);
  };
  frame();
  canvas.reset_counts();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) frame();
  CALLGRIND_TOGGLE_COLLECT;
  const auto frames = static_cast<double>(state.iterations());
  state.counters["visible_tiles"] = static_cast<double>(screen->visible_tiles.size());
  state.counters["texture_draws"] = static_cast<double>(canvas.counts().texture_draws) / frames;
  state.counters["texture_changes"] = static_cast<double>(canvas.counts().texture_changes) / frames;
  state.counters["shapes"] = static_cast<double>(canvas.counts().shapes) / frames;
}
BENCHMARK(BM_BusyFrame)
    ->ArgNames({"range", "walking"})
    ->Args({24, 0})
    ->Args({12, 1})
    ->Args({24, 1})
    ->Iterations(kFrames);

}  // namespace
