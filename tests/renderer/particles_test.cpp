/*
 * Checks that the particle renderer rebuilds an emitter's particles from its seed, config and
 * elapsed time, then draws them lit and culled. The fixture sets up a camera, a fully lit map and
 * a recording canvas. Its helpers either draw one emitter and return the quads, or call
 * update_emitter and copy the pool. Budget and statistics run on from one call to the next until
 * begin_frame, so tests that read them start a new frame first. The last two tests stand alone and
 * cover the choice of emitter mode and allocation in steady frames.
 */
#include "ferrow/renderer/world/particles.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/explored_cells.hpp"

namespace ferrow::render {
namespace {

using Quad = gfx::RecordingCanvas::TextureQuad;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Baseline that tests change one field at a time. As a burst it gives 100 particles that all live
// at least 0.5 s. As a continuous emitter its rate of 10 and longest life of 1 s put about ten
// births in the window, so the count of 100 does not limit it.
ParticleSpawnConfig smoke() {
  ParticleSpawnConfig c;
  c.rate = 10.0f;
  c.count = 100;
  c.lifetime = {0.5f, 1.0f};
  c.speed = {0.5f, 2.0f};
  c.spread = 1.0f;
  c.direction = -1.5f;
  c.acceleration = {0.0f, 0.5f};
  c.visuals.kinds = {ParticleKind{1}, ParticleKind{4}, ParticleKind{10}};
  c.visuals.color = {200, 180, 160};
  c.visuals.alpha_start = 1.0f;
  c.visuals.alpha_end = 0.5f;
  c.visuals.size_start = 0.5f;
  c.visuals.size_end = 0.5f;
  return c;
}

// The view keeps a pointer to the config, so the config must outlive it, and later edits to the
// config show through the same view. The fixed seed makes runs repeatable, and (10.5, 8.5) is the
// middle of cell (10, 8), close to the fixture camera's focus.
ParticleEmitterView emitter_of(const ParticleSpawnConfig& config, float elapsed, std::uint8_t mode = 0) {
  ParticleEmitterView e;
  e.seed = 0xC0FFEE;
  e.x = 10.5f;
  e.y = 8.5f;
  e.config = &config;
  e.elapsed = elapsed;
  e.mode = mode;
  e.layer = ParticleLayer{1};
  e.active = true;
  return e;
}

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera.focus_x = 10.0f;
    camera.focus_y = 8.0f;
    camera.viewport_w = 1280.0f;
    camera.viewport_h = 720.0f;
    // Full light on a 32 x 32 map.
    static_light.assign(32 * 32, 1.0f);
    light.static_light = static_light;
    light.static_width = 32;
    // 4 x 4 pixels at 4 bytes each make the 64 bytes; the create call must match that size.
    texture = canvas.create_texture(4, 4, std::vector<std::uint8_t>(64, 255)).value();
    // Opens the first frame, so a test that makes a single call can read the statistics without
    // starting a frame itself.
    renderer.begin_frame();
  }

  // Clears the recorded commands first, so the result holds the quads of this call alone. It does
  // not begin a frame: spawned counts and the used budget add up over several calls.
  std::vector<Quad> draw_upper(const ParticleEmitterView& e) {
    canvas.clear_commands();
    renderer.draw_layer(canvas, std::span(&e, 1), e.layer, camera, light, texture);
    return canvas.all<Quad>();
  }
  // Takes the view by value because it moves the emitter to layer 0, the layer that
  // draw_base_layer picks.
  std::vector<Quad> draw_base(ParticleEmitterView e) {
    e.layer = ParticleLayer{0};
    canvas.clear_commands();
    renderer.draw_base_layer(canvas, std::span(&e, 1), camera, light, texture);
    return canvas.all<Quad>();
  }
  // Runs the update without camera, light or canvas, so it shows particles before any culling or
  // visibility cut. The pool is copied out because the next update refills it.
  std::vector<Particle> pool_of(const ParticleEmitterView& e) {
    renderer.update_emitter(e);
    return {renderer.pool().begin(), renderer.pool().end()};
  }

