// Per-frame cost of the game screen's sight test and dynamic light: a fixed
// number of frames per case, with callgrind collecting only the frames (run
// under `valgrind --tool=callgrind --collect-atstart=no` for instruction counts).
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include "ferrow/game/game_screen/dynamic_lights.hpp"
#include "ferrow/game/game_screen/visibility_pass.hpp"
#include "ferrow/platform/parallel_pool.hpp"
#include "ferrow/shared/chacha_rng.hpp"
#include "ferrow/shared/light_map.hpp"
#include "ferrow/shared/map_data.hpp"

#include "frames.hpp"

namespace {

using namespace ferrow;
using namespace ferrow::session;

constexpr std::uint64_t kSide = 128;
using bench::kFrames;
constexpr float kTwoPi = 6.2831853f;

// A raid-like map: rooms of walls with doors, low cover, roofs and a few hills.
MapData make_map() {
  MapData map;
  map.width = kSide;
  map.height = kSide;
  map.tiles.resize(kSide * kSide);
  // The fixed seed gives the same map on each run, so results stay comparable. Adding, removing or
  // reordering draws changes everything placed after them.
  ChaChaRng rng = ChaChaRng::seed_from_u64(7, kChaCha8DoubleRounds);
  const auto at = [&](std::uint64_t x, std::uint64_t y) -> Tile& { return map.tiles[y * kSide + x]; };
  for (int room = 0; room < 40; ++room) {
    // The margin of 16 keeps rooms on the map: x0 is at most 111 and w at most 14, so the far wall
    // lies at 125 at most, inside 128.
    const std::uint64_t x0 = rng.uniform_below(kSide - 16);
    const std::uint64_t y0 = rng.uniform_below(kSide - 16);
    const std::uint64_t w = 5 + rng.uniform_below(10);
    const std::uint64_t h = 5 + rng.uniform_below(10);
    for (std::uint64_t y = y0; y <= y0 + h; ++y) {
      for (std::uint64_t x = x0; x <= x0 + w; ++x) {
        const bool edge = x == x0 || y == y0 || x == x0 + w || y == y0 + h;
        at(x, y).roof = RoofKind{1};
        // Only edge tiles are written, so where rooms overlap, an earlier room's walls remain
        // inside the later one.
        if (edge) at(x, y).kind = VolumeType::Wall;
      }
    }
    // The door replaces a wall tile, so it must follow the loops. With w from 5 to 14 the offset
    // is 2 to 7, which never hits a corner. Odd rooms get an open door, even ones a closed door.
    Tile& door = at(x0 + w / 2, y0);
    door.kind = VolumeType::Door;
    door.door.open = static_cast<std::uint8_t>(room % 2);
  }
  for (int i = 0; i < 300; ++i) {
    Tile& t = at(rng.uniform_below(kSide), rng.uniform_below(kSide));
    // Cover goes only on open tiles, leaving walls and doors whole, so fewer than 300 pieces may
    // land.
    if (t.kind == VolumeType::Open) t.kind = i % 3 == 0 ? VolumeType::CoverLow : VolumeType::CoverMid;
  }
  for (int i = 0; i < 12; ++i) {
    const std::uint64_t cx = rng.uniform_below(kSide - 4);
    const std::uint64_t cy = rng.uniform_below(kSide - 4);
    for (std::uint64_t y = cy; y < cy + 3; ++y)
      for (std::uint64_t x = cx; x < cx + 3; ++x) at(x, y).level = static_cast<std::int8_t>(i % 2 == 0 ? 1 : -1);
  }
  // Comes last because the light is computed from the finished tiles; later tile edits would leave
  // it stale.
  map.light = compute_light_map(map.tiles, LightSettings{}, 0, kSide, kSide);
  return map;
}

// The world shared by the cases. The inputs from vision() point at doors and dynamic, so the scene
// must outlive them. Nothing fills dynamic here: the sight cases run with it as constructed, and
// BM_DynamicLights builds into its own object.
struct Scene {
  MapData map = make_map();
  TileOverrides doors;
  std::vector<ferrow::game::PointLight> lights;
  ferrow::game::DynamicLights dynamic;

  Scene() {
    ChaChaRng rng = ChaChaRng::seed_from_u64(11, kChaCha8DoubleRounds);
    // 40 lights in a 1280x720 view at zoom 1 around (64, 64), with room for their reach.
    for (int i = 0; i < 40; ++i) {
      ferrow::game::PointLight light;
      // Gives x from 54.3 to 73.3 and y from 58.6 to 69.6, inside the cull rectangle of
      // BM_DynamicLights; change the two together.
      light.position = {54.0f + static_cast<float>(rng.uniform_below(20)) + 0.3f,
                        58.0f + static_cast<float>(rng.uniform_below(12)) + 0.6f};
      light.radius = 3.0f + static_cast<float>(rng.uniform_below(6));
      light.intensity = 0.6f;
      light.color = {255, 200, 150};
      light.seed = static_cast<std::uint64_t>(i);
      light.flicker = LightFlicker{static_cast<FlickerMode>(i % 3), 0.7f, 1.0f, 3.0f};
      lights.push_back(light);
    }
  }

