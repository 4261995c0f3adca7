#pragma once

// The benchmarks' busy scene as the game screen draws it, frame after frame: the
// scene moved to the middle of the map, its session and entity store, and one
// viewer's screen with the renderers that keep state between frames. The
// whole-frame benchmark runs it; the tests draw it twice to compare.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/gfx/texture.hpp"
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
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::bench {

inline constexpr float kBusyFrameSeconds = 1.0f / 60.0f;
// The middle of a room of the scene's map (walls stand every 16 cells).
inline constexpr Vec2 kBusyStart{50.3f, 56.6f};
// A walking viewer: a step a frame (6 tiles a second) and a slow turn.
inline constexpr float kBusyStep = 0.1f;
inline constexpr float kBusyTurn = 0.02f;

// What a viewer of the busy scene does and sees.
struct BusyView {
  float range = kSceneFov;
  bool walking = false;
  // The scene's particles are transparent and sizeless (the benchmarks pay for
  // regenerating them, not for drawing them); these are coloured, fade and shrink.
  bool visible_particles = false;
};

// The busy scene moved to the middle of the map: the props and lights keep their
// places around the player; the enemies, players, projectiles and emitters are
// spread over the view.
struct BusyScene {
  WorldScene scene = world_scene();
  std::vector<proto::ParticleEmitterSnapshot> emitters;

  explicit BusyScene(const BusyView& view) {
    proto::WorldSnapshot& snap = scene.snapshot;
    const Vec2 old = snap.local_player.position;
    const float sx = kBusyStart.x - old.x;
    const float sy = kBusyStart.y - old.y;
    for (auto& p : scene.props) p.position = {p.position.x + sx, p.position.y + sy};
    for (auto& l : scene.lights) l.position = {l.position.x + sx, l.position.y + sy};
    auto spread = [](std::uint64_t i, std::uint64_t salt) {
      const std::uint32_t h = scene_hash(i, salt);
      return Vec2{kBusyStart.x - 9.5f + static_cast<float>(h % 1900) / 100.0f,
                  kBusyStart.y - 5.0f + static_cast<float>((h >> 12) % 1000) / 100.0f};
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
      if (view.visible_particles && emitters[i].config) {
        ParticleSpawnConfig config = emitters[i].config->get();
        config.visuals.color = {200, 150, 90};
        config.visuals.color_variance = {40, 30, 20};
        config.visuals.alpha_start = 1.0f;
        config.visuals.alpha_end = 0.2f;
        config.visuals.size_start = 0.3f;
        config.visuals.size_end = 0.1f;
        emitters[i].config = proto::Shared<ParticleSpawnConfig>(std::move(config));
      }
    }
    snap.particle_emitters = proto::SharedList<proto::ParticleEmitterSnapshot>(emitters);
    snap.local_player.position = kBusyStart;
    snap.local_player.fov_range = view.range;
    scene.camera.focus_x = kBusyStart.x;
    scene.camera.focus_y = kBusyStart.y;
  }
};

// What the screens of several viewers may share: textures, the kit material, the
// icons and the text renderer.
struct BusySharedDrawing {
  render::SheetTextures sheets;
  render::KitMaterial kit;
  render::icons::ItemIconSheet icons;
  render::EntityRenderer entities;

  // None when the sheets, the kit material or the icons cannot be made.
  [[nodiscard]] static std::optional<BusySharedDrawing> make(gfx::Canvas& canvas) {
    const gfx::Texture painted;
    auto sheets = render::load_sheet_textures(canvas, painted);
    auto kit = render::KitMaterial::create(canvas);
    auto icons = render::icons::build_item_icon_sheet();
    if (!sheets.ok() || !kit.ok() || !icons.ok()) return std::nullopt;
    return BusySharedDrawing{std::move(sheets.value()), std::move(kit.value()), std::move(icons.value()),
                             render::EntityRenderer::create(canvas, gfx::Font::ui())};
  }
};

// One viewer of the busy scene: its screen and the renderers that keep state
// between frames. Each frame moves the viewer (when walking), ages the emitters,
// updates the screen and draws it.
class BusyViewer {
 public:
  BusyViewer(const BusyView& view, const BusySharedDrawing& shared, render::MapRenderer::Clock::time_point created)
      : busy_(view),
        walking_(view.walking),
        map_(std::make_shared<const MapData>(busy_.scene.map)),
        session_(map_, kBusyStart),
        map_renderer_(render::MapRenderer::create(map_->seed, shared.sheets, shared.kit, created)),
        particles_(render::ParticleRenderer::create(map_renderer_.registry)),
        screen_(game::GameScreen::create()) {
    store_.lights.edit() = busy_.scene.lights;
    store_.props.edit() = busy_.scene.props;
    store_.derive_lights();
    store_.rebuild(*map_);
    const render::WorldCamera& camera = busy_.scene.camera;
    ui_.set_screen_size({camera.viewport_w, camera.viewport_h});
    input_.screen_w = camera.viewport_w;
    input_.screen_h = camera.viewport_h;
  }

  void frame(gfx::Canvas& canvas, BusySharedDrawing& shared) {
    WorldScene& scene = busy_.scene;
    if (walking_) {
      // Back and forth inside the room, turning all the while.
      if (eye_.x + step_ > kBusyStart.x + 11.0f || eye_.x + step_ < kBusyStart.x) step_ = -step_;
      eye_.x += step_;
      eye_.y += step_ * 0.25f;
      scene.snapshot.local_player.rotation += kBusyTurn;
      session_.set_position(eye_);
      scene.snapshot.local_player.position = eye_;
      scene.camera.focus_x = eye_.x;
      scene.camera.focus_y = eye_.y;
    }
    for (proto::ParticleEmitterSnapshot& e : busy_.emitters) e.elapsed += kBusyFrameSeconds;
    scene.snapshot.particle_emitters = proto::SharedList<proto::ParticleEmitterSnapshot>(busy_.emitters);
    scene.snapshot.world_time += kBusyFrameSeconds;

    actions_.clear();
    ui::ScreenContext update{.actions = actions_, .text = &input_};
    update.session = &session_;
    update.snapshot = &scene.snapshot;
    update.world_entities = &store_;
    update.camera = &scene.camera;
    (void)screen_->update(update, kBusyFrameSeconds);

    render_.camera = scene.camera;
    ui::DrawContext draw = ui::draw_context_from(canvas, render_, kBusyFrameSeconds);
    draw.ui = &ui_;
    draw.entity_renderer = &shared.entities;
    draw.particle_renderer = &particles_;
    draw.icon_sheet = &shared.icons;
    draw.map_renderer = &map_renderer_;
    draw.session_view = &session_;
    draw.world_entities = &store_;
    draw.snapshot = &scene.snapshot;
    draw.map = map_.get();
    draw.camera = &scene.camera;
    screen_->draw(draw);
    screen_->draw_foreground(draw);
  }

  [[nodiscard]] game::GameScreen& screen() { return *screen_; }
  // Replaces the particle renderer with a fresh one, as if no frame came before.
  void renew_particles() { particles_ = render::ParticleRenderer::create(map_renderer_.registry); }

 private:
  BusyScene busy_;
  bool walking_;
  std::shared_ptr<const MapData> map_;
  SceneSession session_;
  session::WorldEntityStore store_;
  render::MapRenderer map_renderer_;
  render::ParticleRenderer particles_;
  std::unique_ptr<game::GameScreen> screen_;
  ui::UiRenderer ui_;
  std::vector<ui::UiAction> actions_;
  gfx::TextInput input_;
  ui::RenderState render_;
  Vec2 eye_ = kBusyStart;
  float step_ = kBusyStep;
};

}  // namespace ferrow::bench
