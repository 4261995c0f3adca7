#pragma once

// A fixed particle scene: every particle kind once in a row, tinted red at full light;
// a smoke column (layer 1) and a spark burst (layer 2) under full light; and one dust
// picture on layer 0 over a cell that is explored but out of sight. Drawn by
// ferrow-world-view --particles fixture and checked by the particle picture test.

#include <cstdint>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/renderer/world/particles.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::render::scenes {

// The view the scene is laid out for: centred here, this many pixels.
inline constexpr gfx::Point kParticleFocus{5.0f, 3.0f};
inline constexpr std::uint32_t kParticleViewWidth = 640;
inline constexpr std::uint32_t kParticleViewHeight = 384;
// Where kind 0 of the row of kinds is drawn (size 1, red).
inline constexpr gfx::Point kParticleKind0{0.6f, 1.0f};
// The dust picture: white at size 1, over the explored cell it stands in.
inline constexpr gfx::Point kParticleDust{8.5f, 4.5f};

inline constexpr std::uint32_t kParticleFieldSide = 16;
inline constexpr float kParticleRowStep = 0.8f;
inline constexpr float kParticleRowAlpha = 0.75f;

struct ParticleFixture {
  ParticleSpawnConfig smoke;
  ParticleSpawnConfig sparks;
  ParticleSpawnConfig dust;
};

inline ParticleFixture particle_fixture() {
  ParticleFixture f;
  ParticleSpawnConfig& smoke = f.smoke;
  smoke.rate = 12.0f;
  smoke.count = 40;
  smoke.lifetime = {1.5f, 2.5f};
  smoke.speed = {0.6f, 1.0f};
  smoke.spread = 0.6f;
  smoke.direction = -1.5708f;
  smoke.visuals.kinds = {ParticleKind{0}, ParticleKind{3}};
  smoke.visuals.color = {170, 170, 180};
  smoke.visuals.color_variance = {20, 20, 20};
  smoke.visuals.alpha_start = 0.8f;
  smoke.visuals.alpha_end = 0.05f;
  smoke.visuals.size_start = 0.3f;
  smoke.visuals.size_end = 0.9f;
  ParticleSpawnConfig& sparks = f.sparks;
  sparks = smoke;
  sparks.rate = 0.0f;
  sparks.count = 30;
  sparks.lifetime = {0.6f, 0.9f};
  sparks.speed = {2.0f, 4.0f};
  sparks.spread = 6.2832f;
  sparks.acceleration = {0.0f, 3.0f};
  sparks.visuals.kinds = {ParticleKind{5}, ParticleKind{10}};
  sparks.visuals.color = {255, 190, 60};
  sparks.visuals.size_start = 0.25f;
  sparks.visuals.size_end = 0.1f;
  ParticleSpawnConfig& dust = f.dust;
  dust = smoke;
  dust.rate = 0.0f;
  dust.count = 1;
  dust.speed = {0.0f, 0.0f};
  dust.visuals.kinds = {ParticleKind{0}};
  dust.visuals.color = {255, 255, 255};
  dust.visuals.color_variance = {};
  dust.visuals.alpha_start = dust.visuals.alpha_end = 1.0f;
  dust.visuals.size_start = dust.visuals.size_end = 1.0f;
  return f;
}

// Draws the scene over whatever the canvas holds. `particles` is the particle sheet.
inline void draw_particle_fixture(gfx::Canvas& canvas, ParticleRenderer& renderer, const ParticleFixture& f,
                                  const WorldCamera& camera, const gfx::Texture& particles) {
  for (std::uint8_t k = 0; k < kParticleKindCount; ++k) {
    const float x = kParticleKind0.x + kParticleRowStep * static_cast<float>(k);
    renderer.draw_particle(canvas, ParticleKind{k}, {1.0f, 0.0f, 0.0f, 1.0f}, camera, particles, x,
                           kParticleKind0.y, kParticleRowAlpha);
  }
  const std::vector<ParticleEmitterView> emitters = {
      {7, 2.0f, 5.0f, &f.smoke, 4.0f, 0.0f, 0, ParticleLayer{1}, true},
      {8, 6.0f, 3.5f, &f.sparks, 0.25f, 0.0f, kBurstEmitterMode, ParticleLayer{2}, true},
      {9, kParticleDust.x, kParticleDust.y, &f.dust, 0.0f, 0.0f, kBurstEmitterMode, ParticleLayer{0}, true},
  };
  ExploredCells explored;
  explored.reset(kParticleFieldSide, kParticleFieldSide);
  static_cast<void>(explored.insert(static_cast<std::uint64_t>(kParticleDust.x),
                                    static_cast<std::uint64_t>(kParticleDust.y)));
  LightField fog;
  fog.fog_of_war = true;
  fog.explored_cells = &explored;
  const std::vector<float> full(kParticleFieldSide * kParticleFieldSide, 1.0f);
  LightField lit;
  lit.static_light = full;
  lit.static_width = kParticleFieldSide;
  renderer.begin_frame();
  renderer.draw_base_layer(canvas, emitters, camera, fog, particles);
  renderer.draw_layer(canvas, emitters, ParticleLayer{1}, camera, lit, particles);
  renderer.draw_layer(canvas, emitters, ParticleLayer{2}, camera, lit, particles);
}

}  // namespace ferrow::render::scenes
