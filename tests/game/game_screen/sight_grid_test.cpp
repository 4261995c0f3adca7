// The visibility pass (through its sight grid) against the plain sight test,
// tile by tile, over random maps: every frame's visible tiles and levels must
// be the same, for an eye that walks and one that jumps.
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/visibility_pass.hpp"
#include "ferrow/shared/chacha_rng.hpp"

#include "visibility_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::game {
namespace {

using vis_fixtures::plain_visibility;
using vis_fixtures::ThreadedRunner;

constexpr float kTwoPi = 6.2831853f;

float uniform(ChaChaRng& rng, float lo, float hi) {
  return lo + (hi - lo) * static_cast<float>(rng.uniform_below(1'000'000)) / 1'000'000.0f;
}

// The sight inputs over one map: its tiles with door overrides and an optional
// smoke overlay, its light with dynamic light, one eye and view.
VisionInputs vision_inputs(const MapData& map, const TileOverrides& doors, const LightGrid* overlay,
                           const DynamicLights& dynamic, Vec2 eye, float facing, float range, float fov,
                           float budget) {
  VisionInputs in;
  in.tiles = TileView{TileGrid(map), &doors, overlay};
  in.light = VisibilityLight{map.light, map.width, &dynamic};
  in.eye = eye;
  in.facing_angle = facing;
  in.fov_range = range;
  in.fov_angle = fov;
  in.budget = budget;
  return in;
}

// A map of every kind of cell the rays weigh differently: walls, doors open and
// shut, low and tall cover, windows, raised and sunken ground, tagged cells;
// with door overrides, a smoke overlay and dynamic light on some.
struct RandomWorld {
  MapData map;
  TileOverrides doors;
  LightGrid overlay;
  DynamicLights dynamic;
  bool with_overlay = false;

  explicit RandomWorld(ChaChaRng& rng) {
    map.width = 6 + rng.uniform_below(45);
    map.height = 6 + rng.uniform_below(45);
    map.tiles.resize(static_cast<std::size_t>(map.width * map.height));
    const std::uint64_t density = 2 + rng.uniform_below(20);  // percent of closed cells
    constexpr VolumeType kKinds[] = {VolumeType::Wall,     VolumeType::Door,      VolumeType::CoverLow,
                                     VolumeType::CoverMid, VolumeType::CoverTall, VolumeType::Window,
                                     VolumeType::WindowLow, VolumeType::BarrierClear, VolumeType::RoughCoverA};
    for (std::uint64_t y = 0; y < map.height; ++y) {
      for (std::uint64_t x = 0; x < map.width; ++x) {
        Tile& t = map.tiles[static_cast<std::size_t>(y * map.width + x)];
        if (rng.uniform_below(100) < density) {
          t.kind = kKinds[rng.uniform_below(std::size(kKinds))];
          t.door.open = static_cast<std::uint8_t>(rng.uniform_below(2));
          if (t.kind == VolumeType::Door && rng.uniform_below(3) == 0) doors[TileCoord{x, y}] = rng.uniform_below(2) == 0;
        }
        if (rng.uniform_below(8) == 0) t.level = static_cast<std::int8_t>(static_cast<int>(rng.uniform_below(5)) - 2);
        if (rng.uniform_below(10) == 0) t.tag = static_cast<std::uint8_t>(1 + rng.uniform_below(9));
        map.light.push_back(uniform(rng, 0.0f, 1.0f));
        if (rng.uniform_below(12) == 0) dynamic[TileCoord{x, y}].level = uniform(rng, 0.0f, 0.6f);
      }
    }
    with_overlay = rng.uniform_below(3) == 0;
    overlay.width = map.width;
    overlay.height = map.height;
    overlay.values.assign(static_cast<std::size_t>(map.width * map.height), 0.0f);
    for (float& v : overlay.values) {
      if (rng.uniform_below(15) == 0) v = uniform(rng, 0.0f, 1.2f);
    }
  }

