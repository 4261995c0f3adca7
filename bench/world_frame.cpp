// The world frame, stage by stage, drawn into a counting canvas. Each case runs a
// fixed number of frames after a warm-up frame and switches callgrind's collection on
// only around them, so scripts/bench-instructions can report instructions per frame.
// The stages overlap where their names say so; the whole frame, standing and walking,
// is ferrow-bench-busy_frame.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/game/game_screen/world_draw_passes.hpp"
#include "ferrow/game/hud/hud.hpp"
#include "ferrow/game/hud/hud_overlays.hpp"
#include "ferrow/gfx/counting_canvas.hpp"
#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/icons/sheet_builder.hpp"
#include "ferrow/renderer/world/entity_renderer.hpp"
#include "ferrow/renderer/world/kit_material.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/minimap.hpp"
#include "ferrow/renderer/world/particles.hpp"
#include "ferrow/renderer/world/planet/renderer.hpp"
#include "ferrow/renderer/world/projectiles.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/renderer/world/world_overlays.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/render_state.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/ui/ui_renderer.hpp"

#include "frames.hpp"
#include "scene_session.hpp"
#include "world_scene.hpp"

namespace {

using namespace ferrow;
using bench::SceneSession;

using bench::kFrames;

// A map renderer of `seed` over the embedded sheets and the kit material on
// `canvas`; none, with the benchmark marked skipped, when either cannot be made.
std::optional<render::MapRenderer> bench_map_renderer(benchmark::State& state, gfx::Canvas& canvas,
                                                      std::uint64_t seed) {
  const gfx::Texture painted;
  const auto sheets = render::load_sheet_textures(canvas, painted);
  const auto kit = render::KitMaterial::create(canvas);
  if (!sheets.ok() || !kit.ok()) {
    // SkipWithError marks the run but does not leave the function. The empty return is what tells
    // the caller to stop, so each caller must test the optional and return before it touches the
    // renderer.
    state.SkipWithError("sheets or kit material failed");
    return std::nullopt;
  }
  return render::MapRenderer::create(seed, sheets.value(), kit.value());
}

// The seven embedded sheets decoded and uploaded, as at start-up (the painted sheet
// is the world sprite sheet benchmark's).
void BM_DecodeSheets(benchmark::State& state) {
  gfx::CountingCanvas canvas;
  const gfx::Texture painted;
  // One load runs before collection starts, so costs that arise only the first time stay out of
  // the count.
  benchmark::DoNotOptimize(render::load_sheet_textures(canvas, painted).ok());
  // This macro flips the collection state and does not set it. Callgrind therefore has to be
  // started with collection off, and the calls must stay in pairs around the loop; with an odd
  // number, the set-up would be counted and the frames left out. When the program does not run
  // under valgrind the macro has no effect.
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    auto sheets = render::load_sheet_textures(canvas, painted);
    benchmark::DoNotOptimize(sheets.ok());
  }
  CALLGRIND_TOGGLE_COLLECT;
}
// With a fixed iteration count the library does not search for one of its own, so the collected
// instructions divided by 4 give the cost of one load.
BENCHMARK(BM_DecodeSheets)->Unit(benchmark::kMillisecond)->Iterations(4);