  ParticleRenderer renderer = ParticleRenderer::create(build_sprite_registry());
  gfx::RecordingCanvas canvas;
  gfx::Texture texture;
  WorldCamera camera;
  std::vector<float> static_light;
  LightField light;
};

// Equality is exact because particles depend on the inputs alone. The update at 0.3 s in between
// would expose state carried over from one call to the next.
TEST_F(ParticleTest, SameElapsedGivesIdenticalParticles) {
  const ParticleSpawnConfig config = smoke();
  for (const std::uint8_t mode : {std::uint8_t{0}, kBurstEmitterMode}) {
    const ParticleEmitterView e = emitter_of(config, 0.75f, mode);
    const std::vector<Particle> first = pool_of(e);
    ASSERT_FALSE(first.empty());
    (void)pool_of(emitter_of(config, 0.3f, mode));  // something else in between
    EXPECT_EQ(pool_of(e), first) << "mode " << int{mode};
  }
}

TEST_F(ParticleTest, ContinuousEmitterRegeneratesTheParticlesOfItsLastLifetime) {
  // rate 10, longest life 1 s, elapsed 2.55 s: particles 15 to 25.
  ParticleSpawnConfig config = smoke();
  // Holds a pointer to config, so the smaller count set further down takes effect without building
  // a new view.
  const ParticleEmitterView e = emitter_of(config, 2.55f);
  const std::vector<Particle> pool = pool_of(e);
  // Births lie 0.1 s apart. The newest index is 2.55 x 10 rounded down, 25, and the window opens
  // at 1.55 s, index 15, which makes 11. Particle 15 counts as spawned although it is already dead
  // and stays out of the pool.
  EXPECT_EQ(renderer.frame_stats().spawned, 11u);
  std::set<int> born;
  for (const Particle& p : pool) {
    // Turns an age back into a birth index: age 0.05 gives (2.55 - 0.05) / 0.1 = 25. Rounding
    // absorbs the float error.
    const int j = static_cast<int>(std::lround((2.55f - p.age) / 0.1f));
    EXPECT_GE(j, 15);
    EXPECT_LE(j, 25);
    EXPECT_LT(p.age, p.lifetime);
    born.insert(j);
  }
  ASSERT_TRUE(born.contains(25));
  EXPECT_NEAR(pool.back().age, 0.05f, 1e-5f);  // the newest is drawn last
  EXPECT_FALSE(born.contains(15));             // 1.05 s old, past every lifetime

  // A smaller count regenerates fewer: the oldest of the window.
  config.count = 3;
  // Resets the statistics; without it the count below would be 11 + 3 = 14.
  renderer.begin_frame();
  (void)pool_of(e);
  EXPECT_EQ(renderer.frame_stats().spawned, 3u);
}

// With no time passed, velocity and acceleration add nothing, so positions can be compared
// exactly. All seven are alive because the shortest life is 0.5 s.
TEST_F(ParticleTest, BurstAtElapsedZeroShowsEveryParticleAtTheEmitter) {
  ParticleSpawnConfig config = smoke();
  config.count = 7;
  const ParticleEmitterView e = emitter_of(config, 0.0f, kBurstEmitterMode);
  const std::vector<Particle> pool = pool_of(e);
  ASSERT_EQ(pool.size(), 7u);
  for (const Particle& p : pool) {
    EXPECT_EQ(p.x, e.x);
    EXPECT_EQ(p.y, e.y);
    EXPECT_EQ(p.age, 0.0f);
  }
}

// The end is inclusive: at 0.9 s some particles with longer lives remain, while at exactly 1.0 s,
// the longest life, the pool is empty. The zero spawned count shows that the burst is dismissed
// before any particle is generated.
TEST_F(ParticleTest, FinishedBurstRegeneratesNothing) {
  const ParticleSpawnConfig config = smoke();  // longest lifetime 1 s
  EXPECT_FALSE(pool_of(emitter_of(config, 0.9f, kBurstEmitterMode)).empty());
  renderer.begin_frame();
  EXPECT_TRUE(pool_of(emitter_of(config, 1.0f, kBurstEmitterMode)).empty());
  EXPECT_EQ(renderer.frame_stats().spawned, 0u);
}