  [[nodiscard]] VisionInputs inputs(Vec2 eye, float facing, float range, float fov, float budget) const {
    return vision_inputs(map, doors, with_overlay ? &overlay : nullptr, dynamic, eye, facing, range, fov, budget);
  }
};

// Budgets around the edges the level reads: none, a sliver, the dimming edge,
// the usual one, and large ones where the share left decides.
constexpr float kBudgets[] = {1.0f, 1.0f, 1.0f, 0.0f, 0.01f, 0.26f, 0.3f, 0.5f, 2.0f, 30.0f, 400.0f, -1.0f};
constexpr float kRanges[] = {0.0f, 3.0f, 8.0f, 12.0f, 16.0f, 24.0f, 40.0f, 55.0f};

void expect_same(const VisionInputs& in, std::span<const VisibleTile> fast, const char* what, int map_no,
                 int frame) {
  const std::vector<VisibleTile> reference = plain_visibility(in);
  ASSERT_EQ(fast.size(), reference.size()) << what << " map " << map_no << " frame " << frame;
  for (std::size_t k = 0; k < reference.size(); ++k) {
    ASSERT_EQ(fast[k], reference[k]) << what << " map " << map_no << " frame " << frame << " tile " << k << " ("
                                     << reference[k].x << ", " << reference[k].y << ")";
  }
}

// `expect_same` for a fresh pass that casts rays side by side where the
// machine can and for one that takes the tiles one by one.
void expect_each_way(const VisionInputs& in, const char* what, int map_no, int frame) {
  VisibilityPass batched;
  expect_same(in, batched.run(in), what, map_no, frame);
  VisibilityPass one_by_one;
  one_by_one.allow_batches(false);
  expect_same(in, one_by_one.run(in), what, map_no, frame);
}

TEST(SightGrid, WalkingEyeSeesWhatThePlainTestSees) {
  ChaChaRng rng = ChaChaRng::seed_from_u64(82, kChaCha8DoubleRounds);
  for (int map_no = 0; map_no < 150; ++map_no) {
    const RandomWorld world(rng);
    const auto w = static_cast<float>(world.map.width);
    const auto h = static_cast<float>(world.map.height);
    Vec2 eye{uniform(rng, 0.0f, w), uniform(rng, 0.0f, h)};
    float facing = uniform(rng, 0.0f, kTwoPi);
    const float range = kRanges[rng.uniform_below(std::size(kRanges))];
    const float fov = rng.uniform_below(2) == 0 ? kTwoPi : uniform(rng, 0.3f, 3.0f);
    const float budget = kBudgets[rng.uniform_below(std::size(kBudgets))];
    VisibilityPass pass;
    // Where the machine casts rays side by side, the tiles taken one by one too.
    VisibilityPass one_by_one;
    one_by_one.allow_batches(false);
    for (int frame = 0; frame < 6; ++frame) {
      const VisionInputs in = world.inputs(eye, facing, range, fov, budget);
      expect_same(in, pass.run(in), "walk", map_no, frame);
      expect_same(in, one_by_one.run(in), "walk one by one", map_no, frame);
      // A step of up to a fifth of a tile and a small turn; now and then a
      // frame standing still, which reuses the rays.
      if (frame % 3 != 2) {
        eye.x += uniform(rng, -0.2f, 0.2f);
        eye.y += uniform(rng, -0.2f, 0.2f);
        facing += uniform(rng, -0.05f, 0.05f);
      }
    }
  }
}

TEST(SightGrid, JumpingEyeSeesWhatThePlainTestSees) {
  ChaChaRng rng = ChaChaRng::seed_from_u64(83, kChaCha8DoubleRounds);
  const ThreadedRunner runner;
  for (int map_no = 0; map_no < 150; ++map_no) {
    RandomWorld world(rng);
    VisibilityPass pass;
    const auto w = static_cast<float>(world.map.width);
    const auto h = static_cast<float>(world.map.height);
    for (int frame = 0; frame < 3; ++frame) {
      // Eyes inside, on the edge of and off the map; whole and half cells.
      Vec2 eye{uniform(rng, -2.0f, w + 2.0f), uniform(rng, -2.0f, h + 2.0f)};
      if (rng.uniform_below(4) == 0) eye = {std::floor(eye.x) + 0.5f, std::floor(eye.y)};
      const float range = kRanges[rng.uniform_below(std::size(kRanges))];
      const float fov = rng.uniform_below(2) == 0 ? kTwoPi : uniform(rng, 0.3f, 3.0f);
      const float budget = kBudgets[rng.uniform_below(std::size(kBudgets))];
      const VisionInputs in = world.inputs(eye, uniform(rng, -kTwoPi, kTwoPi), range, fov, budget);
      const bool pooled = frame == 1;
      expect_same(in, pass.run(in, pooled ? &runner : nullptr), pooled ? "jump pooled" : "jump", map_no, frame);
      // A door swings between frames: the kept rays must not be reused.
      if (!world.map.tiles.empty()) {
        Tile& t = world.map.tiles[rng.uniform_below(world.map.tiles.size())];
        t.kind = t.kind == VolumeType::Open ? VolumeType::Wall : VolumeType::Open;
        expect_same(in, pass.run(in), "changed tile", map_no, frame);
      }
    }
  }
}

// A world built by hand for one kind of ray: long open stretches, rooms, or
// walls that touch only at their corners.
struct BuiltWorld {
  MapData map;
  TileOverrides doors;
  DynamicLights dynamic;