// The registry lookups of a frame of the scene: one per visible map cell (about 21 x
// 13 at zoom 1) and one per prop and character, over the scene's real id mix.
void BM_RegistryLookups(benchmark::State& state) {
  const bench::WorldScene scene = bench::world_scene();
  const render::SpriteRegistry registry = render::build_sprite_registry();
  // This comes to 546 + 400 + 260 = 1206 ids per frame. The loop below asks the registry twice for
  // each, once for a still and once for an animated sprite, so a frame makes 2412 lookups.
  constexpr std::uint32_t kLookupsPerFrame = 21 * 13 * 2 + 400 + 260;
  auto frame = [&registry] {
    std::uint32_t found = 0;
    for (std::uint32_t k = 0; k < kLookupsPerFrame; ++k) {
      // The id depends on k and a fixed salt alone and falls in 0 to 719. Each frame therefore
      // repeats the same sequence of lookups, which keeps the instruction count steady from frame
      // to frame.
      const render::SpriteId id = bench::scene_hash(k, 3) % 720;
      // The hits are summed and returned to DoNotOptimize so that the compiler cannot drop the
      // lookups as unused work.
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

// The light window the game screen copies over the view's cells (and a rim of
// two) before it draws: the stage cases sample through the same one.
void index_view_light(LightField& light, const render::WorldCamera& camera, std::uint64_t width,
                      std::uint64_t height) {
  // The cells come from the camera's position and zoom, so the camera must be in its final place
  // before this is called. When the view covers no map cell, the light is left as it was.
  const render::CellRange range = render::map_cell_range(camera, width, height);
  if (range.empty) return;
  constexpr std::uint64_t kRim = 2;
  // The coordinates are unsigned, so the rim is subtracted only where there is room for it. A
  // range that starts at 5 gives 3, while one that starts at 1 gives 0 and does not wrap round to
  // a huge number.
  const std::uint64_t x0 = range.x0 > kRim ? range.x0 - kRim : 0;
  const std::uint64_t y0 = range.y0 > kRim ? range.y0 - kRim : 0;
  // The far edge is held to the last cell of the map, width - 1 or height - 1.
  const std::uint64_t x1 = std::min(range.x1 + kRim, width - 1);
  const std::uint64_t y1 = std::min(range.y1 + kRim, height - 1);
  // Both ends are inclusive, hence the + 1. A view over columns 54 to 75 becomes 52 to 77 with the
  // rim, which is 26 columns.
  index_light_window(light, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// The overlays of a busy frame (BM_DrawListEffectsOverlays draws them too; do
// not add the two): 200 enemy bars, 50 shadows among the scene's 40 lights,
// 300 tracers and 20 telegraphs of every drawn kind, all spread over the view, under
// fog of war with the view's cells visible.
struct OverlayScene {
  bench::WorldScene scene = bench::world_scene();
  std::vector<proto::EnemySnapshot> enemies;
  // Each entry holds the address of an element of enemies. That vector must not change size once
  // the constructor has filled this one, and a copied OverlayScene would have bars that still
  // point into the original's enemies.
  std::vector<render::EnemyBarRef> bars;
  std::vector<render::ShadowCaster> casters;
  std::vector<proto::ProjectileSnapshot> projectiles;
  std::vector<proto::AbilityTelegraphSnapshot> telegraphs;
  std::vector<float> static_light;
  LightField light;

  OverlayScene() {
    // The keyframe's player stands at the map's left edge; the overlays and the lights
    // around the player move to mid-map.
    const float shift_x = 64.5f - scene.camera.focus_x;
    const float shift_y = 64.5f - scene.camera.focus_y;
    // Both shifts are worked out before the focus changes, and the lights move by the same
    // amounts, so they keep their places relative to the camera. With the focus at 10.5 the shift
    // is 54, and a light at 12.5 goes to 66.5, still 2 tiles to the right.
    scene.camera.focus_x += shift_x;
    scene.camera.focus_y += shift_y;
    for (auto& l : scene.lights) l.position = {l.position.x + shift_x, l.position.y + shift_y};
    const float cx = scene.camera.focus_x;
    const float cy = scene.camera.focus_y;
    auto spread = [cx, cy](std::uint64_t i, std::uint64_t salt) {
      // One hash gives both offsets in hundredths of a tile, x from -9.5 to +9.49 and y from -5 to
      // +4.99. A hash of 1000000 leaves 600 for x, which gives cx - 3.5, and 244 after the shift
      // for y, which gives cy - 2.56. The salt differs between uses, so a projectile and an enemy
      // with the same index do not share a position.
      const std::uint32_t h = bench::scene_hash(i, salt);
      return Vec2{cx - 9.5f + static_cast<float>(h % 1900) / 100.0f,
                  cy - 5.0f + static_cast<float>((h >> 12) % 1000) / 100.0f};
    };
    const auto& snapshot_enemies = scene.snapshot.enemies.get();
    // The enemies are copied out because the loop below rewrites them; the scene's own snapshot
    // keeps its old positions.
    enemies.assign(snapshot_enemies.begin(), snapshot_enemies.end());
    for (std::size_t i = 0; i < enemies.size(); ++i) {
      enemies[i].position = spread(i, 21);
      // Enemies 0, 10, 20 and so on get a half-full shield, 20 of 40, so one bar in ten also has a
      // shield to show.
      if (i % 10 == 0) {
        enemies[i].archetype = proto::EnemyArchetype(5);
        enemies[i].shield_current = 20.0f;
        enemies[i].shield_max = 40.0f;
      }
    }
    for (const auto& e : enemies) bars.push_back({&e, std::nullopt, std::nullopt});
    // The casters are the first 50 enemies, taken after they were spread out and read without a
    // bounds check, so the scene must supply at least 50.
    for (std::size_t i = 0; i < 50; ++i) casters.push_back({enemies[i].position.x, enemies[i].position.y});
    const auto& snapshot_projectiles = scene.snapshot.projectiles.get();
    projectiles.assign(snapshot_projectiles.begin(), snapshot_projectiles.end());
    for (std::size_t i = 0; i < projectiles.size(); ++i) {
      projectiles[i].position = spread(i, 22);
      // Rotation grows by 0.37 with each index and distance cycles through 0 to 39, so
      // neighbouring projectiles are not drawn alike.
      projectiles[i].rotation = static_cast<float>(i) * 0.37f;
      projectiles[i].distance_traveled = static_cast<float>(i % 40);
    }
    for (std::uint32_t i = 0; i < 20; ++i) {
      proto::AbilityTelegraphSnapshot t;
      // The kinds cycle through 0 to 6. Over 20 telegraphs, kinds 0 to 5 come up three times and
      // kind 6 twice. Progress cycles separately through 0.0 to 0.9, so repeats of a kind are seen
      // at different stages.
      t.kind = static_cast<proto::TelegraphKind>(i % 7);
      t.position = spread(i, 23);
      t.target = spread(i, 24);
      t.progress = static_cast<float>(i % 10) / 10.0f;
      if (t.kind == proto::TelegraphKind::Label) t.label = "CHARGE";
      telegraphs.push_back(t);
    }
    static_light.assign(scene.map.width * scene.map.height, 0.7f);
    light.static_light = static_light;
    light.static_width = scene.map.width;
    light.fog_of_war = true;
    // This makes 15 rows of 23 visible cells. With the centre in cell 64 they span columns 53 to
    // 75 and rows 57 to 71, which takes in every position spread can return. The sums are done in
    // signed numbers because the offsets go below zero.
    for (std::int64_t y = -7; y <= 7; ++y) {
      for (std::int64_t x = -11; x <= 11; ++x) {
        light.visible_cells.emplace(TileCoord{static_cast<std::uint64_t>(static_cast<std::int64_t>(cx) + x),
                                              static_cast<std::uint64_t>(static_cast<std::int64_t>(cy) + y)},
                                    0.8f);
      }
    }
    // This comes last, when the camera has been moved and the static light and visible cells are
    // filled in.
    index_view_light(light, scene.camera, scene.map.width, scene.map.height);
  }
};

void BM_OverlaysAlsoInDrawList(benchmark::State& state) {
  OverlayScene o;
  gfx::CountingCanvas canvas;
  render::EntityRenderer renderer = render::EntityRenderer::create(canvas, gfx::Font::ui());
  const render::SpriteRegistry registry = render::build_sprite_registry();
  const gfx::Texture characters;
  render::ShadowContext shadows{&o.scene.map, {}, 1};
  shadows.lights.reserve(o.scene.lights.size());
  double time = 0.0;
  auto frame = [&] {
    const render::WorldCamera& camera = o.scene.camera;
    // The lights kept in the shadow context are chosen for the camera first, because draw_shadows
    // is handed that context next.
    shadows.keep_lights_near_view(o.scene.lights, camera);
    render::draw_shadows(canvas, shadows, o.casters, o.light, camera, characters, registry);
    renderer.draw_enemy_bars(canvas, o.bars, o.light, camera, time);
    renderer.draw_projectiles(canvas, o.projectiles, o.light, camera);
    renderer.draw_telegraphs(canvas, o.telegraphs, o.light, camera, static_cast<float>(time));
    // Time advances by a fixed step and not by the clock, so animated parts take the same path in
    // each run. The warm-up frame is drawn at 0 and the first measured one at 1/60.
    time += 1.0 / 60.0;
  };
  frame();
  // The warm-up frame's draws are thrown away here. The counters below divide by the measured
  // iterations alone, so leaving them in would raise each average.
  canvas.reset_counts();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) frame();
  CALLGRIND_TOGGLE_COLLECT;
  const auto frames = static_cast<double>(state.iterations());
  state.counters["shapes"] = static_cast<double>(canvas.counts().shapes) / frames;
  state.counters["quads"] = static_cast<double>(canvas.counts().texture_draws) / frames;
  state.counters["texts"] = static_cast<double>(canvas.counts().texts) / frames;
  state.counters["measures"] = static_cast<double>(canvas.counts().measures) / frames;
}
BENCHMARK(BM_OverlaysAlsoInDrawList)->Iterations(kFrames);
// The minimap of the scene with its image painted: the per-frame markers, regions and
// the one textured quad.
void BM_MinimapFrame(benchmark::State& state) {
  const bench::WorldScene scene = bench::world_scene();
  gfx::CountingCanvas canvas;
  render::MinimapCache cache;
  const render::MinimapPartyMarker party[] = {{gfx::kWhite, {40.0f, 40.0f}, 0.5f},
                                              {gfx::kWhite, {60.0f, 70.0f}, 1.0f}};
  const render::MinimapPointMarker pings[] = {{gfx::kWhite, {30.0f, 30.0f}}, {gfx::kWhite, {90.0f, 20.0f}}};
  std::vector<proto::AreaRecord> regions(4);
  std::unordered_set<std::uint64_t> discovered;
  for (std::uint32_t i = 0; i < regions.size(); ++i) {
    regions[i].id = i;
    regions[i].name = "Region";
    // The four regions stand side by side, 32 cells wide each, starting at x 0, 32, 64 and 96. All
    // of them are marked discovered.
    regions[i].x = i * 32;
    regions[i].width = 32;
    regions[i].height = 32;
    discovered.insert(i);
  }
  render::MinimapInput input;
  // The map, the explored cells and the discovered set are passed by address, so they have to
  // outlive every draw that uses this input.
  input.map = &scene.map;
  input.explored = &scene.explored;
  input.player_position = scene.snapshot.local_player.position;
  input.party_markers = party;
  input.ping_markers = pings;
  input.regions = regions;
  input.discovered_regions = &discovered;
  // This first draw fills the cache. Without it the first measured frame would also pay for
  // painting the image.
  render::draw_minimap(canvas, cache, input);
  canvas.reset_counts();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) render::draw_minimap(canvas, cache, input);
  CALLGRIND_TOGGLE_COLLECT;
  // Dividing by kFrames equals dividing by the iterations only because the case is registered with
  // exactly kFrames of them; the two must be changed together.
  state.counters["shapes_per_frame"] = static_cast<double>(canvas.counts().shapes) / kFrames;
}
BENCHMARK(BM_MinimapFrame)->Iterations(kFrames);

// A minimap frame in which 100 cells were newly explored: the increment over
// BM_MinimapFrame, divided by 100, is the cost of painting one new cell.
void BM_MinimapNewCells(benchmark::State& state) {
  // The map has 512 x 512 = 262144 cells, enough for 2621 frames of 100 new cells. kFrames has to
  // stay below that, or the inserts would run past the last row.
  constexpr std::uint64_t kSide = 512;
  constexpr std::uint64_t kNewPerFrame = 100;
  MapData map;
  map.width = kSide;
  map.height = kSide;
  map.tiles.resize(kSide * kSide);
  ExploredCells explored;
  explored.reset(kSide, kSide);
  gfx::CountingCanvas canvas;
  render::MinimapCache cache;
  render::MinimapInput input;
  input.map = &map;
  input.explored = &explored;
  // The cache is set up here while nothing is explored yet, so the measured frames add only their
  // own new cells.
  render::draw_minimap(canvas, cache, input);
  std::uint64_t next = 0;
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    // The running number walks the map row by row and is never reset, so no cell is inserted twice
    // and each one really is new. Number 1000, for example, is column 488 of row 1.
    for (std::uint64_t k = 0; k < kNewPerFrame; ++k, ++next) explored.insert(next % kSide, next / kSide);
    render::draw_minimap(canvas, cache, input);
  }
  CALLGRIND_TOGGLE_COLLECT;
}
BENCHMARK(BM_MinimapNewCells)->Iterations(kFrames);

// The space backdrop: one update and one draw per frame at 1280 x 720 and 1920 x 1080.
void BM_Backdrop(benchmark::State& state) {
  const auto width = static_cast<float>(state.range(0));
  const auto height = static_cast<float>(state.range(1));
  render::planet::PlanetRenderer planet =
      render::planet::PlanetRenderer::create(render::planet::PlanetConfig{});
  // The canvas has the same size as the one passed to draw, so each case works on a surface that
  // fits it.
  gfx::CountingCanvas canvas({width, height});
  // The step is a fixed 1/60 of a second, here and in the loop, so the backdrop goes through the
  // same states in each run.
  planet.update(1.0f / 60.0f);
  planet.draw(canvas, width, height);
  canvas.reset_counts();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    planet.update(1.0f / 60.0f);
    planet.draw(canvas, width, height);
  }
  CALLGRIND_TOGGLE_COLLECT;
  state.counters["shapes_per_frame"] = static_cast<double>(canvas.counts().shapes) / kFrames;
  state.counters["texts_per_frame"] = static_cast<double>(canvas.counts().texts) / kFrames;
}
// Each pair is one case, with the width first and the height second, as range(0) and range(1) read
// them.
BENCHMARK(BM_Backdrop)->Args({1280, 720})->Args({1920, 1080})->Iterations(kFrames);

// What the map passes read besides the map: the cells the player sees, glow around
// the scene's lights and some damaged cells, all around the local player.
struct MapFrameInputs {
  std::vector<render::VisibleCell> visible;
  render::GlowMap glow;
  render::TileDamageCells damage;
  float viewer_height = 0.0f;
};

MapFrameInputs map_frame_inputs(const bench::WorldScene& scene) {
  MapFrameInputs inputs;
  constexpr std::int64_t kSight = 12;
  constexpr std::int64_t kGlowReach = 2;
  constexpr int kDamaged = 200;
  // The centre is the tile under the camera's focus, with the fraction cut off. All the offsets
  // below are counted from it in signed numbers, so a tile beyond the low edge shows up as
  // negative.
  const auto px = static_cast<std::int64_t>(scene.camera.focus_x);
  const auto py = static_cast<std::int64_t>(scene.camera.focus_y);
  for (std::int64_t dy = -kSight; dy <= kSight; ++dy) {
    for (std::int64_t dx = -kSight; dx <= kSight; ++dx) {
      // The square is trimmed to a circle of radius 12: (8, 8) gives 128 and stays, (9, 8) gives
      // 145 against a limit of 144 and goes. Negative cells must be dropped before the casts to
      // unsigned below, which would turn them into huge coordinates.
      if (dx * dx + dy * dy > kSight * kSight || px + dx < 0 || py + dy < 0) continue;
      const float light =
          0.6f + 0.4f *
                     static_cast<float>(bench::scene_hash(static_cast<std::uint64_t>(px + dx),
                                                          static_cast<std::uint64_t>(py + dy)) %
                                        100) /
                     100.0f;
      inputs.visible.push_back({px + dx, py + dy, light});
    }
  }
  // Each light colours the 5 x 5 cells around it. Where two lights overlap, the assignment
  // replaces the earlier glow, so the later light in the list wins and nothing is added up.
  for (const auto& light : scene.lights) {
    const auto lx = static_cast<std::int64_t>(light.position.x);
    const auto ly = static_cast<std::int64_t>(light.position.y);
    for (std::int64_t dy = -kGlowReach; dy <= kGlowReach; ++dy) {
      for (std::int64_t dx = -kGlowReach; dx <= kGlowReach; ++dx) {
        if (lx + dx < 0 || ly + dy < 0) continue;
        // The colour goes from a 0 to 255 scale to 0 to 1; the fourth value is the same 0.3 for
        // each cell.
        inputs.glow[TileCoord{static_cast<std::uint64_t>(lx + dx), static_cast<std::uint64_t>(ly + dy)}] = {
            light.color[0] / 255.0f, light.color[1] / 255.0f, light.color[2] / 255.0f, 0.3f};
      }
    }
  }
  for (int i = 0; i < kDamaged; ++i) {
    // Separate bits of one hash choose the cell and the damage: x lies 12 tiles to the left up to
    // 11 to the right, y 7 above up to 6 below. Two hashes may land on one cell, and then the
    // later one replaces the earlier, so the map can hold fewer than 200 entries.
    const std::uint32_t h = bench::scene_hash(static_cast<std::uint64_t>(i), 13);
    const auto x =
        static_cast<std::uint64_t>(std::max<std::int64_t>(px + static_cast<std::int64_t>(h % 24) - 12, 0));
    // The lower limit is applied while the number is still signed. At row 3 an offset of -7 gives
    // -4, which becomes 0; after the cast to unsigned it would already be a huge row.
    const auto y = static_cast<std::uint64_t>(
        std::max<std::int64_t>(py + static_cast<std::int64_t>((h >> 8) % 14) - 7, 0));
    // The stored level is 1, 2 or 3, never 0, so each cell entered here counts as damaged.
    inputs.damage[TileCoord{x, y}] = static_cast<std::uint8_t>(1 + (h >> 16) % 3);
  }
  inputs.viewer_height = 1.0f;
  return inputs;
}

// The map draw of the scene at zoom 1 and 2 with everything the screen layers over it:
// the ground, the walls placed from the wall list, the two marks that read the
// smoothed light (debris and cracks) and the paving of covered cells.
void BM_MapDraw(benchmark::State& state) {
  bench::WorldScene scene = bench::world_scene();
  scene.explored.mark_all();
  scene.camera.zoom = static_cast<float>(state.range(0));
  // The inputs depend on the camera's focus and not on its zoom, so both zoom cases work with the
  // same sight, glow and damage.
  const MapFrameInputs inputs = map_frame_inputs(scene);
  gfx::CountingCanvas canvas;
  std::optional<render::MapRenderer> made_map = bench_map_renderer(state, canvas, scene.map.seed);
  if (!made_map) return;
  render::MapRenderer& renderer = *made_map;
  constexpr float kFrameTime = 1.0f / 60.0f;
  auto frame = [&] {
    // draw_map has to run first in the frame, because the wall list and the covered cells used
    // below come out of its result. The result is not used beyond the frame that made it.
    const render::MapDrawResult& result =
        renderer.draw_map(canvas, kFrameTime, scene.map, scene.camera, scene.explored, inputs.visible,
                          inputs.viewer_height, &inputs.glow);
    for (const render::WallCell& wall : result.walls) {
      const auto placed = renderer.wall_placement(wall, scene.camera);
      const render::SpriteEntry* entry = renderer.registry.get(wall.sprite);
      // A wall is passed over when it has no placement or its sprite is not in the registry. The
      // test must stay ahead of the lines below, which read through both.
      if (!placed || entry == nullptr) continue;
      gfx::TextureDraw options;
      // The registry entry gives the sprite's rectangle within its sheet and the number of that
      // sheet. The placement gives the tint and a square on the screen to draw it into.
      options.source = gfx::Rect{static_cast<float>(entry->x), static_cast<float>(entry->y),
                                 static_cast<float>(entry->w), static_cast<float>(entry->h)};
      options.tint = placed->color;
      canvas.draw_texture(renderer.textures[entry->sheet],
                          {placed->corner.x, placed->corner.y, placed->size, placed->size}, options);
    }
    // Debris, cracks and paving are drawn after the walls, so they lie over them. Swapping these
    // calls changes the picture and can change the number of texture switches.
    renderer.draw_tile_debris(canvas, scene.map, scene.camera);
    renderer.draw_tile_damage(canvas, scene.map, scene.camera, inputs.damage);
    renderer.draw_cover_cells(canvas, result.cover);
  };
  frame();
  canvas.reset_counts();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) frame();
  CALLGRIND_TOGGLE_COLLECT;
  const auto& counts = canvas.counts();
  const double frames = static_cast<double>(state.iterations());
  state.counters["texture_draws"] = static_cast<double>(counts.texture_draws) / frames;
  // The canvas counts rectangles among its shapes, so this figure is its whole shape count.
  state.counters["rects"] = static_cast<double>(counts.shapes) / frames;
  state.counters["texture_changes"] = static_cast<double>(counts.texture_changes) / frames;
  state.counters["material_switches"] = static_cast<double>(counts.material_switches) / frames;
}
BENCHMARK(BM_MapDraw)->Arg(1)->Arg(2)->Iterations(kFrames);