TEST_F(ParticleTest, BurstMovesAlongItsPathWithAcceleration) {
  const ParticleSpawnConfig config = smoke();
  const Particle at_start = pool_of(emitter_of(config, 0.0f, kBurstEmitterMode)).front();
  const Particle later = pool_of(emitter_of(config, 0.4f, kBurstEmitterMode)).front();
  EXPECT_NEAR(later.x, at_start.x + at_start.vx * 0.4f, 1e-5f);
  EXPECT_NEAR(later.y, at_start.y + at_start.vy * 0.4f + 0.5f * 0.5f * 0.16f, 1e-5f);
  EXPECT_NEAR(later.vy, at_start.vy + 0.5f * 0.4f, 1e-6f);
  EXPECT_EQ(later.age, 0.4f);
}

// Clearing active hides a continuous emitter at once. A burst plays on: at 0.1 s all 100 particles
// are still alive and drawn.
TEST_F(ParticleTest, InactiveContinuousEmitterShowsNothingButABurstStillShows) {
  const ParticleSpawnConfig config = smoke();
  ParticleEmitterView continuous = emitter_of(config, 1.0f);
  continuous.active = false;
  EXPECT_TRUE(draw_upper(continuous).empty());
  ParticleEmitterView burst = emitter_of(config, 0.1f, kBurstEmitterMode);
  burst.active = false;
  EXPECT_EQ(draw_upper(burst).size(), config.count);
}

TEST_F(ParticleTest, ParticlesAtOrBelowTheVisibleCutAreNotDrawn) {
  struct Case {
    float alpha;
    float size;
    bool drawn;
  };
  // A particle must be strictly above 0.01 in both alpha and size. Exactly 0.01 is hidden, 0.0101
  // is drawn, and a negative alpha is hidden rather than clamped to something visible.
  const Case cases[] = {{0.01f, 0.5f, false},
                        {0.0101f, 0.5f, true},
                        {1.0f, 0.01f, false},
                        {1.0f, 0.0101f, true},
                        {-1.0f, 0.5f, false}};
  for (const Case& c : cases) {
    ParticleSpawnConfig config = smoke();
    // Equal start and end values keep the tested number constant over the particle's life.
    config.visuals.alpha_start = config.visuals.alpha_end = c.alpha;
    config.visuals.size_start = config.visuals.size_end = c.size;
    const auto quads = draw_upper(emitter_of(config, 0.0f, kBurstEmitterMode));
    EXPECT_EQ(!quads.empty(), c.drawn) << "alpha " << c.alpha << " size " << c.size;
  }
}

TEST_F(ParticleTest, OneParticleIsItsKindsCellCentredOnItsProjectedPoint) {
  ParticleSpawnConfig config = smoke();
  config.count = 1;
  // Zero speed keeps the particle on the emitter, so its projected point is known.
  config.speed = {0.0f, 0.0f};
  config.visuals.kinds = {ParticleKind{11}};
  config.visuals.size_start = config.visuals.size_end = 0.5f;
  config.visuals.alpha_start = config.visuals.alpha_end = 0.8f;
  camera.zoom = 2.0f;  // 0.5 x 64 / 2 = 16 px across
  const ParticleEmitterView e = emitter_of(config, 0.0f, kBurstEmitterMode);
  const auto quads = draw_upper(e);
  ASSERT_EQ(quads.size(), 1u);
  const gfx::Point centre = camera.project({e.x, e.y});
  // The quad is centred: half of its 16 px is taken off the projected point on both axes.
  EXPECT_EQ(quads[0].dest, (gfx::Rect{centre.x - 8.0f, centre.y - 8.0f, 16.0f, 16.0f}));
  EXPECT_EQ(quads[0].texture_id, texture.id());
  // Kind 11 shows the picture of kind 0.
  ASSERT_TRUE(quads[0].options.source.has_value());
  EXPECT_EQ(*quads[0].options.source, (gfx::Rect{0.0f, 0.0f, 16.0f, 16.0f}));
  EXPECT_EQ(renderer.sprite_rects[11], renderer.sprite_rects[0]);
  // Full light leaves the colour unscaled, so each byte is just divided by 255, and the alpha
  // comes straight from the config.
  EXPECT_EQ(quads[0].options.tint, (gfx::Color{200.0f / 255.0f, 180.0f / 255.0f, 160.0f / 255.0f, 0.8f}));
}

