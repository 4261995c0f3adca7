// The busy scene (every kind of thing the game screen draws, 40 lights, 100
// emitters) drawn frame after frame by a screen that keeps what it may between
// frames, and by one that starts each frame with nothing kept: the draw commands
// and uniforms must be the same, standing and walking.
#include <cstddef>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/recording_canvas.hpp"

#include "busy_scene.hpp"

namespace ferrow::game::testing {
namespace {

using Commands = std::vector<gfx::RecordingCanvas::Command>;

constexpr int kFrames = 24;
constexpr float kRange = 24.0f;

// Where two frames' commands first differ; none when they are the same.
std::optional<std::size_t> first_difference(const Commands& a, const Commands& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (!(a[i] == b[i])) return i;
  }
  if (a.size() != b.size()) return n;
  return std::nullopt;
}

// Forgets everything the screen and its renderers keep between frames to draw
// faster, so that its next frame is drawn the long way.
void forget_kept(bench::BusyViewer& viewer) {
  GameScreen& screen = viewer.screen();
  screen.world_scratch = WorldDrawScratch{};
  screen.world_scratch.remember_shadow_lights = false;
  screen.world_passes.props = PropPassScratch{};
  screen.world_passes.effects = EffectPassScratch{};
  screen.dynamic_lights = DynamicLights{};
  viewer.renew_particles();
}

// The quads drawn from the particle sheet.
std::size_t particle_quads(const gfx::RecordingCanvas& canvas, const bench::BusySharedDrawing& shared) {
  const std::uint64_t sheet = shared.sheets[render::SheetSlot::Particles].id();
  std::size_t n = 0;
  for (const gfx::RecordingCanvas::TextureQuad& quad : canvas.all<gfx::RecordingCanvas::TextureQuad>()) {
    if (quad.texture_id == sheet) ++n;
  }
  return n;
}

struct Walk {
  const char* name;
  bool walking;
};

TEST(BusyFrameDraw, FramesKeptFromTheLastAreDrawnAsFramesDrawnAfresh) {
  for (const Walk& walk : {Walk{"standing", false}, Walk{"walking", true}}) {
    SCOPED_TRACE(walk.name);
    gfx::RecordingCanvas canvas;
    std::optional<bench::BusySharedDrawing> shared = bench::BusySharedDrawing::make(canvas);
    ASSERT_TRUE(shared.has_value());
    const render::MapRenderer::Clock::time_point created{};
    const bench::BusyView view{.range = kRange, .walking = walk.walking, .visible_particles = true};
    bench::BusyViewer kept(view, *shared, created);
    bench::BusyViewer fresh(view, *shared, created);
    std::size_t uniforms = 0;
    std::size_t particles = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
      SCOPED_TRACE(frame);
      canvas.clear_commands();
      kept.frame(canvas, *shared);
      const Commands drawn = canvas.commands();
      uniforms += canvas.all<gfx::RecordingCanvas::SetUniform>().size();
      particles += particle_quads(canvas, *shared);

      canvas.clear_commands();
      forget_kept(fresh);
      // A thread of its own: what the light passes keep per thread starts empty too.
      std::thread([&] { fresh.frame(canvas, *shared); }).join();
      const Commands reference = canvas.commands();

      ASSERT_GT(reference.size(), 1000U);
      const std::optional<std::size_t> at = first_difference(drawn, reference);
      ASSERT_FALSE(at.has_value()) << "the frames differ from command " << *at << " of " << drawn.size() << " and "
                                   << reference.size();
    }
    // The characters' kit colours and the particles are part of what is compared.
    EXPECT_GT(uniforms, 0U);
    EXPECT_GT(particles, 100U * kFrames);
  }
}

}  // namespace
}  // namespace ferrow::game::testing