// The scene's particle layers: its 100 emitters spread over the view (a fifth of them
// bursts), on all four layers, under fog of war with the viewer's
// surroundings visible and the rest explored. Layer 0 first, then layers 1 to 3, as
// the game screen draws them.
struct ParticleScene {
  // The emitter views hold the address of this member or of burst. A filled ParticleScene must
  // therefore stay in place: the views in a copy would still point at the original's configs. That
  // is why it is filled through a reference and not returned by value.
  ParticleSpawnConfig config;
  ParticleSpawnConfig burst;
  std::vector<render::ParticleEmitterView> emitters;
  std::vector<float> static_light;
  LightField light;
};

constexpr int kBurstEvery = 5;
constexpr float kVisibleRadius = 12.0f;
constexpr float kMidMap = 64.5f;

void fill_particle_scene(ParticleScene& p, const bench::WorldScene& scene) {
  // Element 0 is read without a check, so the scene needs at least one emitter. When that emitter
  // has no config, a default one serves as the base. Fields not set below, such as the rate, keep
  // the value they have here.
  const proto::ParticleEmitterSnapshot& first = scene.snapshot.particle_emitters[0];
  p.config = first.config ? first.config->get() : ParticleSpawnConfig{};
  p.config.spread = 1.2f;
  p.config.direction = -1.57f;
  p.config.acceleration = {0.0f, -0.4f};
  p.config.visuals.color = {180, 170, 160};
  p.config.visuals.color_variance = {12, 12, 12};
  p.config.visuals.alpha_start = 0.9f;
  p.config.visuals.alpha_end = 0.1f;
  p.config.visuals.size_start = 0.3f;
  p.config.visuals.size_end = 0.6f;
  // The copy is taken after the shared look is set, so bursts and streams differ only in the three
  // fields that follow: no steady rate, a count of 24, and a spread of about 2π, a full circle,
  // where the stream has 1.2.
  p.burst = p.config;
  p.burst.rate = 0.0f;
  p.burst.count = 24;
  p.burst.spread = 6.28f;
  const gfx::Point centre = scene.camera.origin();
  std::uint64_t i = 0;
  for (const proto::ParticleEmitterSnapshot& e : scene.snapshot.particle_emitters) {
    // Different bits of the hash set the x offset, the y offset and the age, so the three vary
    // apart from each other, while the salt keeps them the same in each run.
    const std::uint32_t h = bench::scene_hash(i, 23);
    const bool burst = i % kBurstEvery == 0;
    render::ParticleEmitterView view;
    view.seed = e.seed;
    // Within 10 x 6 tiles of the viewer: nearly all inside the 20 x 11 view.
    view.x = centre.x + static_cast<float>(h % 20) - 10.0f + 0.5f;
    view.y = centre.y + static_cast<float>((h >> 8) % 12) - 6.0f + 0.5f;
    view.config = burst ? &p.burst : &p.config;
    // Bursts start between 0 and 0.55 seconds old and streams between 5 and 54. The emitters are
    // thus caught at many points of their run and do not all spawn in step.
    view.elapsed =
        burst ? 0.05f * static_cast<float>((h >> 16) % 12) : 5.0f + static_cast<float>((h >> 16) % 50);
    view.mode = burst ? render::kBurstEmitterMode : 0;
    // Layers are dealt out in turn. With four layers and a burst at every fifth emitter, emitters
    // 0, 5, 10 and 15 fall on layers 0, 1, 2 and 3, so each layer gets bursts as well as streams.
    view.layer = ParticleLayer{static_cast<std::uint8_t>(i % kParticleLayerCount)};
    view.active = true;
    p.emitters.push_back(view);
    ++i;
  }
  p.static_light.assign(static_cast<std::size_t>(scene.map.width * scene.map.height), 0.6f);
  p.light.static_light = p.static_light;
  p.light.static_width = scene.map.width;
  // The light keeps a pointer to the caller's explored cells, so the scene must outlive the
  // particle scene.
  p.light.explored_cells = &scene.explored;
  p.light.fog_of_war = true;
  const auto cx = static_cast<std::int64_t>(centre.x);
  const auto cy = static_cast<std::int64_t>(centre.y);
  const auto r = static_cast<std::int64_t>(kVisibleRadius);
  for (std::int64_t y = cy - r; y <= cy + r; ++y) {
    for (std::int64_t x = cx - r; x <= cx + r; ++x) {
      const auto dx = static_cast<float>(x - cx);
      const auto dy = static_cast<float>(y - cy);
      // This trims the square to a circle of 12 tiles and leaves out cells beyond the low edges,
      // which must not reach the unsigned casts below.
      if (x < 0 || y < 0 || dx * dx + dy * dy > kVisibleRadius * kVisibleRadius) continue;
      p.light.visible_cells.emplace(TileCoord{static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y)},
                                    0.8f);
    }
  }
}

