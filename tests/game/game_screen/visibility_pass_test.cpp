/*
 * Holds VisibilityPass, which may keep work from one frame for the next, against plain_visibility,
 * which computes each frame afresh. The tests run a pass once to fill what it keeps, change one
 * input or map cell, run it again and compare both the tiles and reused_last(). Reuse is expected
 * when nothing the rays read has changed, and stale tiles are a failure. The last tests cover the
 * edges: tiles barely inside the radius, ranges beyond the cap and eyes that have no place on the
 * map.
 */
#include "ferrow/game/game_screen/visibility_pass.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "visibility_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::game {
namespace {

using game::vis_fixtures::ascii_map;
using game::vis_fixtures::plain_visibility;
using game::vis_fixtures::ThreadedRunner;

// Three blocks of 14 rows by 32 columns, split by blank lines: the tiles, then two layers of
// digits over the same cells. The eyes and door coordinates below index into these rows, counted
// from 0, so moving a row or column means changing them too. The door at (6, 6) is the '+' in the
// seventh row, and the one at (15, 4) is the '/' in the fifth.
constexpr std::string_view kOutpost =
    "................................\n"
    "..########W#####........TT......\n"
    "..#............#................\n"
    "..#...N........w.....n..........\n"
    "..#............/................\n"
    "..#....MM......#.........rrr....\n"
    "..####+#########................\n"
    "................................\n"
    ".......l.l.l.........###W###....\n"
    "..........................#.....\n"
    "....x...........m.....#...+.....\n"
    "......................#...#.....\n"
    ".....................##########.\n"
    "................................\n"
    "\n"
    "................................\n"
    "..11111111111111................\n"
    "..11111111111111................\n"
    "..11111111111111................\n"
    "..11111111111111................\n"
    "..11111111111111................\n"
    "..11111111111111................\n"
    "................................\n"
    ".....................1111111....\n"
    ".....................1111111....\n"
    ".....................1111111....\n"
    ".....................1111111....\n"
    ".....................1111111....\n"
    "................................\n"
    "\n"
    "00000000000000000000000000000000\n"
    "00000000000000000000000000000000\n"
    "00000000000000000000000000000000\n"
    "00000000000000000000000000000000\n"
    "00000000000000000000000000000000\n"
    "00000000000000000000000000000000\n"
    "00000000000000000000000000000000\n"
    "00000000000000000000000000000000\n"
    "00000000000000000000000000000000\n"
    "00000000000000000000000000000000\n"
    "00000000000011100000000000000000\n"
    "0000000000001210000000000000000a\n"
    "00000000000011100000000000000aab\n"
    "00000000000000000000000000000aab\n";

// A single block of 9 rows by 20 columns, with no further layers. The tests below lean on the '+'
// at (5, 2), the wall above it at (5, 1) and the room to its right.
constexpr std::string_view kCorridors =
    "####################\n"
    "#....#.....#.......#\n"
    "#....+.....W...N...#\n"
    "#....#.....#.......#\n"
    "###+####+###..rr...#\n"
    "#..........#.......#\n"
    "#..MM......+...T...#\n"
    "#..........#.......#\n"
    "####################\n";

// One viewer over two frames; `second` changes the second frame's inputs.
struct Viewer {
  const char* name;
  std::string_view map;
  Vec2 eye;
  // In radians, as is fov_angle.
  float facing;
  float fov_range;
  float fov_angle;
  float budget;
  // A plain function pointer, so that the test can compare it with `keep` to learn whether the
  // inputs change.
  void (*second)(VisionInputs& inputs, TileOverrides& doors);
};

void keep(VisionInputs&, TileOverrides&) {}
void turn(VisionInputs& in, TileOverrides&) { in.facing_angle += 1.2f; }
// A quarter of a tile: from x = 13.5 or 15.5 the eye stays within its tile, and the pass must
// still notice the move.
void step(VisionInputs& in, TileOverrides&) { in.eye.x += 0.25f; }
// An override of true opens the door at that tile and false closes it.
void open_corridor_door(VisionInputs&, TileOverrides& doors) { doors[TileCoord{5, 2}] = true; }
void open_outpost_door(VisionInputs&, TileOverrides& doors) { doors[TileCoord{6, 6}] = true; }
void close_outpost_door(VisionInputs&, TileOverrides& doors) { doors[TileCoord{15, 4}] = false; }
void narrow(VisionInputs& in, TileOverrides&) { in.fov_angle = 0.8f; }

constexpr float kPi = 3.14159265f;

// Between them the rows change the facing, the eye, the cone's width and a door in either
// direction, and some change nothing. The eye at (8, 2) touches four tiles at once, 500 lies far
// beyond the range cap, and the last row leaves the rays no budget.
const Viewer kViewers[] = {
    {"outpost courtyard, all round", kOutpost, {10.5f, 9.5f}, 0.0f, 12.0f, 2 * kPi, 1.0f, keep},
    {"outpost courtyard, turning", kOutpost, {10.5f, 9.5f}, 0.0f, 12.0f, 1.5f, 1.0f, turn},
    {"inside the west room behind a door that opens", kOutpost, {6.5f, 5.5f}, 1.57f, 10.0f, 2 * kPi, 1.0f,
     open_outpost_door},
    {"by the open door that closes", kOutpost, {13.5f, 4.5f}, 0.0f, 10.0f, 2 * kPi, 1.0f, close_outpost_door},
    {"on the hilltop", kOutpost, {13.5f, 11.5f}, 3.0f, 9.0f, 2 * kPi, 1.0f, step},
    {"in the hollow with a thin budget", kOutpost, {30.5f, 12.5f}, 3.14f, 14.0f, 2 * kPi, 0.3f, keep},
    {"past the range cap", kOutpost, {16.0f, 7.0f}, 0.5f, 500.0f, 2.0f, 1.0f, narrow},
    {"corridor behind a door that opens", kCorridors, {2.5f, 2.5f}, 0.0f, 12.0f, 2 * kPi, 1.0f,
     open_corridor_door},
    {"corridor hall, narrow cone turning", kCorridors, {8.5f, 6.5f}, 0.0f, 15.0f, 0.9f, 1.0f, turn},
    {"east room walking", kCorridors, {15.5f, 3.5f}, 2.0f, 8.0f, 2 * kPi, 1.0f, step},
    {"on a cell corner", kCorridors, {8.0f, 2.0f}, 0.0f, 6.0f, 2 * kPi, 1.0f, keep},
    {"without a budget", kCorridors, {8.5f, 2.5f}, 0.0f, 6.0f, 2 * kPi, 0.0f, keep},
};

TEST(VisibilityPassTest, CachedPooledAndPlainAgreeFrameAfterFrame) {
  const ThreadedRunner runner;
  for (const Viewer& v : kViewers) {
    SCOPED_TRACE(v.name);
    const MapData map = ascii_map(v.map);
    std::vector<float> lit(map.tiles.size());
    // Light levels run 0, 1/7 up to 6/7 and start over, so tile 9 gets 2/7. Neither map's width is
    // a multiple of 7, so the pattern shifts from row to row and a mix-up of rows would show.
    for (std::size_t i = 0; i < lit.size(); ++i) lit[i] = static_cast<float>(i % 7) / 7.0f;
    TileOverrides doors;
    VisionInputs in;
    // The view points at `doors`, so an override added before the last frame is seen without
    // building the view again.
    in.tiles = TileView{TileGrid(map), &doors, nullptr};
    in.light = VisibilityLight{lit, map.width, nullptr};
    in.eye = v.eye;
    in.facing_angle = v.facing;
    in.fov_range = v.fov_range;
    in.fov_angle = v.fov_angle;
    in.budget = v.budget;

    // Two passes, since each keeps its own state: the pooled one must not profit from what the
    // other has computed.
    VisibilityPass cached;
    VisibilityPass pooled;
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(frame);
      // Frame 0 fills the pass, frame 1 repeats it unchanged and frame 2 brings the change.
      if (frame == 2) v.second(in, doors);
      const std::vector<VisibleTile> expected = plain_visibility(in);
      const auto a = cached.run(in);
      EXPECT_EQ(std::vector<VisibleTile>(a.begin(), a.end()), expected);
      const auto b = pooled.run(in, &runner);
      EXPECT_EQ(std::vector<VisibleTile>(b.begin(), b.end()), expected);
      // Frame 1 is the one frame whose inputs are sure to equal those before it.
      if (frame == 1) {
        EXPECT_TRUE(cached.reused_last());
      }
    }
    // After the loop reused_last() speaks of frame 2. Viewers with `keep` changed nothing there,
    // so they are left out.
    if (v.second != keep) {
      EXPECT_FALSE(cached.reused_last());
    }
  }
}