TEST_F(ParticleTest, OffTheMapUpperLayersDrawBlackAndTheBaseLayerSkips) {
  ParticleSpawnConfig config = smoke();
  config.speed = {0.0f, 0.0f};
  ParticleEmitterView e = emitter_of(config, 0.0f, kBurstEmitterMode);
  e.x = -0.5f;
  // Moves the view to the map's left edge so that the emitter at x -0.5 stays on screen. Otherwise
  // culling could empty the result, and the base layer's skip would prove nothing.
  camera.focus_x = 0.0f;
  const auto upper = draw_upper(e);
  ASSERT_FALSE(upper.empty());
  for (const Quad& q : upper) {
    EXPECT_EQ(q.options.tint.r, 0.0f);
    EXPECT_EQ(q.options.tint.g, 0.0f);
    EXPECT_EQ(q.options.tint.b, 0.0f);
    // Upper layers still draw the particle with its own alpha; only the light is zero.
    EXPECT_GT(q.options.tint.a, 0.0f);
  }
  EXPECT_TRUE(draw_base(e).empty());
}

TEST_F(ParticleTest, FogOfWarBaseLayerLightsExploredCellsDimAndSkipsUnexploredOnes) {
  ExploredCells explored;
  explored.reset(32, 32);
  // The emitter at (10.5, 8.5) falls in cell (10, 8), the one cell marked as explored.
  explored.insert(10, 8);
  light.fog_of_war = true;
  light.explored_cells = &explored;
  ParticleSpawnConfig config = smoke();
  config.speed = {0.0f, 0.0f};
  // White makes the tint equal to the light level. No cell is listed as visible, so under fog the
  // explored level replaces the static light of 1.0.
  config.visuals.color = {255, 255, 255};
  ParticleEmitterView e = emitter_of(config, 0.0f, kBurstEmitterMode);
  const auto explored_quads = draw_base(e);
  ASSERT_FALSE(explored_quads.empty());
  EXPECT_FLOAT_EQ(explored_quads[0].options.tint.r, kExploredLight);
  e.x = 12.5f;  // cell (12, 8): never seen
  EXPECT_TRUE(draw_base(e).empty());
}