void BM_ParticleLayers(benchmark::State& state) {
  bench::WorldScene scene = bench::world_scene();
  // The keyframe's player stands at the map's left edge; the view moves to mid-map so
  // the particles fall on map cells.
  scene.camera.focus_x = kMidMap;
  // The camera has to be moved before the next calls, because fill_particle_scene puts the
  // emitters around its origin and index_view_light takes its cells from it.
  scene.camera.focus_y = kMidMap;
  scene.explored.mark_all();
  ParticleScene particles;
  fill_particle_scene(particles, scene);
  index_view_light(particles.light, scene.camera, scene.map.width, scene.map.height);
  gfx::CountingCanvas canvas;
  // A plain opaque white texture is enough, since the canvas counts draws. It needs 256 x 16
  // pixels of 4 bytes each, 16384 bytes in all.
  const gfx::Texture texture =
      canvas.create_texture(256, 16, std::vector<std::uint8_t>(256 * 16 * 4, 255)).value();
  render::ParticleRenderer renderer = render::ParticleRenderer::create(render::build_sprite_registry());
  std::uint64_t frame_no = 0;
  auto frame = [&] {
    // The emitters age a 60th of a second per frame.
    for (render::ParticleEmitterView& e : particles.emitters) e.elapsed += 1.0f / 60.0f;
    renderer.begin_frame();
    renderer.draw_base_layer(canvas, particles.emitters, scene.camera, particles.light, texture);
    // The loop starts at 1 because draw_base_layer has already drawn layer 0.
    for (std::uint8_t layer = 1; layer < kParticleLayerCount; ++layer) {
      renderer.draw_layer(canvas, particles.emitters, ParticleLayer{layer}, scene.camera, particles.light,
                          texture);
    }
    ++frame_no;
  };
  frame();
  canvas.reset_counts();
  std::uint64_t spawned = 0;
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    frame();
    // The count is read after each frame and added up, then divided by the frames below. The
    // warm-up's particles are left out because the sum starts after it.
    spawned += renderer.frame_stats().spawned;
  }
  CALLGRIND_TOGGLE_COLLECT;
  const auto frames = static_cast<double>(state.iterations());
  state.counters["particles_regenerated"] = static_cast<double>(spawned) / frames;
  state.counters["particles_drawn"] = static_cast<double>(canvas.counts().texture_draws) / frames;
  benchmark::DoNotOptimize(frame_no);
}
BENCHMARK(BM_ParticleLayers)->Iterations(kFrames);

