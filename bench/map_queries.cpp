// Map queries at the sizes the client meets: lighting a whole streamed map,
// relighting after one tile change, and a light source's visible set.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "ferrow/shared/light_map.hpp"
#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/visibility.hpp"

namespace {

using namespace ferrow;

constexpr std::uint64_t kMapSide = 512;
// Has to divide kMapSide evenly, as the loops below place a whole block at each step: 512 / 16
// gives 32 x 32 buildings.
constexpr std::uint64_t kBlock = 16;  // one building per block

// A town of roofed buildings with doors and windows, scattered cover and
// some raised ground, the same on every run.
MapData make_town() {
  MapData map;
  map.width = kMapSide;
  map.height = kMapSide;
  map.seed = 0x5EED;
  map.tiles.resize(kMapSide * kMapSide);
  std::uint64_t state = 12345;
  const auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
  };
  // Tiles lie row by row, and the light map is indexed the same way further down. There is no
  // range check, so callers must stay inside the map.
  const auto at = [&map](std::uint64_t x, std::uint64_t y) -> Tile& { return map.tiles[x + y * kMapSide]; };
  for (std::uint64_t by = 0; by < kMapSide; by += kBlock) {
    for (std::uint64_t bx = 0; bx < kMapSide; bx += kBlock) {
      // Widths run from 6 to 11 and heights from 5 to 10, which keeps the divisors of the next
      // draws above zero.
      const std::uint64_t w = 6 + next() % 6;
      const std::uint64_t h = 5 + next() % 6;
      // Leaves at least one free tile on each side of the block. With w = 11 the draw is 0 to 3,
      // so x0 is at most bx + 4 and the last column bx + 14.
      const std::uint64_t x0 = bx + 1 + next() % (kBlock - w - 1);
      const std::uint64_t y0 = by + 1 + next() % (kBlock - h - 1);
      for (std::uint64_t y = y0; y < y0 + h; ++y) {
        for (std::uint64_t x = x0; x < x0 + w; ++x) {
          Tile& t = at(x, y);
          t.roof = RoofKind{1};
          const bool edge = x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1;
          t.kind = edge ? VolumeType::Wall : VolumeType::Open;
        }
      }
      // Doors and windows replace wall tiles, so they must come after the fill. None lands on a
      // corner: with w = 6 the door is at offset 3 of 0 to 5.
      Tile& door = at(x0 + w / 2, y0 + h - 1);
      door.kind = VolumeType::Door;
      door.door.open = static_cast<std::uint8_t>(next() % 2);
      at(x0, y0 + h / 2).kind = VolumeType::Window;
      at(x0 + w - 1, y0 + 1).kind = VolumeType::WindowLow;
      for (int i = 0; i < 3; ++i) {
        Tile& cover = at(bx + next() % kBlock, by + next() % kBlock);
        // Cover goes only under open sky, which keeps the buildings whole. A try that hits a roof
        // is dropped, so a block gets at most three pieces, and a later one may replace an earlier
        // one.
        if (cover.roof == RoofKind::OpenSky) {
          cover.kind = i == 0 ? VolumeType::CoverTall : VolumeType::CoverLow;
          cover.level = static_cast<std::int8_t>(next() % 2);
        }
      }
    }
  }
  return map;
}

// Shared by the full and the partial lighting, so that a relit region agrees with the untouched
// light around it.
const LightSettings kSettings{.indoor_factor = 0.6f, .dim = false, .indoor_falloff = true};

// Built on the first call and then shared by the benchmarks. Each calls it ahead of its timed
// loop, so the set-up is not measured. The reference is const because a change would reach the
// benchmarks that run later.
const MapData& lit_town() {
  static const MapData map = [] {
    MapData m = make_town();
    m.light = compute_light_map(m.tiles, kSettings, lighting_variant(m.seed), m.width, m.height);
    return m;
  }();
  return map;
}

void BM_FullLightMap512(benchmark::State& state) {
  const MapData& map = lit_town();
  const LightVariant variant = lighting_variant(map.seed);
  for (auto _ : state) {
    LightMap light = compute_light_map(map.tiles, kSettings, variant, map.width, map.height);
    benchmark::DoNotOptimize(light.data());
  }
  // Counts tiles as items, 512 * 512 = 262,144 a pass, so the report gives a rate in tiles.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(map.tiles.size()));
}
BENCHMARK(BM_FullLightMap512)->Unit(benchmark::kMillisecond);

void BM_RelightOneTileChange(benchmark::State& state) {
  // A copy, because the loop changes both tiles and light.
  MapData map = lit_town();
  const LightVariant variant = lighting_variant(map.seed);
  // The tile at (256, 256), index 256 + 256 * 512 = 131,328. It is the first corner of a block,
  // which the buildings leave free.
  const std::uint64_t changed[] = {kMapSide / 2 + kMapSide / 2 * kMapSide};
  for (auto _ : state) {
    Tile& tile = map.tiles[changed[0]];
    // Switching back and forth gives every pass a real change to work on, while the light carries
    // over from the pass before.
    tile.kind = tile.kind == VolumeType::Wall ? VolumeType::Open : VolumeType::Wall;
    relight_region(map.light, map.tiles, kSettings, variant, map.width, map.height, changed);
    benchmark::DoNotOptimize(map.light.data());
  }
}
BENCHMARK(BM_RelightOneTileChange)->Unit(benchmark::kMicrosecond);

void BM_VisibleTilesRadius20(benchmark::State& state) {
  const MapData& map = lit_town();
  // Filled once, outside the timing. The square from 200 to 299 holds everything within 20 tiles
  // of the viewpoint, so each door in reach has an override.
  TileOverrides doors;
  for (std::uint64_t y = 200; y < 300; ++y) {
    for (std::uint64_t x = 200; x < 300; ++x) {
      const Tile& t = map.tiles[x + y * kMapSide];
      if (t.kind == VolumeType::Door) doors[TileCoord{x, y}] = true;
    }
  }
  for (auto _ : state) {
    VisibleTiles seen = compute_visible_tiles(map, &doors, {250.5f, 247.5f}, 20.0f);
    benchmark::DoNotOptimize(seen.data());
  }
}
BENCHMARK(BM_VisibleTilesRadius20)->Unit(benchmark::kMicrosecond);

// What a frame pays per drawn sprite under fog of war.
void BM_SampleLightWithFog(benchmark::State& state) {
  const MapData& map = lit_town();
  LightField field;
  field.static_light = map.light;
  field.static_width = map.width;
  field.fog_of_war = true;
  // Stores the static light of each tile seen from the middle of the sweep below, found without
  // door overrides.
  for (const TileCoord c : compute_visible_tiles(map, nullptr, {250.5f, 247.5f}, 20.0f)) {
    field.visible_cells[c] = map.light[c.x + c.y * map.width];
  }
  float x = 235.0f;
  for (auto _ : state) {
    // Walks from 235 to just past 265 and jumps back, 83 positions a round. They stay within 15.5
    // tiles of the viewpoint horizontally, and the fractional step varies the place inside a tile.
    x = x > 265.0f ? 235.0f : x + 0.37f;
    benchmark::DoNotOptimize(sample_light(field, kSampleExploredToo, x, 247.3f));
  }
}
BENCHMARK(BM_SampleLightWithFog);

}  // namespace