// The game screen draws with a light window over the view's cells. Particles
// inside it, across its edges and outside it must be drawn exactly as without
// one, with fog of war and without, on every layer.
TEST_F(ParticleTest, ALightWindowDrawsExactlyTheSameParticles) {
  ExploredCells explored;
  explored.reset(32, 32);
  std::vector<float> varied(32 * 32);
  for (std::uint64_t y = 0; y < 32; ++y) {
    for (std::uint64_t x = 0; x < 32; ++x) {
      // The pattern steps by 2 along x and 3 along y, modulo 5, so direct neighbours differ and a
      // lookup in the wrong cell would show. Cell (4, 0) gives 28 % 5 = 3: static light 0.6,
      // explored, and visible at 0.45. Cells with 0 are dark and unexplored.
      const std::uint64_t h = (x * 7 + y * 13) % 5;
      varied[y * 32 + x] = 0.2f * static_cast<float>(h);
      if (h != 0) explored.insert(x, y);
      if (h >= 3) light.visible_cells.emplace(TileCoord{x, y}, 0.15f * static_cast<float>(h));
      if (h == 2) light.dynamic_light.emplace(TileCoord{x, y}, 0.35f);
    }
  }
  light.static_light = varied;
  light.explored_cells = &explored;
  ParticleSpawnConfig config = smoke();
  config.rate = 40.0f;
  config.spread = 6.28f;
  config.speed = {0.5f, 4.0f};
  config.lifetime = {1.0f, 3.0f};
  std::vector<ParticleEmitterView> emitters;
  // Spreads the emitters over x 1 to 19.4 and y 3 to 7.5, with their own seeds and ages, and deals
  // them out over all layers in turn.
  for (int i = 0; i < 24; ++i) {
    const std::uint8_t mode = i % 5 == 0 ? kBurstEmitterMode : 0;
    ParticleEmitterView e = emitter_of(config, 1.5f + 0.37f * static_cast<float>(i), mode);
    e.seed = 100 + static_cast<std::uint64_t>(i);
    e.x = 1.0f + 0.8f * static_cast<float>(i);
    e.y = 3.0f + 0.45f * static_cast<float>(i % 11);
    e.layer = ParticleLayer{static_cast<std::uint8_t>(i % kParticleLayerCount)};
    emitters.push_back(e);
  }
  // Each pass begins its own frame, so both passes have the same budget. The light is captured by
  // reference, which lets the passes below differ only in what they change there.
  const auto draw_all = [&] {
    canvas.clear_commands();
    renderer.begin_frame();
    renderer.draw_base_layer(canvas, emitters, camera, light, texture);
    for (std::uint8_t layer = 1; layer < kParticleLayerCount; ++layer) {
      renderer.draw_layer(canvas, emitters, ParticleLayer{layer}, camera, light, texture);
    }
    return canvas.all<Quad>();
  };
  for (const bool fog : {false, true}) {
    light.fog_of_war = fog;
    // Drops the window left by the previous fog setting; otherwise the second reference pass would
    // be drawn with it.
    clear_light_window(light);
    const std::vector<Quad> looked_up = draw_all();
    // Keeps the comparison from passing on empty or nearly empty lists.
    ASSERT_GT(looked_up.size(), 100u);
    index_light_window(light, 4, 5, 12, 6);  // part of the view only
    const std::vector<Quad> windowed = draw_all();
    ASSERT_EQ(windowed.size(), looked_up.size()) << "fog " << fog;
    for (std::size_t i = 0; i < windowed.size(); ++i) {
      const Quad& a = windowed[i];
      const Quad& b = looked_up[i];
      // Compared with == and no tolerance: the window may change how a light value is found, not
      // the value itself.
      EXPECT_TRUE(a.dest.x == b.dest.x && a.dest.y == b.dest.y && a.dest.w == b.dest.w && a.dest.h == b.dest.h)
          << "fog " << fog << ", quad " << i;
      EXPECT_TRUE(a.options.tint.r == b.options.tint.r && a.options.tint.g == b.options.tint.g &&
                  a.options.tint.b == b.options.tint.b && a.options.tint.a == b.options.tint.a)
          << "fog " << fog << ", quad " << i;
    }
  }
}

// A variance of 10 takes red from 240 up to 260 and green from -5 to 15 before clamping. Wrapping
// would fail here, since 260 would become 4 and -5 would become 251. Blue has no variance and
// keeps 128. With 600 particles both ends of the red range turn up.
TEST_F(ParticleTest, ColourJitterStaysInsideTheByteRange) {
  ParticleSpawnConfig config = smoke();
  config.count = 600;
  config.visuals.color = {250, 5, 128};
  config.visuals.color_variance = {10, 10, 0};
  std::set<int> reds;
  for (const Particle& p : pool_of(emitter_of(config, 0.0f, kBurstEmitterMode))) {
    EXPECT_GE(p.r, 240);
    EXPECT_LE(p.g, 15);
    EXPECT_EQ(p.b, 128);
    reds.insert(p.r);
  }
  EXPECT_TRUE(reds.contains(255));  // clamped from above 255
  EXPECT_TRUE(reds.contains(240));
}