// The HUD of a busy frame: armour with a recharging shield, a worn weapon with its
// fire-mode glyph, sabot rounds, a cycle ring and a stowed weapon, five quick slots
// with a tooltip, and the overlays around it (a hit vignette, an action panel, the pad
// prompt, a three-objective tracker, the crosshair and three noise rings): about 60
// texts.
proto::PlayerSnapshot busy_hud_player() {
  proto::PlayerSnapshot player;
  player.position = {64.0f, 64.0f};
  player.health = 62;
  player.max_health = 100;
  player.stamina = 45.0f;
  // Carrying 44 against a limit of 40 puts the player over the limit, so the HUD gets an
  // overloaded state to show.
  player.carry_weight = 44.0f;
  player.max_carry_weight = 40.0f;
  EquipmentTable equipment;
  ArmorSlotData armor;
  armor.item_kind = ItemKindTag::ArmorVanguardRig;
  equipment.emplace(EquipmentSlot::armor(), armor);
  // The table is moved into the shared equipment, so anything to be worn has to be added before
  // this line.
  player.equipment = proto::SharedEquipment(std::move(equipment));
  player.shield_current = 14.0f;
  player.shield_regen_blocked = true;
  player.armor_condition = 65.0f;
  player.hemorrhage_active = true;
  player.weapon_type = ItemKindTag::WeaponVector;
  player.weapon_option_index = 1;
  player.weapon_ammo_clip = 18;
  player.loaded_ammo_type = ItemKindTag::AmmoMediumSabot;
  player.loaded_ammo_available = 12;
  player.weapon_condition = 0.35f;
  player.reticle_timer = proto::ReticleTimer{{}, 0.3f, 1.0f};
  proto::StowedWeaponSummary stowed;
  stowed.item_kind = ItemKindTag::WeaponHornet;
  stowed.condition = 55.0f;
  player.stowed_weapon = stowed;
  const ItemKind kinds[] = {ItemKindTag::Bandage, ItemKindTag::StimPack, ItemKindTag::MediKit,
                            ItemKindTag::GrenadeFrag, ItemKindTag::GrenadeSmoke};
  // Slots 0 to 4 are filled with counts of 1 to 5, so the snapshot must have room for at least
  // five quick slots.
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    player.quick_slots[i] =
        proto::QuickSlotSummary{kinds[i], static_cast<std::uint32_t>(i + 1), std::nullopt, 0};
  }
  return player;
}