  BuiltWorld(std::uint64_t width, std::uint64_t height) {
    map.width = width;
    map.height = height;
    map.tiles.resize(static_cast<std::size_t>(width * height));
    map.light.assign(static_cast<std::size_t>(width * height), 1.0f);
  }
  Tile& at(std::uint64_t x, std::uint64_t y) { return map.tiles[static_cast<std::size_t>(y * map.width + x)]; }

  [[nodiscard]] VisionInputs inputs(Vec2 eye, float facing, float range, float fov, float budget) const {
    return vision_inputs(map, doors, nullptr, dynamic, eye, facing, range, fov, budget);
  }
};

// Open ground with a little cover and a few hills, wide enough for the
// longest view: the tiles whose open-ground cost alone dims or hides them.
BuiltWorld open_field(ChaChaRng& rng) {
  BuiltWorld w(90, 90);
  for (Tile& t : w.map.tiles) {
    const std::uint64_t roll = rng.uniform_below(100);
    if (roll < 2) t.kind = VolumeType::CoverLow;
    if (roll == 2) t.kind = VolumeType::CoverMid;
    if (roll == 3) t.level = static_cast<std::int8_t>(rng.uniform_below(2) == 0 ? 1 : -1);
  }
  for (float& v : w.map.light) v = uniform(rng, 0.3f, 1.0f);
  return w;
}

// Rooms of walls with doorways, some sunk into the ground and some raised: the
// walls that stop a tile's rays beside one another.
BuiltWorld rooms(ChaChaRng& rng) {
  BuiltWorld w(70, 70);
  for (int room = 0; room < 14; ++room) {
    const std::uint64_t x0 = rng.uniform_below(58);
    const std::uint64_t y0 = rng.uniform_below(58);
    const std::uint64_t wide = 3 + rng.uniform_below(9);
    const std::uint64_t high = 3 + rng.uniform_below(9);
    const auto level = static_cast<std::int8_t>(static_cast<int>(rng.uniform_below(5)) - 2);
    for (std::uint64_t y = y0; y <= y0 + high; ++y) {
      for (std::uint64_t x = x0; x <= x0 + wide; ++x) {
        Tile& t = w.at(x, y);
        t.level = level;
        if (x == x0 || y == y0 || x == x0 + wide || y == y0 + high) t.kind = VolumeType::Wall;
      }
    }
    w.at(x0 + wide / 2, y0).kind = room % 3 == 0 ? VolumeType::Open : VolumeType::Window;
  }
  return w;
}

// Walls along diagonals, touching only at their corners, with gaps: rays
// from eyes on cell borders pass exactly through the corners between them.
BuiltWorld corners(ChaChaRng& rng) {
  BuiltWorld w(48, 48);
  for (std::uint64_t y = 0; y < 48; ++y) {
    for (std::uint64_t x = 0; x < 48; ++x) {
      const bool diagonal = (x + y) % 7 == 0 || (x + 48 - y) % 9 == 0;
      if (diagonal && rng.uniform_below(6) != 0) w.at(x, y).kind = VolumeType::Wall;
    }
  }
  return w;
}

// Open ground strewn with see-through cover (windows, clear barriers, low
// cover) and a few walls: long rays pay a little at many cells, so tiles sit
// on every edge between clear, dimmed and unseen, and most rays of a tile can
// be given up part of the way along.
BuiltWorld thin_cover(ChaChaRng& rng) {
  BuiltWorld w(90, 90);
  constexpr VolumeType kThin[] = {VolumeType::Window, VolumeType::BarrierClear, VolumeType::CoverLow,
                                  VolumeType::RoughCoverA, VolumeType::CoverMid};
  const std::uint64_t density = 4 + rng.uniform_below(14);  // percent
  for (Tile& t : w.map.tiles) {
    const std::uint64_t roll = rng.uniform_below(100);
    if (roll < density) t.kind = kThin[rng.uniform_below(std::size(kThin))];
    if (roll == 99) t.kind = VolumeType::Wall;
  }
  for (float& v : w.map.light) v = uniform(rng, 0.2f, 1.0f);
  return w;
}

// Long straight walls and pillars of tall cover on open ground, seen from
// afar: tiles just past a wall's end, and centre rays that pass a pillar by a
// hair, lie at the edges of what a wall certainly hides and what a ray
// certainly misses.
BuiltWorld long_walls(ChaChaRng& rng) {
  BuiltWorld w(90, 90);
  for (int n = 0; n < 14; ++n) {
    const bool along_row = rng.uniform_below(2) == 0;
    const std::uint64_t length = 4 + rng.uniform_below(30);
    const std::uint64_t x0 = rng.uniform_below(along_row ? 90 - length : 90);
    const std::uint64_t y0 = rng.uniform_below(along_row ? 90 : 90 - length);
    for (std::uint64_t k = 0; k < length; ++k) {
      w.at(along_row ? x0 + k : x0, along_row ? y0 : y0 + k).kind = VolumeType::Wall;
    }
  }
  for (int n = 0; n < 60; ++n) {
    w.at(rng.uniform_below(90), rng.uniform_below(90)).kind =
        n % 2 == 0 ? VolumeType::CoverTall : VolumeType::CoverMid;
  }
  return w;
}

// Open ground with single cells of see-through cover, far apart, and a few
// raised and sunken terraces, seen over the longest view: far tiles are
// dimmed by the open ground alone, and of a tile's rays some cross a cover
// cell and some pass it by. Low cover stands exactly as high as an eye on
// level 0; from the terraces the rays run uphill and downhill, over cover or
// under its top; cells right by the eye and by the tiles lie where open
// ground is free.
BuiltWorld scattered_cover(ChaChaRng& rng) {
  BuiltWorld w(90, 90);
  constexpr VolumeType kCover[] = {VolumeType::CoverLow, VolumeType::CoverMid, VolumeType::Window,
                                   VolumeType::BarrierClear, VolumeType::BarrierLow};
  for (int n = 0; n < 6; ++n) {
    const std::uint64_t x0 = rng.uniform_below(84);
    const std::uint64_t y0 = rng.uniform_below(84);
    const auto level = static_cast<std::int8_t>(n % 2 == 0 ? 1 : -1);
    for (std::uint64_t y = y0; y < y0 + 6; ++y) {
      for (std::uint64_t x = x0; x < x0 + 6; ++x) w.at(x, y).level = level;
    }
  }
  for (int n = 0; n < 160; ++n) {
    w.at(rng.uniform_below(90), rng.uniform_below(90)).kind = kCover[rng.uniform_below(std::size(kCover))];
  }
  for (float& v : w.map.light) v = uniform(rng, 0.5f, 1.0f);
  return w;
}

struct WorldCase {
  const char* name;
  BuiltWorld (*make)(ChaChaRng&);
  std::uint64_t seed;
  int maps;
};

// Budgets around the edges the shortcuts reason about: the whole budget
// blocked by one wall (at most 1) or not (just above), the share of the
// budget that is seen at all, and the dimming edge at long range.
constexpr float kEdgeBudgets[] = {1.0f, 0.999f, 1.0001f, 0.9f, 1.1f, 1.25f, 0.5f, 0.3f, 0.26f, 2.0f};

TEST(SightGrid, BuiltWorldsSeeWhatThePlainTestSees) {
  const WorldCase cases[] = {
      {"open field", open_field, 90, 6},  {"rooms", rooms, 91, 8},
      {"corners", corners, 92, 8},        {"thin cover", thin_cover, 93, 10},
      {"long walls", long_walls, 94, 10}, {"scattered cover", scattered_cover, 95, 12},
  };
  for (const WorldCase& c : cases) {
    ChaChaRng rng = ChaChaRng::seed_from_u64(c.seed, kChaCha8DoubleRounds);
    for (int map_no = 0; map_no < c.maps; ++map_no) {
      const BuiltWorld world = c.make(rng);
      const auto w = static_cast<float>(world.map.width);
      const auto h = static_cast<float>(world.map.height);
      // Eyes on whole cells, on cell borders and anywhere; they then walk.
      Vec2 eye{std::floor(uniform(rng, 0.3f * w, 0.7f * w)), std::floor(uniform(rng, 0.3f * h, 0.7f * h))};
      const std::uint64_t placement = rng.uniform_below(4);
      if (placement == 1) eye.x += 0.5f;
      if (placement == 2) eye = {eye.x + 0.5f, eye.y + 0.5f};
      if (placement == 3) eye = {eye.x + uniform(rng, 0.0f, 1.0f), eye.y + uniform(rng, 0.0f, 1.0f)};
      float facing = uniform(rng, 0.0f, kTwoPi);
      const float range = map_no % 2 == 0 ? 40.0f : kRanges[rng.uniform_below(std::size(kRanges))];
      const float fov = rng.uniform_below(3) == 0 ? uniform(rng, 0.3f, 3.0f) : kTwoPi;
      const float budget = kEdgeBudgets[rng.uniform_below(std::size(kEdgeBudgets))];
      VisibilityPass pass;
      VisibilityPass one_by_one;
      one_by_one.allow_batches(false);
      for (int frame = 0; frame < 4; ++frame) {
        const VisionInputs in = world.inputs(eye, facing, range, fov, budget);
        expect_same(in, pass.run(in), c.name, map_no, frame);
        expect_same(in, one_by_one.run(in), c.name, map_no, frame);
        eye.x += uniform(rng, -0.3f, 0.3f);
        eye.y += uniform(rng, -0.3f, 0.3f);
        facing += uniform(rng, -0.05f, 0.05f);
      }
    }
  }
}

// A wall with one-cell doorways seen from eyes a few millionths of a tile
// apart: the rays through a doorway graze the corners of the walls beside it,
// where the walk's rounding decides on which side of a corner a ray passes.
TEST(SightGrid, RaysGrazingDoorwayCorners) {
  BuiltWorld world(40, 40);
  for (std::uint64_t x = 0; x < 40; ++x) {
    if (x % 4 != 1) world.at(x, 20).kind = VolumeType::Wall;
  }
  for (int k = -20; k <= 20; ++k) {
    const float nudge = static_cast<float>(k) * 8e-6f;
    for (const Vec2 eye : {Vec2{17.0f + nudge, 12.0f}, Vec2{17.5f, 12.0f + nudge}, Vec2{21.0f + nudge, 13.0f + nudge}}) {
      for (const float budget : {1.0f, 0.5f}) {
        const VisionInputs in = world.inputs(eye, 1.57f, 16.0f, kTwoPi, budget);
        expect_each_way(in, "doorway", k, 0);
      }
    }
  }
}

// Single cells of see-through cover in lines out from the eye, seen across
// at long range: the tiles behind them keep just about enough, or just too
// little, once the cover's opacity is paid to be seen clearly, and the cover
// cells lie right before or beside the tiles they cost.
TEST(SightGrid, TilesBehindThinCoverAtTheEdgeOfClearSight) {
  BuiltWorld world(70, 70);
  constexpr VolumeType kThin[] = {VolumeType::Window, VolumeType::BarrierClear, VolumeType::CoverMid,
                                  VolumeType::CoverLow};
  const std::uint64_t spokes[][2] = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 2}, {1, 3}, {5, 1}};
  int n = 0;
  for (const auto& spoke : spokes) {
    for (std::uint64_t k = 3; k <= 9; k += 3) {
      world.at(20 + spoke[0] * k, 20 + spoke[1] * k).kind = kThin[n++ % std::size(kThin)];
    }
  }
  for (int step = 0; step < 12; ++step) {
    const Vec2 eye{20.5f + 0.07f * static_cast<float>(step), 20.5f + 0.03f * static_cast<float>(step)};
    for (const float budget : {1.0f, 0.9f, 0.6f}) {
      for (const float range : {24.0f, 40.0f}) {
        const VisionInputs in = world.inputs(eye, 0.6f, range, kTwoPi, budget);
        expect_each_way(in, "thin cover spokes", step, static_cast<int>(range));
      }
    }
  }
}