TEST(VisibilityPassTest, TheViewerSideOfAnOpeningDoorSeesTheRoomBeyond) {
  const MapData map = ascii_map(kCorridors);
  TileOverrides doors;
  VisionInputs in;
  in.tiles = TileView{TileGrid(map), &doors, nullptr};
  in.eye = {2.5f, 2.5f};
  in.fov_range = 12.0f;
  in.fov_angle = 2 * kPi;
  VisibilityPass pass;
  // Runs a new frame at each call, so the calls below form a sequence.
  const auto sees = [&](std::uint64_t x, std::uint64_t y) {
    const auto tiles = pass.run(in);
    return std::any_of(tiles.begin(), tiles.end(), [&](const VisibleTile& t) { return t.x == x && t.y == y; });
  };
  EXPECT_FALSE(sees(8, 2));
  // Asked twice on purpose: the repeated frame gives the pass a kept result, which the opened door
  // must then overturn.
  EXPECT_FALSE(sees(8, 2));
  doors[TileCoord{5, 2}] = true;
  EXPECT_TRUE(sees(8, 2));
}

// A map without door overrides or an overlay is compared tile for tile with
// the kept window: a wall that falls or rises between frames is seen at once,
// including in the window's first and last row and column.
TEST(VisibilityPassTest, AMapTileThatChangesIsSeenInTheNextFrame) {
  MapData map = ascii_map(kCorridors);
  VisionInputs in;
  in.eye = {8.5f, 4.5f};
  in.fov_range = 6.0f;
  in.fov_angle = 2 * kPi;
  VisibilityPass pass;
  const auto run = [&] {
    // Built anew for each frame so that it shows the map's tiles as they now stand.
    in.tiles = TileView{TileGrid(map), nullptr, nullptr};
    const auto seen = pass.run(in);
    return std::vector<VisibleTile>(seen.begin(), seen.end());
  };
  // The first run only fills the kept window that later frames are compared with.
  run();
  const VisibilityQuery q = make_visibility_query(in);
  // The last column inside the window, hence the - 1; `bottom` is the last row in the same way.
  const std::uint64_t right = q.x0 + q.window_width - 1;
  const std::uint64_t bottom = q.y0 + q.window_height - 1;
  // The wall beside the eye, two opposite corners of the window, a cell on its right edge, and an
  // open cell up the corridor.
  const TileCoord cells[] = {{9, 4}, {q.x0, q.y0}, {right, bottom}, {right, q.y0 + 1}, {8, 2}};
  for (const TileCoord cell : cells) {
    Tile& t = map.tiles[cell.y * map.width + cell.x];
    // Two flips take a wall down and put it back, or raise one on another tile and then open it,
    // so both directions are tried on each cell.
    for (int flip = 0; flip < 2; ++flip) {
      t.kind = t.kind == VolumeType::Wall ? VolumeType::Open : VolumeType::Wall;
      const std::vector<VisibleTile> seen = run();
      // Reuse is ruled out for any changed tile in the window, even one whose change leaves the
      // same tiles in sight.
      EXPECT_FALSE(pass.reused_last()) << cell.x << ", " << cell.y;
      EXPECT_EQ(seen, plain_visibility(in)) << cell.x << ", " << cell.y;
    }
  }
}