void BM_Hud(benchmark::State& state) {
  gfx::CountingCanvas canvas;
  const bench::WorldScene scene = bench::world_scene();
  const std::optional<render::MapRenderer> made_map = bench_map_renderer(state, canvas, scene.map.seed);
  if (!made_map) return;
  const render::MapRenderer& map = *made_map;
  auto icons = render::icons::build_item_icon_sheet();
  if (!icons.ok()) {
    state.SkipWithError("icon sheet failed");
    return;
  }
  proto::WorldSnapshot snapshot;
  snapshot.local_player = busy_hud_player();
  ui::UiRenderer ui;
  ui.set_screen_size({scene.camera.viewport_w, scene.camera.viewport_h});
  // The pointer is measured from the bottom right corner, so the screen size must be set before
  // this line. On a 1280 x 720 screen it falls at (1114, 614).
  const gfx::Point pointer{ui.screen_width - 186.0f + 20.0f, ui.screen_height - 126.0f + 20.0f};

  std::vector<proto::ObjectiveSnapshot> objectives(3);
  const char* descriptions[] = {"Recover scrap from the old depot", "Find the relay key",
                                "Reach the landing zone"};
  for (std::size_t i = 0; i < objectives.size(); ++i) {
    objectives[i].description = descriptions[i];
    // Each objective asks for 4 and the progress runs 1, 2, 3, so none of the three is complete.
    objectives[i].requirement = proto::requirement::CollectItems{ItemKindTag::Scrap, 4};
    objectives[i].progress = proto::objective_progress::Count{static_cast<std::uint32_t>(i + 1)};
  }
  const game::PulseRing rings[] = {{320.0f, 300.0f, 40.0f, 0.6f, 0, 0.5f},
                                   {900.0f, 260.0f, 60.0f, 0.3f, 1, 0.8f},
                                   {760.0f, 420.0f, 30.0f, 0.8f, 2, 0.3f}};

  double now = 10.0;
  auto frame = [&] {
    // Time moves on before the drawing, so the HUD and the crosshair of one frame are given the
    // same moment.
    now += 1.0 / 60.0;
    game::draw_status_vignettes(canvas, ui, {.health_hit = 0.35f});
    game::draw_hud(canvas, ui, snapshot, icons.value(), &map, &map.registry,
                   {.now = now, .pointer = pointer});
    game::draw_action_progress(canvas, ui, "Reloading", gfx::Color::from_rgba8(255, 204, 0), 0.4f);
    game::draw_pad_status(canvas, ui, "Launch expedition", 1.0f, ui.screen_height - 178.0f);
    game::draw_mission_tracker(canvas, ui, "Salvage Run", 1, objectives);
    game::draw_pulse_rings(canvas, rings);
    game::CrosshairInput aim;
    aim.weapon_cycle = snapshot.local_player.reticle_timer;
    aim.player = {snapshot.local_player.position.x, snapshot.local_player.position.y};
    // The crosshair has a pointer of its own, apart from the one given to the HUD: 180 right of
    // the screen's centre and 60 above it, or (820, 300) at 1280 x 720.
    aim.pointer = {ui.screen_width / 2.0f + 180.0f, ui.screen_height / 2.0f - 60.0f};
    aim.spread = 0.08f;
    aim.now = now;
    game::draw_crosshair(canvas, ui, scene.camera, aim);
  };
  frame();
  canvas.reset_counts();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) frame();
  CALLGRIND_TOGGLE_COLLECT;
  const auto frames = static_cast<double>(state.iterations());
  state.counters["texts"] = static_cast<double>(canvas.counts().texts) / frames;
  state.counters["measures"] = static_cast<double>(canvas.counts().measures) / frames;
}
BENCHMARK(BM_Hud)->Iterations(kFrames);