// Single cells of light cover on open ground with the tiles behind them at
// long range, where the open ground alone already dims them: each ray of such
// a tile pays the cover once, and the rays a tile's first walk is compared
// with cross the same cell by longer or shorter paths, or just miss it. Eyes
// sit on whole and half cells (the rays of a tile cross the cover in mirrored
// pairs) and a hair off them; budgets put the tiles on the edge of being seen.
TEST(SightGrid, RaysOfOneTileBehindTheSameCover) {
  struct CoverCase {
    VolumeType kind;
    std::int8_t eye_level;  // of the ground around the eye
  };
  const CoverCase cases[] = {{VolumeType::CoverLow, 0},
                             {VolumeType::CoverMid, 0},
                             {VolumeType::CoverMid, 1},
                             {VolumeType::Window, 0},
                             {VolumeType::BarrierClear, -1}};
  const std::int64_t spots[][2] = {{12, 0},  {0, -17},   {9, 9},   {-14, 7}, {21, -5},  {-6, -23},
                                   {25, 12}, {-30, 1},   {26, 3},  {-3, 27}, {19, 19},  {-20, -18},
                                   {28, -9}, {-27, -11}, {7, -29}, {-8, 31}, {23, -17}, {-16, 24}};
  for (const CoverCase& c : cases) {
    BuiltWorld world(90, 90);
    for (std::uint64_t y = 43; y <= 47; ++y) {
      for (std::uint64_t x = 43; x <= 47; ++x) world.at(x, y).level = c.eye_level;
    }
    for (const auto& spot : spots) {
      world.at(static_cast<std::uint64_t>(45 + spot[0]), static_cast<std::uint64_t>(45 + spot[1])).kind =
          c.kind;
    }
    for (const Vec2 eye : {Vec2{45.0f, 45.0f}, Vec2{45.5f, 45.5f}, Vec2{45.5f, 45.0f},
                           Vec2{45.0f + 3e-6f, 45.5f}, Vec2{45.25f, 44.75f - 2e-6f}}) {
      for (const float budget : {1.0f, 0.95f, 1.05f, 0.9f}) {
        const VisionInputs in = world.inputs(eye, 0.4f, 40.0f, kTwoPi, budget);
        expect_each_way(in, "one cover", static_cast<int>(c.kind), static_cast<int>(budget * 100.0f));
      }
    }
  }
}

