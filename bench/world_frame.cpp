// The world frame, stage by stage, drawn into a counting canvas. Each case runs a
// fixed number of frames after a warm-up frame and switches callgrind's collection on
// only around them, so scripts/bench-instructions can report instructions per frame.

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdint>

#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "world_scene.hpp"

namespace {

using namespace ferrow;

constexpr int kFrames = 64;

// The seven embedded sheets decoded and uploaded, as at start-up (the painted sheet
// is the world sprite sheet benchmark's).
void BM_DecodeSheets(benchmark::State& state) {
  gfx::CountingCanvas canvas;
  const gfx::Texture painted;
  benchmark::DoNotOptimize(render::load_sheet_textures(canvas, painted).ok());
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    auto sheets = render::load_sheet_textures(canvas, painted);
    benchmark::DoNotOptimize(sheets.ok());
  }
  CALLGRIND_TOGGLE_COLLECT;
}
BENCHMARK(BM_DecodeSheets)->Unit(benchmark::kMillisecond)->Iterations(4);

// The registry lookups of a frame of the scene: one per visible map cell (about 21 x
// 13 at zoom 1) and one per prop and character, over the scene's real id mix.
void BM_RegistryLookups(benchmark::State& state) {
  const bench::WorldScene scene = bench::world_scene();
  const render::SpriteRegistry registry = render::build_sprite_registry();
  constexpr std::uint32_t kLookupsPerFrame = 21 * 13 * 2 + 400 + 260;
  auto frame = [&registry] {
    std::uint32_t found = 0;
    for (std::uint32_t k = 0; k < kLookupsPerFrame; ++k) {
      const render::SpriteId id = bench::scene_hash(k, 3) % 720;
      found += registry.get(id) != nullptr ? 1u : 0u;
      found += registry.get_animated(id) != nullptr ? 1u : 0u;
    }
    return found;
  };
  benchmark::DoNotOptimize(frame());
  benchmark::DoNotOptimize(scene.props.size());
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) benchmark::DoNotOptimize(frame());
  CALLGRIND_TOGGLE_COLLECT;
}
BENCHMARK(BM_RegistryLookups)->Iterations(kFrames);

}  // namespace