// The game screen's update with the viewer standing still: sight (reused from
// the frame before), the 40 lights of the scene, the explored memory and the marks.
void BM_UpdateStandingSightLights(benchmark::State& state) {
  bench::WorldScene scene = bench::world_scene();
  const Vec2 eye = scene.snapshot.local_player.position;
  auto map = std::make_shared<const MapData>(scene.map);
  SceneSession session(map, eye);
  session::WorldEntityStore store;
  // The lights are written to the store first; derive_lights and rebuild follow because they work
  // from what it holds.
  store.lights.edit() = scene.lights;
  store.derive_lights();
  store.rebuild(*map);
  auto screen = game::GameScreen::create();
  std::vector<ui::UiAction> actions;
  gfx::TextInput input;
  input.screen_w = 1280.0f;
  input.screen_h = 720.0f;
  auto frame = [&] {
    ui::ScreenContext ctx{.actions = actions, .text = &input};
    ctx.session = &session;
    ctx.snapshot = &scene.snapshot;
    ctx.world_entities = &store;
    ctx.camera = &scene.camera;
    (void)screen->update(ctx, 1.0f / 60.0f);
    // Only the world time moves between updates. The player, the map and the lights stay as they
    // are, which is what lets a frame reuse the sight of the one before.
    scene.snapshot.world_time += 1.0f / 60.0f;
  };
  // The first update has no earlier sight to reuse and works it out in full, so it must stay
  // outside the collected part.
  frame();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) frame();
  CALLGRIND_TOGGLE_COLLECT;
  // These are the sizes left by the last update, not averages over the frames.
  state.counters["visible_tiles"] = static_cast<double>(screen->visible_tiles.size());
  state.counters["lit_cells"] = static_cast<double>(screen->dynamic_lights.size());
}
BENCHMARK(BM_UpdateStandingSightLights)->Iterations(kFrames);

// The opening of the game screen's draw over the scene, after one update: the frame's
// cell list and light, vehicle timers, entity positions, effect items and character
// references. Arg 0 draws nothing (no map renderer); arg 1 adds what it draws: the
// map, particle layer 0 and the drop shadows.
void BM_DrawSetup(benchmark::State& state) {
  bench::WorldScene scene = bench::world_scene();
  const Vec2 eye = scene.snapshot.local_player.position;
  auto map = std::make_shared<const MapData>(scene.map);
  SceneSession session(map, eye);
  session::WorldEntityStore store;
  store.lights.edit() = scene.lights;
  store.props.edit() = scene.props;
  store.derive_lights();
  store.rebuild(*map);
  gfx::CountingCanvas canvas;
  std::optional<render::MapRenderer> made_map = bench_map_renderer(state, canvas, scene.map.seed);
  if (!made_map) return;
  render::MapRenderer& renderer = *made_map;
  // The particle renderer is built from the map renderer's registry. That is why the map renderer
  // is made for both arguments, even though argument 0 never hands it to the draw.
  render::ParticleRenderer particles = render::ParticleRenderer::create(renderer.registry);
  auto screen = game::GameScreen::create();
  {
    // One update runs before any drawing, because the draw reads what the update leaves in the
    // screen. The action list, the input and the context are needed only for that call, so they
    // end with this block.
    std::vector<ui::UiAction> actions;
    gfx::TextInput input;
    input.screen_w = scene.camera.viewport_w;
    input.screen_h = scene.camera.viewport_h;
    ui::ScreenContext ctx{.actions = actions, .text = &input};
    ctx.session = &session;
    ctx.snapshot = &scene.snapshot;
    ctx.world_entities = &store;
    ctx.camera = &scene.camera;
    (void)screen->update(ctx, 1.0f / 60.0f);
  }
  ui::RenderState render;
  render.camera = scene.camera;
  const bool draws = state.range(0) != 0;
  auto frame = [&] {
    ui::DrawContext ctx = ui::draw_context_from(canvas, render, 1.0f / 60.0f);
    ctx.map = map.get();
    ctx.snapshot = &scene.snapshot;
    ctx.session_view = &session;
    ctx.world_entities = &store;
    // The null renderer is the only difference between the two cases, so subtracting one from the
    // other gives the cost of what the map renderer draws.
    ctx.map_renderer = draws ? &renderer : nullptr;
    ctx.particle_renderer = &particles;
    const auto world = screen->draw_world_setup(ctx);
    benchmark::DoNotOptimize(world);
    // Each frame is closed before the next one opens, so the closing call is counted as part of
    // the frame.
    screen->finish_world_frame();
  };
  frame();
  canvas.reset_counts();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) frame();
  CALLGRIND_TOGGLE_COLLECT;
  const double frames = static_cast<double>(state.iterations());
  state.counters["texture_draws"] = static_cast<double>(canvas.counts().texture_draws) / frames;
  // The lists are read once after the loop, so this is the size in the last frame, with both
  // effect lists added together.
  state.counters["effect_items"] = static_cast<double>(screen->effect_items_base.borrow()->size() +
                                                       screen->effect_items_upper.borrow()->size());
  state.counters["walls"] = static_cast<double>(screen->draw_list.borrow()->size());
}
BENCHMARK(BM_DrawSetup)->ArgName("with_map_base_particles_shadows")->Arg(0)->Arg(1)->Iterations(kFrames);