// Eyes on the diagonals of open ground: the rays to the tiles along them reach
// their target's cell across its far corner, the longest way through it, and
// rounding decides which neighbour they cross just before; far out the open
// ground alone dims the tiles, so every ray is walked to its end.
TEST(SightGrid, RaysEnteringTheTargetCellAcrossItsFarCorner) {
  BuiltWorld world(90, 90);
  for (std::uint64_t k = 0; k < 90; k += 7) world.at(k, 89 - k).kind = VolumeType::CoverLow;
  for (int k = -3; k <= 3; ++k) {
    const float nudge = static_cast<float>(k) * 2e-6f;
    const Vec2 eyes[] = {{45.0f + nudge, 45.0f},
                         {45.5f, 45.5f + nudge},
                         {44.25f + nudge, 44.25f + nudge},
                         {45.75f - nudge, 44.25f + nudge}};
    for (const Vec2 eye : eyes) {
      for (const float budget : {1.0f, 0.9f}) {
        const VisionInputs in = world.inputs(eye, 0.8f, 40.0f, kTwoPi, budget);
        expect_each_way(in, "far corner", k, 0);
      }
    }
  }
}

// Bare open ground seen to the edge of sight, from eyes on cell corners, cell
// middles and off-centre, along the axes and the diagonals: the open ground's
// cost alone leaves the far tiles just seen or just unseen, their corner rays
// on either side of the edge, with nothing between to spend more. The last
// two eyes sit just beside their column's and row's corner sample points, so
// those rays run along an axis, flat within the walk's limit (each way) or
// just beyond it.
TEST(SightGrid, BareGroundAtTheEdgeOfSight) {
  BuiltWorld world(90, 90);
  const Vec2 eyes[] = {{45.0f, 45.0f},     {45.5f, 45.5f},         {45.5f, 45.0f},
                       {45.001f, 44.999f}, {45.93f, 45.07f},       {44.3f, 45.8f},
                       {45.25f, 45.71f},   {45.00105f, 44.99895f}, {45.0008f, 44.9992f}};
  // Budgets that put the edge of sight at every distance out to the view's end.
  const float budgets[] = {1.0f, 0.97f, 0.93f, 0.9f, 0.85f, 0.8f, 0.7f, 0.6f};
  int n = 0;
  for (const Vec2 eye : eyes) {
    for (const float budget : budgets) {
      const VisionInputs in = world.inputs(eye, 0.4f, 40.0f, kTwoPi, budget);
      expect_each_way(in, "bare ground", n++, 0);
    }
  }
}