// One change to what the rays read between two frames of a viewer standing
// still: smoke over the window, door overrides (few, or more than the window
// has tiles), an override on a cell that is no door.
struct WindowChange {
  const char* name;
  void (*apply)(TileOverrides& doors, LightGrid& smoke);
  bool changes_sight;  // whether the plain test sees something else after it
};

// Index 2 * width + 4 is tile (4, 2), between the eye at (2.5, 2.5) and the door at (5, 2). The
// test starts it at 0.9, so both 1 and 0 are real changes.
void smoke_before_the_door(TileOverrides&, LightGrid& smoke) { smoke.values[2 * smoke.width + 4] = 1.0f; }
void smoke_clears(TileOverrides&, LightGrid& smoke) { smoke.values[2 * smoke.width + 4] = 0.0f; }
void open_the_door(TileOverrides& doors, LightGrid&) { doors[TileCoord{5, 2}] = true; }
void open_the_door_among_many(TileOverrides& doors, LightGrid&) {
  // These cells lie far off the 20 by 9 map, so they cannot affect sight. There are 400 of them
  // against 180 tiles in the whole map, which outnumbers any window on it.
  for (std::uint64_t k = 0; k < 400; ++k) doors[TileCoord{1000 + k, k}] = true;
  doors[TileCoord{5, 2}] = true;
}
// Tile (5, 1) is a wall, so the entry changes the override table but not what the rays meet.
void override_a_wall(TileOverrides& doors, LightGrid&) { doors[TileCoord{5, 1}] = true; }