// The world list of a busy frame, about 1,000 items: the scene's 400 props with
// their doors and corpses, 200 enemies with weapons, the other players and 300
// projectile glows, pushed, sorted and drawn through the world commands, then the
// effect passes above them.
void BM_DrawListEffectsOverlays(benchmark::State& state) {
  OverlayScene o;
  // OverlayScene has moved the camera but not the player in the snapshot, so the difference is the
  // way the props still have to go. With the player at 2.5 and the camera at 64.5 they move by 62.
  // It must be taken before the local player's position is overwritten below.
  const float shift_x = o.scene.camera.focus_x - o.scene.snapshot.local_player.position.x;
  const float shift_y = o.scene.camera.focus_y - o.scene.snapshot.local_player.position.y;
  session::WorldEntityStore store;
  std::vector<proto::PropSnapshot> props = o.scene.props;
  for (auto& p : props) p.position = {p.position.x + shift_x, p.position.y + shift_y};
  store.props = session::CowList<proto::PropSnapshot>(props);
  proto::WorldSnapshot& snapshot = o.scene.snapshot;
  // The snapshot gets the spread-out enemies. The refs in o.bars still point at o.enemies, which
  // holds the same values, so neither list may be changed alone.
  snapshot.enemies = proto::SharedList<proto::EnemySnapshot>(o.enemies);
  snapshot.projectiles = proto::SharedList<proto::ProjectileSnapshot>(o.projectiles);
  std::vector<proto::PlayerSnapshot> players = snapshot.players.get();
  for (std::size_t i = 0; i < players.size(); ++i) {
    const std::uint32_t h = bench::scene_hash(i, 31);
    players[i].position = {o.scene.camera.focus_x - 9.0f + static_cast<float>(h % 18),
                           o.scene.camera.focus_y - 5.0f + static_cast<float>((h >> 8) % 10)};
  }
  snapshot.players = proto::SharedList<proto::PlayerSnapshot>(players);
  snapshot.local_player.position = {o.scene.camera.focus_x, o.scene.camera.focus_y};
  std::vector<game::PlayerRef> player_refs;
  // Each ref holds the address of a player in the snapshot's list, so the list must be replaced
  // before this loop and left alone afterwards.
  for (const auto& p : *snapshot.players) player_refs.push_back({&p, std::nullopt});

  gfx::CountingCanvas canvas;
  std::optional<render::MapRenderer> made_map = bench_map_renderer(state, canvas, o.scene.map.seed);
  if (!made_map) return;
  render::MapRenderer& map = *made_map;
  render::EntityRenderer entities = render::EntityRenderer::create(canvas, gfx::Font::ui());
  const render::SpriteRegistry sprites = render::build_sprite_registry();
  const gfx::Font font = gfx::Font::ui();
  const game::AnimationTable animations = game::AnimationTable::default_table();
  // The character states, the scratch buffers and the two bar maps live outside the frame, so what
  // one frame leaves in them is there for the next, as in a running game.
  game::CharacterStates characters;
  game::PropPassScratch prop_scratch;
  game::EffectPassScratch effect_scratch;
  std::unordered_map<std::uint64_t, std::int32_t> bar_progress;
  std::unordered_map<std::uint64_t, double> bar_changed;
  std::vector<game::DrawItem> list;
  list.reserve(game::kDrawListReserve);
  double time = 0.0;
  std::size_t items = 0;
  auto frame = [&] {
    // Clearing keeps the vector's memory, so after the reserve above and the warm-up, the pushes
    // seldom have to allocate.
    list.clear();
    game::PropPassInput props_in;
    props_in.snapshot = &snapshot;
    props_in.store = &store;
    props_in.camera = &o.scene.camera;
    props_in.light = &o.light;
    props_in.sprites = &sprites;
    props_in.entities = &entities;
    props_in.time = time;
    game::push_world_objects(canvas, list, props_in, prop_scratch);
    game::CharacterPassInput chars_in;
    chars_in.snapshot = &snapshot;
    chars_in.camera = &o.scene.camera;
    chars_in.light = &o.light;
    chars_in.animations = &animations;
    chars_in.enemies = o.bars;
    chars_in.players = player_refs;
    chars_in.local_position = snapshot.local_player.position;
    chars_in.frame = game::character_frame(time, 1.0f / 60.0f);
    game::push_characters(list, chars_in, characters);
    // The count is taken after both pushes and before the list is handed over to be sorted and
    // drawn.
    items = list.size();
    game::EffectPassInput effects_in;
    effects_in.snapshot = &snapshot;
    effects_in.store = &store;
    effects_in.camera = &o.scene.camera;
    effects_in.light = &o.light;
    effects_in.entities = &entities;
    effects_in.sprites = &sprites;
    effects_in.font = &font;
    effects_in.tools = {&map.textures, &map.kit_material, &map, nullptr};
    effects_in.enemies = o.bars;
    effects_in.players = player_refs;
    effects_in.time = time;
    game::draw_world_list_and_effects(canvas, list, effects_in, {bar_progress, bar_changed}, effect_scratch);
    time += 1.0 / 60.0;
  };
  frame();
  canvas.reset_counts();
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) frame();
  CALLGRIND_TOGGLE_COLLECT;
  const auto frames = static_cast<double>(state.iterations());
  // This is the length of the list in the last frame, so it is not divided by the frames as the
  // two canvas counts are.
  state.counters["items"] = static_cast<double>(items);
  state.counters["quads"] = static_cast<double>(canvas.counts().texture_draws) / frames;
  state.counters["materials"] = static_cast<double>(canvas.counts().material_switches) / frames;
}
BENCHMARK(BM_DrawListEffectsOverlays)->Iterations(kFrames);

}  // namespace