// Views just past the reach where open ground alone starts to dim the far
// tiles, and well past it: the far tiles' rays keep about as much as one
// another, so after a tile's first walk its other rays lie just above or just
// below it, which only the open ground's exact cost tells apart. A few cover
// cells make some of the rays pay more than their neighbours.
TEST(SightGrid, FarTilesWhoseRaysKeepAboutTheSame) {
  BuiltWorld world(80, 80);
  for (std::uint64_t k = 0; k < 5; ++k) world.at(47 + k, 30 + 2 * k).kind = VolumeType::CoverLow;
  struct ViewCase {
    Vec2 eye;
    float range;
    float budget;
  };
  const ViewCase cases[] = {{{40.0f, 40.0f}, 27.0f, 1.0f},        {{40.5f, 40.5f}, 28.0f, 1.0f},
                            {{40.25f, 39.9f}, 30.0f, 0.98f},      {{40.0f, 40.5f}, 40.0f, 1.0f},
                            {{39.71f, 40.13f}, 40.0f, 1.02f},     {{40.5f, 40.0f + 3e-6f}, 34.0f, 0.95f},
                            {{40.0f + 2e-6f, 40.0f}, 26.8f, 1.0f}};
  int n = 0;
  for (const ViewCase& c : cases) {
    const VisionInputs in = world.inputs(c.eye, 0.3f, c.range, kTwoPi, c.budget);
    expect_each_way(in, "far open ground", n++, static_cast<int>(c.range));
  }
}