TEST_F(ParticleTest, EmitterAngleTurnsTheConeOfARelativeEmitter) {
  ParticleSpawnConfig world = smoke();
  ParticleSpawnConfig relative = smoke();
  relative.direction_frame = DirectionFrame::Emitter;
  ParticleEmitterView turned = emitter_of(relative, 0.0f, kBurstEmitterMode);
  // A quarter turn maps (vx, vy) to (-vy, vx). Both emitters share a seed, so their first
  // particles match apart from the rotation.
  turned.angle = 1.5707964f;
  const Particle plain = pool_of(emitter_of(world, 0.0f, kBurstEmitterMode)).front();
  const Particle rotated = pool_of(turned).front();
  EXPECT_NEAR(rotated.vx, -plain.vy, 1e-5f);
  EXPECT_NEAR(rotated.vy, plain.vx, 1e-5f);
}

TEST_F(ParticleTest, HugeCountsAreCutPerEmitterAndPerFrame) {
  ParticleSpawnConfig config = smoke();
  config.count = 4'000'000'000u;
  // Long lives keep every generated particle alive and visible, so the number of quads equals the
  // number generated.
  config.lifetime = {100.0f, 100.0f};
  const ParticleEmitterView e = emitter_of(config, 0.0f, kBurstEmitterMode);
  EXPECT_EQ(draw_upper(e).size(), ParticleRenderer::kMaxParticlesPerEmitter);
  // What the cap cuts off is reported as dropped, so generated and dropped together make up the
  // requested count.
  EXPECT_EQ(renderer.frame_stats().dropped, 4'000'000'000u - ParticleRenderer::kMaxParticlesPerEmitter);

  // Twenty such emitters in one frame: the frame's budget ends the work.
  renderer.begin_frame();
  const std::vector<ParticleEmitterView> many(20, e);
  canvas.clear_commands();
  renderer.draw_layer(canvas, many, e.layer, camera, light, texture);
  // The frame budget is shared by all emitters in the call. Once it is used up, the remaining
  // emitters add nothing.
  EXPECT_EQ(renderer.frame_stats().spawned, ParticleRenderer::kMaxParticlesPerFrame);
  EXPECT_EQ(canvas.all<Quad>().size(), ParticleRenderer::kMaxParticlesPerFrame);
  // A new frame has its budget back.
  renderer.begin_frame();
  EXPECT_EQ(draw_upper(e).size(), ParticleRenderer::kMaxParticlesPerEmitter);

  // A continuous emitter with a huge rate and count is cut the same way.
  config.rate = 1e9f;
  renderer.begin_frame();
  // In 2 s a rate of 1e9 yields about two billion births, still below the count, so the emitter
  // cap is what limits the result.
  EXPECT_EQ(draw_upper(emitter_of(config, 2.0f)).size(), ParticleRenderer::kMaxParticlesPerEmitter);
}

// Bad input must lead to a skip, whether it is an empty kind list, a reversed range, a negative
// spread, a non-finite number or a null config. Every change is tried in both modes, so a NaN rate
// also rules out a burst. Each case starts from a fresh config and view.
TEST_F(ParticleTest, EmittersThatCannotYieldParticlesAreSkipped) {
  using Change = void (*)(ParticleSpawnConfig&, ParticleEmitterView&);
  const Change changes[] = {
      [](ParticleSpawnConfig& c, ParticleEmitterView&) { c.visuals.kinds.clear(); },
      [](ParticleSpawnConfig& c, ParticleEmitterView&) {
        // A range whose minimum exceeds its maximum is rejected, not swapped.
        c.lifetime = {2.0f, 1.0f};
      },
      [](ParticleSpawnConfig& c, ParticleEmitterView&) {
        c.speed = {3.0f, 1.0f};
      },
      [](ParticleSpawnConfig& c, ParticleEmitterView&) { c.spread = -0.1f; },
      [](ParticleSpawnConfig& c, ParticleEmitterView&) { c.rate = kNaN; },
      [](ParticleSpawnConfig& c, ParticleEmitterView&) { c.lifetime.max = kInf; },
      [](ParticleSpawnConfig& c, ParticleEmitterView&) { c.visuals.size_end = kNaN; },
      [](ParticleSpawnConfig&, ParticleEmitterView& e) { e.elapsed = kNaN; },
      [](ParticleSpawnConfig&, ParticleEmitterView& e) { e.x = kInf; },
      [](ParticleSpawnConfig&, ParticleEmitterView& e) { e.angle = kNaN; },
      [](ParticleSpawnConfig&, ParticleEmitterView& e) { e.config = nullptr; },
  };
  for (const std::uint8_t mode : {std::uint8_t{0}, kBurstEmitterMode}) {
    for (std::size_t i = 0; i < std::size(changes); ++i) {
      ParticleSpawnConfig config = smoke();
      ParticleEmitterView e = emitter_of(config, 0.5f, mode);
      changes[i](config, e);
      EXPECT_TRUE(draw_upper(e).empty()) << "change " << i << " mode " << int{mode};
      // Starts a new frame so that the skip is counted for the direct update alone, not together
      // with the draw above.
      renderer.begin_frame();
      EXPECT_TRUE(pool_of(e).empty());
      EXPECT_EQ(renderer.frame_stats().skipped_emitters, 1u) << "change " << i;
      EXPECT_EQ(renderer.frame_stats().spawned, 0u);
    }
  }
}

// Births are spaced 1 / rate apart, so a rate of zero or less has none to show, whatever the count
// says.
TEST_F(ParticleTest, ContinuousEmitterWithoutARateShowsNothing) {
  ParticleSpawnConfig config = smoke();
  config.rate = 0.0f;
  EXPECT_TRUE(draw_upper(emitter_of(config, 1.0f)).empty());
  config.rate = -5.0f;
  EXPECT_TRUE(draw_upper(emitter_of(config, 1.0f)).empty());
}

TEST_F(ParticleTest, OnlyEmittersOfTheAskedLayerAreDrawn) {
  const ParticleSpawnConfig config = smoke();
  std::vector<ParticleEmitterView> emitters;
  for (std::uint8_t layer = 0; layer < 4; ++layer) {
    ParticleEmitterView e = emitter_of(config, 0.0f, kBurstEmitterMode);
    e.layer = ParticleLayer{layer};
    e.seed = layer;
    emitters.push_back(e);
  }
  // Each call must return 100 quads, the share of one emitter out of four. More would mean that
  // another layer leaked in.
  for (std::uint8_t layer = 1; layer < 4; ++layer) {
    canvas.clear_commands();
    renderer.draw_layer(canvas, emitters, ParticleLayer{layer}, camera, light, texture);
    EXPECT_EQ(canvas.all<Quad>().size(), config.count) << "layer " << int{layer};
  }
  canvas.clear_commands();
  renderer.draw_base_layer(canvas, emitters, camera, light, texture);
  EXPECT_EQ(canvas.all<Quad>().size(), config.count);
}

TEST_F(ParticleTest, EmittersOffScreenAreDrawnWhenTheirParticlesReachTheViewAndSkippedWhenNoneCan) {
  // The view spans x 0 to 20 (focus 10, 1280 px at 64 px a tile).
  ParticleSpawnConfig config = smoke();
  config.spread = 0.0f;
  config.direction = 3.1415927f;  // toward -x
  config.speed = {4.0f, 4.0f};
  config.lifetime = {1.0f, 1.0f};
  config.acceleration = {0.0f, 0.0f};
  ParticleEmitterView near = emitter_of(config, 0.8f, kBurstEmitterMode);
  near.x = 22.0f;  // 3.2 tiles of flight bring every particle to x 18.8
  // Culling has to consider how far particles can fly, not just where the emitter stands: this one
  // lies 2 tiles beyond the right edge of the view.
  EXPECT_EQ(draw_upper(near).size(), config.count);
  renderer.begin_frame();
  ParticleEmitterView far = near;
  // A flight of at most 4 tiles ends at x 66, far from the view. The zero spawned count shows that
  // the emitter is dropped before its particles are generated.
  far.x = 70.0f;
  EXPECT_TRUE(draw_upper(far).empty());
  EXPECT_EQ(renderer.frame_stats().spawned, 0u);
}

TEST_F(ParticleTest, InvalidCameraDrawsNothing) {
  camera.zoom = 0.0f;
  // The temporary config lives until the end of the full expression, which is long enough for the
  // draw to read it through the view's pointer.
  EXPECT_TRUE(draw_upper(emitter_of(smoke(), 0.0f, kBurstEmitterMode)).empty());
}

TEST(ParticleEmitterMode, BurstOnlyForServerTypeTwoAndTimedLightsWithoutARate) {
  for (std::uint32_t type = 0; type < 5; ++type) {
    EXPECT_EQ(server_emitter_mode(proto::EmitterType(type)) == kBurstEmitterMode, type == 2) << type;
  }
  // A timed light is one burst only when its preset has no rate.
  ParticleSpawnConfig preset;
  preset.rate = 0.0f;
  EXPECT_EQ(timed_light_mode(preset), kBurstEmitterMode);
  preset.rate = 40.0f;
  EXPECT_NE(timed_light_mode(preset), kBurstEmitterMode);
}

TEST(ParticleRendererPool, SteadyFramesReuseThePoolAndAllocateNothing) {
  ParticleRenderer renderer = ParticleRenderer::create(build_sprite_registry());
  EXPECT_GE(renderer.pool_capacity(), ParticleRenderer::kPoolRoom);
  // Used in place of the recording canvas, whose stored commands would allocate memory and spoil
  // the count.
  gfx::CountingCanvas canvas;
  const gfx::Texture texture = canvas.create_texture(4, 4, std::vector<std::uint8_t>(64, 255)).value();
  WorldCamera camera;
  camera.focus_x = 10.0f;
  camera.focus_y = 8.0f;
  camera.viewport_w = 1280.0f;
  camera.viewport_h = 720.0f;
  const LightField light;
  ParticleSpawnConfig config = smoke();
  config.rate = 300.0f;
  config.count = 400;  // more than the pool's first room
  std::vector<ParticleEmitterView> emitters;
  for (std::uint8_t i = 0; i < 8; ++i) {
    ParticleEmitterView e = emitter_of(config, 2.0f, i % 2 == 0 ? kBurstEmitterMode : 0);
    // Bursts start at 0.2 s and reach about 0.28 s after five frames, still below the shortest
    // life of 0.5 s. They hold all 400 particles throughout, more than the roughly 300 of a
    // continuous emitter, so the warm-up frame already needs the largest pool.
    e.elapsed = i % 2 == 0 ? 0.2f : 2.0f;
    e.seed = i;
    e.layer = ParticleLayer{static_cast<std::uint8_t>(i % 4)};
    emitters.push_back(e);
  }
  auto frame = [&](float t) {
    for (ParticleEmitterView& e : emitters) e.elapsed += t;
    renderer.begin_frame();
    renderer.draw_base_layer(canvas, emitters, camera, light, texture);
    for (std::uint8_t layer = 1; layer < 4; ++layer) {
      renderer.draw_layer(canvas, emitters, ParticleLayer{layer}, camera, light, texture);
    }
  };
  frame(0.0f);  // warm-up: the pool grows to the largest emitter
  const std::size_t grown = renderer.pool_capacity();
  // Created after the warm-up, so the pool's growth in that frame is not counted.
  test::AllocationCounter counter;
  for (int i = 0; i < 5; ++i) frame(1.0f / 60.0f);
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(renderer.pool_capacity(), grown);
  // Rules out a pass in which nothing was drawn at all.
  EXPECT_GT(canvas.counts().texture_draws, 0u);
}

}  // namespace
}  // namespace ferrow::render