TEST(VisibilityPassTest, WhatChangesInTheWindowBetweenFramesIsSeenAtOnce) {
  const WindowChange changes[] = {
      {"smoke before the door", smoke_before_the_door, true},
      {"smoke that clears", smoke_clears, true},
      {"a door opened by an override", open_the_door, true},
      {"a door opened among more overrides than the window has tiles", open_the_door_among_many, true},
      {"an override on a wall", override_a_wall, false},
  };
  const MapData map = ascii_map(kCorridors);
  for (const WindowChange& change : changes) {
    SCOPED_TRACE(change.name);
    TileOverrides doors;
    LightGrid smoke;
    smoke.width = map.width;
    smoke.height = map.height;
    smoke.values.assign(static_cast<std::size_t>(map.width * map.height), 0.0f);
    smoke.values[2 * smoke.width + 4] = 0.9f;
    VisionInputs in;
    // Both the doors and the smoke are passed by pointer, so apply() can edit them in place
    // between the two runs.
    in.tiles = TileView{TileGrid(map), &doors, &smoke};
    in.eye = {2.5f, 2.5f};
    in.fov_range = 12.0f;
    in.fov_angle = 2 * kPi;
    VisibilityPass pass;
    (void)pass.run(in);
    const std::vector<VisibleTile> before = plain_visibility(in);
    change.apply(doors, smoke);
    const std::vector<VisibleTile> after = plain_visibility(in);
    // Checks the case itself first: if the plain result did not change as the table claims,
    // agreement with the pass would prove little.
    ASSERT_EQ(before != after, change.changes_sight);
    const auto seen = pass.run(in);
    EXPECT_EQ(std::vector<VisibleTile>(seen.begin(), seen.end()), after);
    // A change the rays do not read keeps them.
    EXPECT_EQ(pass.reused_last(), !change.changes_sight);
  }
}