// Far tiles behind short walls and light cover, at the edge of sight: of the
// tiles whose centre ray keeps too little to be seen over open ground, some
// are still seen at a corner, some lie behind a wall and some in a gap
// between walls, and a narrow view leaves tiles of cone weight 0 among them.
TEST(SightGrid, FarTilesBehindWallsAtTheEdgeOfSight) {
  BuiltWorld world(90, 90);
  // Short walls round the eye with gaps between them, and light cover beyond.
  for (int n = 0; n < 16; ++n) {
    const double angle = static_cast<double>(n) * 0.3927;
    const auto x = static_cast<std::uint64_t>(45.0 + 9.0 * std::cos(angle));
    const auto y = static_cast<std::uint64_t>(45.0 + 9.0 * std::sin(angle));
    if (n % 3 == 2) {
      world.at(x, y).kind = VolumeType::CoverLow;
      continue;
    }
    world.at(x, y).kind = VolumeType::Wall;
    world.at(x + 1, y).kind = VolumeType::Wall;
  }
  struct ViewCase {
    Vec2 eye;
    float budget;
    float fov;
  };
  const ViewCase cases[] = {{{45.0f, 45.0f}, 1.0f, kTwoPi}, {{45.5f, 45.5f}, 0.97f, kTwoPi},
                            {{45.5f, 45.0f}, 0.9f, kTwoPi}, {{45.13f, 44.71f + 3e-6f}, 1.0f, kTwoPi},
                            {{44.9f, 45.3f}, 0.85f, 1.2f},  {{45.0f + 2e-6f, 45.5f}, 1.02f, 2.5f}};
  int n = 0;
  for (const ViewCase& c : cases) {
    const VisionInputs in = world.inputs(c.eye, 0.7f, 40.0f, c.fov, c.budget);
    expect_each_way(in, "far behind walls", n++, 0);
  }
}