  [[nodiscard]] ferrow::game::VisionInputs vision(float range) const {
    ferrow::game::VisionInputs in;
    in.tiles = ferrow::game::TileView{TileGrid(map), &doors, nullptr};
    in.light = ferrow::game::VisibilityLight{map.light, map.width, &dynamic};
    in.eye = {64.3f, 64.6f};
    in.facing_angle = 0.4f;
    in.fov_range = range;
    in.fov_angle = kTwoPi;
    in.budget = 1.0f;
    return in;
  }
};

// Built on the first call and kept until exit. The cases call it before they start collecting, so
// map building is not counted.
const Scene& scene() {
  static const Scene s;
  return s;
}

// A walking viewer: every frame the eye moves a step (a tenth of a tile, 6 tiles
// a second) and the facing turns a little, so no frame can reuse the one before.
constexpr float kStep = 0.1f;
constexpr float kTurn = 0.02f;

// Needs a range argument from the registration. The inputs are a local copy, so each case starts
// its walk from the same eye position.
void run_moving(benchmark::State& state, const ParallelRunner* runner) {
  ferrow::game::VisionInputs in = scene().vision(static_cast<float>(state.range(0)));
  ferrow::game::VisibilityPass pass;
  // This first pass runs before collection starts, which keeps first-use work out of the counted
  // frames.
  pass.run(in, runner);
  std::size_t seen = 0;
  // Toggles flip the state, so they must stay paired: with collection off at start, this one turns
  // it on and the one after the loop turns it off.
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    in.eye.x += kStep;
    in.eye.y += kStep * 0.25f;
    in.facing_angle += kTurn;
    seen += pass.run(in, runner).size();
  }
  CALLGRIND_TOGGLE_COLLECT;
  benchmark::DoNotOptimize(seen);
  state.counters["tiles_seen"] = static_cast<double>(seen) / static_cast<double>(state.iterations());
}

void BM_VisibilityFull(benchmark::State& state) {
  run_moving(state, nullptr);
}
// The eye moves once per iteration, so a fixed count makes each range walk the same path. From x =
// 64.3 it reaches the map's edge at 128 after 637 steps.
BENCHMARK(BM_VisibilityFull)->Arg(12)->Arg(16)->Arg(24)->Arg(32)->Arg(40)->Iterations(kFrames);

void BM_VisibilityFullPooled(benchmark::State& state) {
  const std::unique_ptr<ParallelRunner> runner = platform::make_parallel_runner();
  run_moving(state, runner.get());
}
// Range 24 matches BM_VisibilityFull/24, the same walk without a runner.
BENCHMARK(BM_VisibilityFullPooled)->Arg(24)->Iterations(kFrames);

// A viewer standing still: the rays are reused, the light applied afresh.
void BM_VisibilitySteady(benchmark::State& state) {
  const ferrow::game::VisionInputs in = scene().vision(24.0f);
  ferrow::game::VisibilityPass pass;
  // Casts the rays once beforehand, so the counted frames have something to reuse; the inputs are
  // const and stay identical.
  pass.run(in);
  std::size_t seen = 0;
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) seen += pass.run(in).size();
  CALLGRIND_TOGGLE_COLLECT;
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_VisibilitySteady)->Iterations(kFrames);

// 40 point lights in view, rebuilt every frame.
void BM_DynamicLights(benchmark::State& state) {
  const Scene& s = scene();
  ferrow::game::DynamicLightInputs in;
  in.cull = ferrow::game::CullRect{true, 54, 58, 74, 70};
  in.points = s.lights;
  in.static_light = s.map.light;
  in.map_width = s.map.width;
  in.map_height = s.map.height;
  ferrow::game::DynamicLights out;
  ferrow::game::build_dynamic_lights(in, out);
  std::size_t cells = 0;
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    // Time moves on by a 60th of a second per frame, so each rebuild evaluates the flicker at a
    // new moment.
    in.time += 1.0f / 60.0f;
    ferrow::game::build_dynamic_lights(in, out);
    cells += out.size();
  }
  CALLGRIND_TOGGLE_COLLECT;
  benchmark::DoNotOptimize(cells);
  state.counters["cells"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DynamicLights)->Iterations(kFrames);

}  // namespace
