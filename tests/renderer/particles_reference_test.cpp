// The particle renderer's pool against the particles' own generators made one
// at a time: continuous particle j comes from the generator of seed
// seed x 0x517CC1B727220A95 + j, a burst's particles from one generator of the
// emitter's seed, in order.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/world/particles.hpp"
#include "ferrow/shared/saturating.hpp"

namespace ferrow::render {
namespace {

constexpr std::uint64_t kSeedMix = 0x517CC1B727220A95ull;

void advance(Particle& p, Vec2 accel, float t) {
  p.x = p.x + p.vx * t + 0.5f * accel.x * t * t;
  p.y = p.y + p.vy * t + 0.5f * accel.y * t * t;
  p.vx = p.vx + accel.x * t;
  p.vy = p.vy + accel.y * t;
}

// The live particles of a valid emitter, each from a fresh generator.
std::vector<Particle> reference_particles(const ParticleEmitterView& e) {
  const ParticleSpawnConfig& c = *e.config;
  std::vector<Particle> out;
  if (e.mode == kBurstEmitterMode) {
    if (!(e.elapsed < c.lifetime.max)) return out;
    ChaChaRng rng = ChaChaRng::seed_from_u64(e.seed, kChaCha8DoubleRounds);
    for (std::uint32_t i = 0; i < std::min(c.count, ParticleRenderer::kMaxParticlesPerEmitter); ++i) {
      Particle p = ParticleRenderer::spawn(rng, e);
      p.age = e.elapsed;
      if (e.elapsed > 0.0f) advance(p, c.acceleration, e.elapsed);
      if (p.age < p.lifetime) out.push_back(p);
    }
    return out;
  }
  if (!e.active || !(c.rate > 0.0f)) return out;
  const float interval = 1.0f / c.rate;
  const auto first = saturating_cast<std::uint32_t>(std::floor(std::max(e.elapsed - c.lifetime.max, 0.0f) / interval));
  const auto last = saturating_cast<std::uint32_t>(std::floor(e.elapsed / interval));
  const std::uint32_t n = std::min({last - first + 1u, c.count, ParticleRenderer::kMaxParticlesPerEmitter});
  for (std::uint32_t k = 0; k < n; ++k) {
    const std::uint32_t j = first + k;
    ChaChaRng rng = ChaChaRng::seed_from_u64(e.seed * kSeedMix + j, kChaCha8DoubleRounds);
    Particle p = ParticleRenderer::spawn(rng, e);
    p.age = e.elapsed - static_cast<float>(j) * interval;
    if (p.age > 0.0f) advance(p, c.acceleration, p.age);
    if (p.age < p.lifetime) out.push_back(p);
  }
  return out;
}

struct Case {
  const char* name;
  float rate;
  std::uint32_t count;
  FloatRange lifetime;
  float spread;
  std::uint8_t variance;
  std::size_t kinds;
  bool emitter_frame;
  std::uint8_t mode;
  std::uint64_t seed;
};

// Rates and counts on both sides of a batch of generators, jittered colours
// (which draw more words), several kinds, cones turned by the emitter, bursts.
constexpr Case kCases[] = {
    {"smoke", 30.0f, 50, {0.5f, 1.0f}, 1.2f, 12, 2, false, 0, 1},
    {"one a second", 1.0f, 5, {2.0f, 3.0f}, 0.0f, 0, 1, false, 0, 0},
    {"dense", 400.0f, 1000, {1.0f, 2.5f}, 6.28f, 40, 5, false, 0, 0xDEADBEEFCAFEull},
    {"just over a batch", 65.0f, 70, {0.9f, 1.0f}, 3.0f, 255, 3, true, 0, 77},
    {"capped", 2000.0f, 5000, {0.5f, 1.0f}, 1.0f, 3, 2, true, 0, ~std::uint64_t{0}},
    {"burst", 0.0f, 24, {0.5f, 2.0f}, 6.28f, 12, 4, false, 2, 5},
    {"big burst", 0.0f, 300, {1.0f, 1.5f}, 2.0f, 0, 1, true, 2, 9},
};
constexpr float kElapsed[] = {0.0f, 0.016f, 0.7f, 5.0f, 31.25f, 1000.3f, 1.0e7f};

TEST(ParticleGenerators, PoolMatchesOneGeneratorPerParticle) {
  ParticleRenderer renderer = ParticleRenderer::create(build_sprite_registry());
  for (const Case& c : kCases) {
    ParticleSpawnConfig config;
    config.rate = c.rate;
    config.count = c.count;
    config.lifetime = c.lifetime;
    config.speed = {0.5f, 3.0f};
    config.spread = c.spread;
    config.direction = -1.2f;
    config.acceleration = {0.3f, -0.4f};
    config.direction_frame = c.emitter_frame ? DirectionFrame::Emitter : DirectionFrame::World;
    for (std::size_t k = 0; k < c.kinds; ++k) config.visuals.kinds.push_back(ParticleKind{static_cast<std::uint8_t>(k)});
    config.visuals.color = {180, 20, 250};
    config.visuals.color_variance = {c.variance, c.variance, c.variance};
    for (const float elapsed : kElapsed) {
      ParticleEmitterView e;
      e.seed = c.seed;
      e.x = 12.25f;
      e.y = -3.5f;
      e.config = &config;
      e.elapsed = elapsed;
      e.angle = 0.7f;
      e.mode = c.mode;
      e.active = true;
      renderer.begin_frame();
      renderer.update_emitter(e);
      const std::vector<Particle> expected = reference_particles(e);
      ASSERT_EQ(renderer.pool().size(), expected.size()) << c.name << " at " << elapsed;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(renderer.pool()[i], expected[i]) << c.name << " at " << elapsed << ", particle " << i;
      }
    }
  }
}

// Frame after frame the renderer keeps what it spawned; the pool must still be
// what fresh generators give when time runs on, jumps back, the emitter turns,
// its configuration changes, and two emitters share a seed.
TEST(ParticleGenerators, KeptParticlesMatchFreshOnesFrameAfterFrame) {
  ParticleRenderer renderer = ParticleRenderer::create(build_sprite_registry());
  ParticleSpawnConfig config;
  config.rate = 45.0f;
  config.count = 80;
  config.lifetime = {0.4f, 1.5f};
  config.speed = {0.5f, 3.0f};
  config.spread = 2.0f;
  config.direction = 0.5f;
  config.acceleration = {0.0f, 0.8f};
  config.direction_frame = DirectionFrame::Emitter;
  config.visuals.kinds = {ParticleKind{1}, ParticleKind{3}};
  config.visuals.color = {100, 150, 200};
  config.visuals.color_variance = {20, 0, 5};
  ParticleSpawnConfig other = config;
  other.speed = {1.0f, 1.5f};

  ParticleEmitterView a;
  a.seed = 42;
  a.x = 3.0f;
  a.y = 4.0f;
  a.config = &config;
  a.elapsed = 2.0f;
  a.active = true;
  ParticleEmitterView b = a;  // the same seed, another configuration and place
  b.config = &other;
  b.x = 9.0f;
  auto check = [&](const ParticleEmitterView& e, int frame) {
    renderer.update_emitter(e);
    const std::vector<Particle> expected = reference_particles(e);
    ASSERT_EQ(renderer.pool().size(), expected.size()) << "frame " << frame;
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(renderer.pool()[i], expected[i]) << "frame " << frame;
  };
  for (int frame = 0; frame < 200; ++frame) {
    renderer.begin_frame();
    a.elapsed += 1.0f / 60.0f;
    b.elapsed += 1.0f / 30.0f;
    if (frame == 50) a.elapsed -= 1.0f;   // time jumps back
    if (frame == 80) a.angle = 0.3f;      // the emitter turns
    if (frame == 110) config.spread = 0.5f;  // and its configuration changes
    if (frame == 140) a.x += 2.0f;        // it moves
    if (frame == 170) a.elapsed += 500.0f;  // far ahead
    check(a, frame);
    if (frame % 3 != 0) check(b, frame);  // now and then not drawn for a frame
  }
}

// A burst's particles are spawned once and aged each frame. Its kept particles
// must follow the burst through time, moves, turns and configuration changes, stay apart
// from a continuous emitter of the same seed, configuration and angle, and grow
// when a frame's budget cut the burst short the frame before.
TEST(ParticleGenerators, KeptBurstParticlesMatchFreshOnesFrameAfterFrame) {
  ParticleRenderer renderer = ParticleRenderer::create(build_sprite_registry());
  ParticleSpawnConfig config;
  config.rate = 40.0f;  // read only by the continuous twin
  config.count = 24;
  config.lifetime = {0.5f, 3.0f};
  config.speed = {0.5f, 3.0f};
  config.spread = 6.0f;
  config.acceleration = {0.2f, 0.8f};
  config.direction_frame = DirectionFrame::Emitter;
  config.visuals.kinds = {ParticleKind{0}, ParticleKind{4}, ParticleKind{7}};
  config.visuals.color = {240, 120, 10};
  config.visuals.color_variance = {30, 9, 0};
  ParticleEmitterView burst;
  burst.seed = 7;
  burst.x = 5.0f;
  burst.y = 6.0f;
  burst.config = &config;
  burst.mode = kBurstEmitterMode;
  ParticleEmitterView twin = burst;
  twin.mode = 0;
  twin.active = true;
  twin.elapsed = 1.0f;

  // Continuous emitters that take all but `left` of a frame's particle budget.
  ParticleSpawnConfig hog = config;
  hog.rate = 5000.0f;
  hog.count = ParticleRenderer::kMaxParticlesPerEmitter;
  hog.lifetime = {1.0f, 1.0f};
  const auto spend_budget_but = [&](std::uint32_t left) {
    ParticleEmitterView e = twin;
    e.config = &hog;
    e.elapsed = 2.0f;
    std::uint32_t budget = ParticleRenderer::kMaxParticlesPerFrame - left;
    for (std::uint64_t i = 0; budget > 0; ++i) {
      hog.count = std::min(budget, ParticleRenderer::kMaxParticlesPerEmitter);
      e.seed = 1000 + i;
      renderer.update_emitter(e);
      budget -= hog.count;
    }
  };
  const auto check = [&](const ParticleEmitterView& e, int frame) {
    renderer.update_emitter(e);
    const std::vector<Particle> expected = reference_particles(e);
    ASSERT_EQ(renderer.pool().size(), expected.size()) << "frame " << frame;
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(renderer.pool()[i], expected[i]) << "frame " << frame;
  };
  for (int frame = 0; frame < 150; ++frame) {
    renderer.begin_frame();
    burst.elapsed = frame == 0 ? 0.0f : burst.elapsed + 1.0f / 60.0f;
    twin.elapsed += 1.0f / 60.0f;
    if (frame == 40) burst.angle = -1.1f;       // the burst turns
    if (frame == 60) config.spread = 1.0f;       // its configuration changes
    if (frame == 70) burst.x += 3.0f;            // it moves
    if (frame == 80) burst.elapsed = 0.1f;       // a new burst of the same emitter
    if (frame == 100) {
      // Another burst, whose first frame leaves it only ten particles of the budget.
      burst.seed = 8;
      spend_budget_but(10);
      ParticleSpawnConfig cut = config;
      cut.count = 10;
      ParticleEmitterView seen = burst;
      seen.config = &cut;
      renderer.update_emitter(burst);
      const std::vector<Particle> expected = reference_particles(seen);
      ASSERT_EQ(renderer.pool().size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(renderer.pool()[i], expected[i]);
      continue;
    }
    check(burst, frame);
    check(twin, frame);
  }
}

}  // namespace
}  // namespace ferrow::render