// Cover far out on open ground, with the tiles just behind it where a centre
// ray over open ground stops keeping enough to settle a tile's level: there a
// tile of low cone weight is seen over clear ground but not across the
// cover, and the cover lies at the edge of how far out the closed cells that
// clear ground is judged by are taken.
TEST(SightGrid, CoverBeforeTheFarthestTilesTheOpenGroundSettles) {
  // Short rows of tall cover across the view, each alone in its directions,
  // at distances from well inside to well past that edge: every ray to a
  // tile right behind one crosses it.
  BuiltWorld world(90, 90);
  for (int n = 0; n < 24; ++n) {
    const double angle = static_cast<double>(n) * 0.2618 + 0.03;
    const double distance = 32.6 + static_cast<double>(n % 8) * 0.6;
    for (const double across : {-1.0, 0.0, 1.0}) {
      const double x = 45.0 + distance * std::cos(angle) - across * std::sin(angle);
      const double y = 45.0 + distance * std::sin(angle) + across * std::cos(angle);
      world.at(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y)).kind = VolumeType::CoverTall;
    }
  }
  const Vec2 eyes[] = {{45.0f, 45.0f}, {45.5f, 45.5f}, {45.31f, 44.87f}};
  // Budgets that put the farthest tile the open ground settles among the cover.
  const float budgets[] = {1.04f, 1.06f, 1.08f, 1.1f, 1.12f, 1.14f};
  int n = 0;
  for (const Vec2 eye : eyes) {
    for (const float budget : budgets) {
      const VisionInputs in = world.inputs(eye, 0.5f, 40.0f, kTwoPi, budget);
      expect_each_way(in, "far cover", n++, 0);
    }
  }
}

// Walls right behind the tiles in front of them, near the eye and far out: a
// walk that stepped past its target's cell without seeing it would run into
// the wall and keep nothing. Near the eye light cover in front makes the rays
// cost, and the tile in front of the wall is entered just after the free
// stretch round the eye ends; far out the open ground alone makes every ray
// walked to its end, some ending just past cover, some against the window's
// edge.
TEST(SightGrid, WallsRightBehindTheirTiles) {
  BuiltWorld world(90, 90);
  // Distances of the walls, one direction after another.
  const double walls[] = {3.3, 3.9, 4.3, 4.6, 5.2, 27.5, 29.2, 31.4, 33.8, 36.1, 38.3, 39.6, 40.4};
  constexpr int kDirections = 52;
  for (int n = 0; n < kDirections; ++n) {
    const double angle = static_cast<double>(n) * 6.283185307 / kDirections + 0.011;
    const double distance = walls[n % std::size(walls)];
    const auto cell = [&](double d) {
      return Vec2{static_cast<float>(45.0 + d * std::cos(angle)),
                  static_cast<float>(45.0 + d * std::sin(angle))};
    };
    const Vec2 wall = cell(distance);
    world.at(static_cast<std::uint64_t>(wall.x), static_cast<std::uint64_t>(wall.y)).kind = VolumeType::Wall;
    // Light cover where every cell costs: near the eye, and just short of the far tiles.
    const Vec2 cover = cell(distance < 10.0 ? 1.7 : distance - 1.9);
    world.at(static_cast<std::uint64_t>(cover.x), static_cast<std::uint64_t>(cover.y)).kind =
        VolumeType::CoverLow;
  }
  const Vec2 eyes[] = {{45.0f, 45.0f}, {45.5f, 45.5f}, {45.21f, 44.83f}, {44.62f, 45.37f + 2e-6f}};
  int n = 0;
  for (const Vec2 eye : eyes) {
    for (const float budget : {1.0f, 0.93f, 1.05f}) {
      const VisionInputs in = world.inputs(eye, 0.2f, 40.0f, kTwoPi, budget);
      expect_each_way(in, "walls behind", n++, 0);
    }
  }
}

// Eyes that are not numbers, or far off the map, see what the plain test sees
// (nothing, or the map's edge).
TEST(SightGrid, EyesOffTheMapOrNotANumber) {
  ChaChaRng rng = ChaChaRng::seed_from_u64(84, kChaCha8DoubleRounds);
  const RandomWorld world(rng);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Vec2 eyes[] = {{nan, 3.0f}, {3.0f, nan}, {-inf, 2.0f}, {inf, inf}, {-30.0f, -30.0f}, {1e9f, 2.0f}};
  for (const Vec2 eye : eyes) {
    VisibilityPass pass;
    for (const float budget : {1.0f, nan, inf}) {
      const VisionInputs in = world.inputs(eye, 0.3f, 40.0f, kTwoPi, budget);
      expect_same(in, pass.run(in), "odd eye", 0, 0);
    }
  }
}

}  // namespace
}  // namespace ferrow::game