// Tiles whose centres lie just inside the view radius, at the ends of their
// rows: a dim sliver of the range fade is still seen (with a budget that
// open ground does not use up on the way).
TEST(VisibilityPassTest, TilesJustInsideTheViewRadiusAreSeen) {
  struct Rim {
    Vec2 eye;
    TileCoord tile;  // lies 0.004 inside the range
  };
  // The first two centres lie 5 tiles from the eye, the second as a 3-4-5 triangle, and the third
  // 12. In the last, 100.5 - 60.504 is 39.996, so the added 0.004 brings the range to 40.
  const Rim rims[] = {
      {{60.5f, 50.5f}, {65, 50}},   // straight along a row
      {{60.5f, 50.5f}, {63, 54}},   // a row near the circle's bottom
      {{60.5f, 50.5f}, {60, 38}},   // the circle's top row: one tile
      {{60.3f, 50.7f}, {41, 45}},   // an eye off the centres
      {{60.504f, 50.5f}, {100, 50}},  // at the range cap
  };
  const std::string row(120, '.');
  std::string text;
  for (int i = 0; i < 100; ++i) text += row + "\n";
  const MapData map = ascii_map(text);
  for (const Rim& rim : rims) {
    VisionInputs in;
    in.tiles = TileView{TileGrid(map), nullptr, nullptr};
    in.eye = rim.eye;
    in.fov_angle = 2 * kPi;
    in.budget = 4.0f;
    // Tile coordinates name a corner, so 0.5 leads to the centre. The distance is worked out in
    // double and narrowed to float once, at the end.
    const double dx = static_cast<double>(rim.tile.x) + 0.5 - static_cast<double>(rim.eye.x);
    const double dy = static_cast<double>(rim.tile.y) + 0.5 - static_cast<double>(rim.eye.y);
    in.fov_range = static_cast<float>(std::sqrt(dx * dx + dy * dy) + 0.004);
    SCOPED_TRACE(in.fov_range);
    const std::vector<VisibleTile> expected = plain_visibility(in);
    // Without this check the comparison below would also pass if both sides missed the rim tile.
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(),
                            [&](const VisibleTile& t) { return t.x == rim.tile.x && t.y == rim.tile.y; }));
    VisibilityPass pass;
    const auto seen = pass.run(in);
    EXPECT_EQ(std::vector<VisibleTile>(seen.begin(), seen.end()), expected);
  }
}

TEST(VisibilityPassTest, TheWindowIsHeldToTheRangeCapAndEmptyForUnplaceableViewers) {
  const std::string row(120, '.');
  std::string text;
  for (int i = 0; i < 100; ++i) text += row + "\n";
  const MapData map = ascii_map(text);
  VisionInputs in;
  in.tiles = TileView{TileGrid(map), nullptr, nullptr};
  in.eye = {60.5f, 50.5f};
  // Far beyond the cap, on a map large enough that its borders do not cut the window: from 60.5, a
  // reach of 40 covers tiles 20 to 100, which is 81.
  in.fov_range = 1e9f;
  in.fov_angle = 2 * kPi;
  const VisibilityQuery q = make_visibility_query(in);
  EXPECT_EQ(q.window_width, 81u);  // 20 .. 101
  EXPECT_EQ(q.window_height, 81u);
  EXPECT_EQ(q.view_radius, kMaxViewRange);

  VisibilityPass pass;
  // Not a number, left of the map, and a value far too large for an integer tile index. The same
  // pass serves them all and the valid eye that follows.
  for (const Vec2 eye : {Vec2{NAN, 5.0f}, Vec2{-100.0f, 5.0f}, Vec2{5.0f, 1e30f}}) {
    in.eye = eye;
    EXPECT_TRUE(pass.run(in).empty());
  }
  in.eye = {60.5f, 50.5f};
  // A range that is not a number or not positive is 0: the eye's own tile at most.
  for (const float range : {NAN, -3.0f, 0.0f}) {
    in.fov_range = range;
    const auto seen = pass.run(in);
    // Seeing nothing is accepted as well. A tile that is seen must be (60, 50), the one that holds
    // the eye.
    ASSERT_LE(seen.size(), 1u);
    for (const VisibleTile& t : seen) EXPECT_EQ(std::pair(t.x, t.y), std::pair(std::uint64_t{60}, std::uint64_t{50}));
  }
}

}  // namespace
}  // namespace ferrow::game
