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
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include "ferrow/gfx/counting_canvas.hpp"

#include "busy_scene.hpp"
#include "frames.hpp"

namespace {

using namespace ferrow;

using bench::kFrames;

void BM_BusyFrame(benchmark::State& state) {
  gfx::CountingCanvas canvas;
  std::optional<bench::BusySharedDrawing> shared = bench::BusySharedDrawing::make(canvas);
  if (!shared) {
    state.SkipWithError("sheets, kit material or icons failed");
    return;
  }
  const bench::BusyView view{.range = static_cast<float>(state.range(0)), .walking = state.range(1) != 0};
  bench::BusyViewer viewer(view, *shared, render::MapRenderer::Clock::now());
  viewer.frame(canvas, *shared);
  canvas.reset_counts();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) viewer.frame(canvas, *shared);
  CALLGRIND_TOGGLE_COLLECT;
  const auto frames = static_cast<double>(state.iterations());
  state.counters["visible_tiles"] = static_cast<double>(viewer.screen().visible_tiles.size());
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
