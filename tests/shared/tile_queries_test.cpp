/*
 * Checks the grid queries that decide where a body may stand and which sides of a cell join, match
 * or change height. Small maps are drawn as text, one string per row, and the query is asked about
 * one cell or one circle. Neighbour results are bit masks with a bit per side, so one comparison
 * covers all four directions. The cases concentrate on map edges, cells off the grid and maps
 * whose tile list does not fit their size, where each query has its own fallback.
 */
#include "ferrow/shared/tile_queries.hpp"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "map_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::tile_queries_test {
namespace {

using test::ascii_map;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The flag is read for doors alone: a wall with its flag at 1 still blocks. For a door the value
// must equal 1, so a simple non-zero test would wrongly open it at 2 or 3. Blocking must stay the
// exact opposite of walkable.
TEST(WalkableTest, DoorsPassOnlyWithTheirFlagExactlyOne) {
  struct Case {
    VolumeType kind;
    std::uint8_t open;
    bool walkable;
  };
  const Case cases[] = {
      {VolumeType::Open, 0, true},        {VolumeType::CoverTall, 0, true},
      {VolumeType::CoverLow, 0, true},    {VolumeType::CoverMid, 0, true},
      {VolumeType::RoughCoverA, 0, true}, {VolumeType::RoughCoverB, 0, true},
      {VolumeType::Wall, 1, false},       {VolumeType::BarrierLow, 0, false},
      {VolumeType::Window, 0, false},     {VolumeType::ImpassableD, 0, false},
      {VolumeType::Door, 0, false},       {VolumeType::Door, 1, true},
      {VolumeType::Door, 2, false},       {VolumeType::Door, 3, false},
  };
  for (const Case& c : cases) {
    Tile tile;
    tile.kind = c.kind;
    tile.door.open = c.open;
    EXPECT_EQ(walkable(tile), c.walkable) << "kind " << int(c.kind) << " open " << int(c.open);
    EXPECT_EQ(blocking(tile), !c.walkable);
  }
}

TEST(WallJoinMaskTest, JoinsByFamilyOrOwnKindAndNeverAcrossTheEdge) {
  struct Case {
    const char* name;
    std::vector<std::string_view> map;
    std::uint64_t x, y;
    std::uint8_t expected;  // N=1 E=2 S=4 W=8
  };
  // Each expected mask is the sum of its joined sides. In the kind 2 case the centre A meets A
  // above and below but other walls left and right, giving 1 + 4 = 5. In the last case x + 1 wraps
  // to 0, so the cell itself has to be checked against the grid before its neighbours are.
  const Case cases[] = {
      {"family members join each other", {".D.", "E#H", ".F."}, 1, 1, 0b1111},
      {"the family ignores other walls", {".A.", "G#B", ".C."}, 1, 1, 0},
      {"kind 2 joins only kind 2", {".A.", "#AD", ".A."}, 1, 1, kNorthBit | kSouthBit},
      {"rough cover joins its own kind", {"rRr", "r.r"}, 0, 0, kSouthBit},
      {"a door joins nothing", {".#.", "#+#", ".#."}, 1, 1, 0},
      {"walls do not join a door", {"#+#"}, 0, 0, 0},
      {"nothing joins past the map's corner", {"##", "##"}, 0, 0, kEastBit | kSouthBit},
      {"nothing joins past the far corner", {"##", "##"}, 1, 1, kNorthBit | kWestBit},
      {"a cell off the grid joins nothing", {"##", "##"}, 2, 1, 0},
      {"a cell far off the grid joins nothing",
       {"##", "##"},
       std::numeric_limits<std::uint64_t>::max(),
       0,
       0},
  };
  for (const Case& c : cases) {
    const MapData map = ascii_map(c.map);
    EXPECT_EQ(wall_join_mask(map, c.x, c.y).mask(), c.expected) << c.name;
  }
}

TEST(SameKindNeighborMaskTest, ComparesFloorsOnly) {
  struct Case {
    const char* name;
    std::vector<std::string_view> kinds;
    std::vector<std::string_view> floors;
    std::uint64_t x, y;
    std::uint8_t expected;
  };
  // In the first case the centre floor is 1 and only the cell below, with floor 2, differs, which
  // leaves the other three bits. In the off-grid case the cell above is on the map and has floor
  // 0, yet the result is 0, so a cell outside must not be taken as having floor 0.
  const Case cases[] = {
      {"kinds play no part",
       {"#.#", ".+.", "#.#"},
       {"111", "111", "121"},
       1,
       1,
       kNorthBit | kEastBit | kWestBit},
      {"first row and column", {"..", ".."}, {"33", "34"}, 0, 0, kEastBit | kSouthBit},
      {"last row and column", {"..", ".."}, {"33", "34"}, 1, 1, 0},
      {"high floor kinds compare too", {"..."}, {"gg0"}, 1, 0, kWestBit},
      {"off the grid", {"..", ".."}, {"00", "00"}, 0, 2, 0},
  };
  for (const Case& c : cases) {
    const MapData map = ascii_map(c.kinds, {}, {}, c.floors);
    EXPECT_EQ(same_kind_neighbor_mask(map, c.x, c.y), c.expected) << c.name;
  }
}

// A rise of one sets step_up and a rise of two sets cliff_up instead. Drops are not exclusive: any
// drop sets lower, and a drop of two adds cliff_down.
TEST(HeightStepMasksTest, ClassifiesLevelDifferences) {
  struct LevelCase {
    const char* name;
    std::vector<std::string_view> levels;
    std::uint64_t x, y;
    HeightStepMasks expected;
  };
  // A corner bit is set when both sides next to it are lower, or both higher. Bits run clockwise
  // from north-east, so south and west lower gives 0b0100. The diagonal cells of the first map are
  // level with its centre and do not cause the bits. Edges are treated unevenly: past the east and
  // south edges the ground counts as level 0, while past the west and north edges no bit is set.
  const LevelCase level_cases[] = {
      // North +1, east +2, south -1, west -2.
      {"every kind of step",
       {"010", "b02", "0a0"},
       1,
       1,
       {.step_up = kNorthBit,
        .cliff_up = kEastBit,
        .lower = kSouthBit | kWestBit,
        .cliff_down = kWestBit,
        .lower_corners = 0b0100,
        .higher_corners = 0b0001}},
      {"a drop of two is both lower and a cliff",
       {"000", "020", "000"},
       1,
       1,
       {.lower = 0b1111, .cliff_down = 0b1111, .lower_corners = 0b1111}},
      {"the east and south edges count as level 0",
       {"001"},
       2,
       0,
       {.lower = kEastBit | kSouthBit | kWestBit, .lower_corners = 0b0110}},
      {"column 0 has no west bits", {"100"}, 0, 0, {.lower = kEastBit | kSouthBit, .lower_corners = 0b0010}},
      {"row 0 has no north bits", {"a", "a"}, 0, 0, {.step_up = kEastBit}},
      {"the south edge counts as level 0",
       {"0", "a"},
       0,
       1,
       {.step_up = kNorthBit | kEastBit | kSouthBit, .higher_corners = 0b0011}},
      {"a cell off the grid stands at level 0", {"00", "02"}, 2, 1, {.cliff_up = kWestBit}},
  };
  for (const LevelCase& c : level_cases) {
    // The map helper is given a kind grid of the same shape as the levels, so a row of open cells
    // is trimmed to the level row's width. The source row has three cells, so a wider level case
    // would need a longer one.
    std::vector<std::string_view> kinds(c.levels.size(),
                                        std::string_view("...").substr(0, c.levels[0].size()));
    const MapData map = ascii_map(kinds, {}, c.levels);
    EXPECT_EQ(height_step_masks(map, c.x, c.y), c.expected) << c.name;
  }
}

TEST(HeightStepMasksTest, PacksOneMaskPerByte) {
  const HeightStepMasks m{
      .step_up = 1, .cliff_up = 2, .lower = 3, .cliff_down = 4, .lower_corners = 5, .higher_corners = 6};
  // The first mask sits in the lowest byte and the others follow in field order, so moving a field
  // changes the packed value.
  EXPECT_EQ(m.packed(), 0x060504030201ull);
}

TEST(CircleHitsWallsTest, CirclesAgainstWallsAndTheMapEdge) {
  // A wall at (2, 1), a closed door at (4, 3) and an open one at (1, 3).
  const MapData map = ascii_map({
      "......",
      "..#...",
      "......",
      "./..+.",
      "......",
  });
  struct Case {
    const char* name;
    float cx, cy, r;
    bool hits;
  };
  // Diagonal offsets from the wall's corner (3, 2) that put the circle's rim
  // just inside and just outside the 0.001 slack beyond r = 0.3.
  const float inside_slack = std::sqrt(0.0905f / 2.0f);
  // Both axes use the same offset, so the squared distances are 0.0905 and 0.0915. The squared
  // radius is 0.09, which means the first point is already outside the bare circle and hits only
  // through the slack.
  const float outside_slack = std::sqrt(0.0915f / 2.0f);
  // Cells outside the map count as solid. At x 0.2 with radius 0.3 the box starts at -0.1 and
  // reaches column -1; at y 4.8 it ends at 5.1 and reaches row 5 of a five-row map. The infinite
  // centres need care because turning such a float into an integer index is undefined in C++.
  const Case cases[] = {
      {"open ground", 4.5f, 1.5f, 0.3f, false},
      {"overlapping the wall's side", 3.2f, 1.5f, 0.3f, true},
      {"clear of the wall's side", 3.31f, 1.5f, 0.3f, false},
      {"touching the corner within the slack", 3.0f + inside_slack, 2.0f + inside_slack, 0.3f, true},
      {"beyond the slack", 3.0f + outside_slack, 2.0f + outside_slack, 0.3f, false},
      {"the box reaches column -1", 0.2f, 2.5f, 0.3f, true},
      {"the box reaches row height", 3.5f, 4.8f, 0.3f, true},
      {"the box reaches column width", 5.8f, 2.5f, 0.3f, true},
      {"a closed door blocks", 3.75f, 3.5f, 0.3f, true},
      {"an open door does not", 1.5f, 3.5f, 0.45f, false},
      {"a negative radius hits nothing, even off the map", -5.0f, -5.0f, -1.0f, false},
      {"a huge radius reaches off the map", 3.0f, 2.0f, 1e9f, true},
      {"an infinite position is off the map", kInf, 2.0f, 0.3f, true},
      {"a negative infinite position is off the map", 2.0f, -kInf, 0.3f, true},
      {"a NaN centre tests cell (0, 0) and touches nothing", kNaN, kNaN, 0.3f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(circle_hits_walls(map, c.cx, c.cy, c.r), c.hits) << c.name;
  }
}

TEST(CircleHitsWallsTest, DoorFlagsAboveOneBlock) {
  MapData map = ascii_map({"...", ".+.", "..."});
  for (const std::uint8_t flag : {0, 1, 2, 3}) {
    // Tiles are stored row by row, so the door at (1, 1) of a map three wide is index 1 * 3 + 1 =
    // 4. The circle stays between 1.2 and 1.8, inside that cell, so the door alone decides the
    // result.
    map.tiles[4].door.open = flag;
    EXPECT_EQ(circle_hits_walls(map, 1.5f, 1.5f, 0.3f), flag != 1) << "flag " << int(flag);
  }
}

TEST(CircleHitsWallsTest, AMapWhoseTilesDoNotFillItIsSolid) {
  struct Case {
    const char* name;
    std::uint64_t width, height;
    std::size_t tiles;
  };
  // In the last case the product is 2 to the power 64, which wraps to 0, so comparing the tile
  // count with width times height would accept it. With 15 of 16 tiles, cell (1, 1) does exist at
  // index 5, but the map is still rejected as a whole.
  const Case cases[] = {
      {"empty", 0, 0, 0},
      {"zero width", 0, 5, 0},
      {"zero height", 5, 0, 0},
      {"fewer tiles than cells", 4, 4, 15},
      {"sizes whose product overflows", 1ull << 32, 1ull << 32, 16},
  };
  for (const Case& c : cases) {
    MapData map;
    map.width = c.width;
    map.height = c.height;
    map.tiles.resize(c.tiles);
    // The fallbacks differ by use: movement is blocked everywhere, while the three mask queries
    // report nothing to join, match or step.
    EXPECT_TRUE(circle_hits_walls(map, 1.5f, 1.5f, 0.3f)) << c.name;
    EXPECT_EQ(wall_join_mask(map, 1, 1).mask(), 0) << c.name;
    EXPECT_EQ(same_kind_neighbor_mask(map, 1, 1), 0) << c.name;
    EXPECT_EQ(height_step_masks(map, 1, 1), HeightStepMasks{}) << c.name;
  }
}

}  // namespace
}  // namespace ferrow::tile_queries_test
