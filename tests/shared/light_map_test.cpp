/*
 * Checks the light computed for a tile map and the partial relight after tile changes. Most tests
 * are tables: a case draws a small map as text, expect_light runs compute_light_map on it and
 * compares each cell with expected numbers. The relight tests instead take compute_light_map as
 * the reference for relight_region, which updates an existing light map in place for a list of
 * changed tile indices. Cells are stored row by row, so (x, y) is index x + y * width.
 */
#include "ferrow/shared/light_map.hpp"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "ferrow/shared/tile_coord.hpp"

#include "map_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow {
namespace {

using test::ascii_map;

// With y growing downwards, these name the way light travels: under variant 0 a raised cell at (1,
// 1) shades (0, 2), and an opening on the east side faces the sun.
constexpr LightVariant kSunSouthWest = 0;  // shadows fall towards (-1, +1)
constexpr LightVariant kSunNorthWest = 1;  // (-1, -1)
constexpr LightVariant kSunNorthEast = 2;  // (+1, -1)
constexpr LightVariant kSunSouthEast = 3;  // (+1, +1)

// The tables fill this by position, so a new field must go last. `rows` replaces the default of
// 1.0 first, then `cells` overrides single cells.
struct LightCase {
  const char* name;
  std::vector<std::string_view> kinds;
  std::vector<std::string_view> roofs;
  std::vector<std::string_view> levels;
  LightSettings settings;
  LightVariant variant;
  // Expected light, row by row; cells not listed in `cells` are 1.0 when
  // `rows` is empty.
  std::vector<std::vector<float>> rows;
  std::vector<std::pair<TileCoord, float>> cells;
};

// Compares every cell, so those a case does not mention are still checked. The ASSERT macros
// return only from this helper: after a size mismatch the calling test goes on with its next case.
void expect_light(const LightCase& c) {
  const MapData map = ascii_map(c.kinds, c.roofs, c.levels);
  const LightMap light = compute_light_map(map.tiles, c.settings, c.variant, map.width, map.height);
  ASSERT_EQ(light.size(), map.tiles.size()) << c.name;
  std::vector<float> expected(light.size(), 1.0f);
  if (!c.rows.empty()) {
    ASSERT_EQ(c.rows.size(), map.height) << c.name;
    for (std::size_t y = 0; y < map.height; ++y) {
      ASSERT_EQ(c.rows[y].size(), map.width) << c.name;
      std::copy(c.rows[y].begin(), c.rows[y].end(),
                expected.begin() + static_cast<std::ptrdiff_t>(y * map.width));
    }
  }
  for (const auto& [cell, value] : c.cells) expected.at(cell.x + cell.y * map.width) = value;
  for (std::size_t i = 0; i < light.size(); ++i) {
    EXPECT_NEAR(light[i], expected[i], 1e-5f)
        << c.name << " at (" << i % map.width << ", " << i / map.width << ")";
  }
}

const std::vector<std::string_view> kOpen6(6, "......");

// Takes `rows` by value, so the shared kOpen6 stays unchanged and calls can be nested. Only a view
// of `row` is stored; its text must outlive the result, as string literals do.
std::vector<std::string_view> with_row(std::vector<std::string_view> rows, std::size_t y,
                                       std::string_view row) {
  rows.at(y) = row;
  return rows;
}

// The factors multiply: 0.5 indoors times 0.9 for dim daylight is 0.45. The roofed middle cell
// keeps the outdoor value, because the indoor factor goes to walkable cells.
TEST(ComputeLightMapTest, BaseLightAndRoofedInteriors) {
  const LightSettings indoor_half{.indoor_factor = 0.5f};
  const LightCase cases[] = {
      {"daylight", {"...", "..."}, {}, {}, {}, kSunSouthEast, {}, {}},
      {"dim daylight",
       {"...", "..."},
       {},
       {},
       {.dim = true},
       kSunSouthEast,
       {{0.9f, 0.9f, 0.9f}, {0.9f, 0.9f, 0.9f}},
       {}},
      {"roofed walkable cells take the indoor factor",
       {".y."},
       {"111"},
       {},
       indoor_half,
       kSunSouthEast,
       {{0.5f, 1.0f, 0.5f}},
       {}},
      {"dim and roofed",
       {".y."},
       {"111"},
       {},
       {.indoor_factor = 0.5f, .dim = true},
       kSunSouthEast,
       {{0.45f, 0.9f, 0.45f}},
       {}},
  };
  for (const LightCase& c : cases) expect_light(c);
}

TEST(ComputeLightMapTest, RoofedFalloffFromOpenings) {
  const LightSettings falloff{.indoor_factor = 1.0f, .indoor_falloff = true};
  const LightCase cases[] = {
      // One opening on the west, against the sun: 0.7 at the opening, 0.04 less
      // a step, 0.4 beyond 8 steps; sunlight spills 0.15, 0.10, 0.05 in.
      {"one opening",
       {"............"},
       {"011111111111"},
       {},
       falloff,
       kSunSouthWest,
       {{1.0f, 0.85f, 0.76f, 0.67f, 0.58f, 0.54f, 0.5f, 0.46f, 0.42f, 0.4f, 0.4f, 0.4f}},
       {}},
      {"no opening",
       {"..."},
       {"111"},
       {},
       {.indoor_factor = 0.2f, .indoor_falloff = true},
       kSunSouthWest,
       {{0.4f, 0.4f, 0.4f}},
       {}},
      // Openings at both ends; the eastern one faces the sun and spills 0.3.
      {"two openings",
       {"......."},
       {"0111110"},
       {},
       falloff,
       kSunSouthWest,
       {{1.0f, 0.95f, 0.91f, 0.87f, 0.91f, 1.0f, 1.0f}},
       {}},
      // Tall cover is no opening for the falloff, but sunlight still spills past it.
      {"tall cover at the only opening",
       {"N...."},
       {"01111"},
       {},
       falloff,
       kSunSouthEast,
       {{1.0f, 0.7f, 0.65f, 0.6f, 0.55f}},
       {}},
  };
  for (const LightCase& c : cases) expect_light(c);
}

// A shadow walks diagonally from its caster and multiplies up to three cells by 0.8, 0.85 and 0.9.
// Two shadows from one tile multiply again: the wall gives 0.8 * 0.8 = 0.64 at (2, 2). Doors and
// taller cells end the walk and stay at 1.0, while roofed ground is passed over undarkened.
// Unlisted cells must be 1.0, so each case also checks where the shadow stops, as (5, 5) does in
// the first.
TEST(ComputeLightMapTest, CastShadows) {
  const auto at = [](std::uint64_t x, std::uint64_t y, float v) { return std::pair{TileCoord{x, y}, v}; };
  const auto open_with = [](std::size_t y, std::string_view row) { return with_row(kOpen6, y, row); };
  const LightCase cases[] = {
      {"an edge shadow fades with distance",
       open_with(1, ".x...."),
       {},
       {},
       {},
       kSunSouthEast,
       {},
       {at(2, 2, 0.8f), at(3, 3, 0.85f), at(4, 4, 0.9f)}},
      {"a wall casts an edge and a ledge shadow",
       open_with(1, ".#...."),
       {},
       {},
       {},
       kSunSouthEast,
       {},
       {at(2, 2, 0.64f), at(3, 3, 0.7225f), at(4, 4, 0.81f)}},
      {"roofed cells stay lit and the shadow goes on",
       open_with(1, ".x...."),
       with_row(kOpen6, 2, "..1..."),
       {},
       {},
       kSunSouthEast,
       {},
       {at(3, 3, 0.85f), at(4, 4, 0.9f)}},
      {"a taller cell ends the walk and casts its own ledge",
       open_with(1, ".x...."),
       {},
       with_row(std::vector<std::string_view>(6, "000000"), 3, "000200"),
       {},
       kSunSouthEast,
       {},
       {at(2, 2, 0.8f), at(4, 4, 0.8f), at(5, 5, 0.85f)}},
      {"a closed door ends the walk and casts a ledge",
       with_row(open_with(0, "x....."), 2, "..+..."),
       {},
       {},
       {},
       kSunSouthEast,
       {},
       {at(1, 1, 0.8f), at(3, 3, 0.8f), at(4, 4, 0.85f), at(5, 5, 0.9f)}},
      {"an open door ends the walk",
       with_row(open_with(0, "x....."), 2, "../..."),
       {},
       {},
       {},
       kSunSouthEast,
       {},
       {at(1, 1, 0.8f)}},
      {"mid cover casts by height and ledge",
       open_with(1, ".M...."),
       {},
       {},
       {},
       kSunSouthEast,
       {},
       {at(2, 2, 0.64f), at(3, 3, 0.7225f)}},
      {"roofed mid cover casts only its ledge",
       open_with(1, ".M...."),
       with_row(kOpen6, 1, ".1...."),
       {},
       {},
       kSunSouthEast,
       {},
       {at(2, 2, 0.8f), at(3, 3, 0.85f)}},
      {"a roofed mid barrier still casts by height",
       open_with(1, ".m...."),
       with_row(kOpen6, 1, ".1...."),
       {},
       {},
       kSunSouthEast,
       {},
       {at(2, 2, 0.64f), at(3, 3, 0.7225f)}},
      {"low cover in a pit casts nothing",
       open_with(1, ".n...."),
       {},
       with_row(std::vector<std::string_view>(6, "000000"), 1, "0a0000"),
       {},
       kSunSouthEast,
       {},
       {}},
  };
  for (const LightCase& c : cases) expect_light(c);
}

// Only the south-east case has room for the full fade; the others leave the 5 x 5 map after one
// cell, which also checks that the walk stops at an edge instead of wrapping into another row.
TEST(ComputeLightMapTest, LedgeShadowsFollowTheSun) {
  const auto at = [](std::uint64_t x, std::uint64_t y, float v) { return std::pair{TileCoord{x, y}, v}; };
  const std::vector<std::string_view> raised =
      with_row(std::vector<std::string_view>(5, "00000"), 1, "02000");
  const std::vector<std::string_view> open(5, ".....");
  const LightCase cases[] = {
      {"south-east",
       open,
       {},
       raised,
       {},
       kSunSouthEast,
       {},
       {at(2, 2, 0.8f), at(3, 3, 0.85f), at(4, 4, 0.9f)}},
      {"north-west", open, {}, raised, {}, kSunNorthWest, {}, {at(0, 0, 0.8f)}},
      {"south-west", open, {}, raised, {}, kSunSouthWest, {}, {at(0, 2, 0.8f)}},
      {"north-east", open, {}, raised, {}, kSunNorthEast, {}, {at(2, 0, 0.8f)}},
  };
  for (const LightCase& c : cases) expect_light(c);
}

TEST(ComputeLightMapTest, ShadowsNeverGoBelowTheFloor) {
  // A tall barrier on a rise and rough cover behind it darken (2, 2) six
  // times over, from 0.9 down to the 0.3 floor.
  const MapData map = ascii_map({"T....", ".r...", ".....", ".....", "....."}, {},
                                {"20000", "00000", "00000", "00000", "00000"});
  const LightMap light = compute_light_map(map.tiles, {.dim = true}, kSunSouthEast, map.width, map.height);
  // Exact, because the cell must hold the floor constant itself and not a product of factors.
  EXPECT_EQ(light.at(2 + 2 * 5), 0.3f);
  EXPECT_GE(*std::min_element(light.begin(), light.end()), 0.3f);
}

// A window's glow adds 0.1 to its direct neighbours whatever the sun does; its spill adds 0.25,
// 0.19, 0.13 and 0.07 along the way light travels. The cell beside the sunward window gets 0.5 +
// 0.25 + 0.1 = 0.85, and the fifth is back at 0.5.
TEST(ComputeLightMapTest, WindowsSpillAndGlow) {
  const LightSettings indoor_half{.indoor_factor = 0.5f};
  const LightCase cases[] = {
      {"a window facing the sun lights the room",
       {"W....."},
       {"011111"},
       {},
       indoor_half,
       kSunSouthEast,
       {{1.0f, 0.85f, 0.69f, 0.63f, 0.57f, 0.5f}},
       {}},
      {"a window away from the sun only glows",
       {"W....."},
       {"011111"},
       {},
       indoor_half,
       kSunSouthWest,
       {{1.0f, 0.6f, 0.5f, 0.5f, 0.5f, 0.5f}},
       {}},
      // The sunward sides (south and west) also take the window's spill.
      {"a low window in a dark room glows on four sides",
       {"...", ".w.", "..."},
       {"111", "111", "111"},
       {},
       {.indoor_factor = 0.0f},
       kSunSouthWest,
       {{0.0f, 0.1f, 0.0f}, {0.35f, 1.0f, 0.1f}, {0.0f, 0.35f, 0.0f}},
       {}},
  };
  for (const LightCase& c : cases) expect_light(c);
}

// A door lights the cells opposite its brightest neighbour. In the last case all four neighbours
// tie at 0.3; the west one wins, so only the east cell rises, to 0.6. Another scan order could
// light a different side.
TEST(ComputeLightMapTest, DoorsTakeLightFromTheirBrightestNeighbour) {
  const LightCase cases[] = {
      // Sunlight spills through the open door; the door then throws the
      // outdoor light 0.7, 0.6, 0.55 into the room.
      {"an open door into a dark room",
       {"../..."},
       {"111000"},
       {},
       {.indoor_factor = 0.2f},
       kSunSouthWest,
       {{0.55f, 0.6f, 0.7f, 1.0f, 1.0f, 1.0f}},
       {}},
      {"a door with only dark neighbours is unchanged",
       {".+."},
       {"111"},
       {},
       {.indoor_factor = 0.0f},
       kSunSouthWest,
       {{0.0f, 1.0f, 0.0f}},
       {}},
      {"steps off the map's edge land on the door itself",
       {"/.."},
       {"100"},
       {},
       {.indoor_factor = 0.2f},
       kSunSouthWest,
       {{0.7f, 1.0f, 1.0f}},
       {}},
      {"of equally bright neighbours the west one wins",
       {"...", ".+.", "..."},
       {"111", "111", "111"},
       {},
       {.indoor_factor = 0.3f},
       kSunSouthWest,
       {{0.3f, 0.3f, 0.3f}, {0.3f, 1.0f, 0.6f}, {0.3f, 0.3f, 0.3f}},
       {}},
  };
  for (const LightCase& c : cases) expect_light(c);
}

// Only 2 x 3 fits the six tiles here. In the last call 2^63 * 2 wraps to 0 in 64 bits, and the
// result must still be empty.
TEST(ComputeLightMapTest, ATileListThatDoesNotFillTheWindowHasNoLight) {
  const std::vector<Tile> tiles(6);
  EXPECT_EQ(compute_light_map(tiles, {}, 0, 2, 3).size(), 6u);
  EXPECT_TRUE(compute_light_map(tiles, {}, 0, 0, 3).empty());
  EXPECT_TRUE(compute_light_map(tiles, {}, 0, 3, 0).empty());
  EXPECT_TRUE(compute_light_map(tiles, {}, 0, 4, 2).empty());
  EXPECT_TRUE(compute_light_map(tiles, {}, 0, 1ull << 63, 2).empty());
}

TEST(LightingVariantTest, IsTheSeededStreamsFirstUnbiasedDraw) {
  // Reference values of the same stream from an independent implementation;
  // seeds 3, 42, 7777777 and 31337 reject their first draw.
  const std::pair<std::uint64_t, LightVariant> cases[] = {
      {0, 3},     {1, 3},       {2, 0},     {3, 0},  {42, 2},  {12345, 2}, {0xDEADBEEF, 3},
      {~0ull, 0}, {7777777, 1}, {31337, 0}, {99, 3}, {100, 3}, {2024, 2},
  };
  for (const auto& [seed, variant] : cases) EXPECT_EQ(lighting_variant(seed), variant) << "seed " << seed;
}

// An open map of `width` x `height` with a roofed building stamped at (bx, by).
struct Town {
  std::vector<std::string> kinds;
  std::vector<std::string> roofs;

  // Roofs all 30 cells of the building, walls included. at() throws if it does not fit: on a 30 x
  // 30 map (24, 25) is the last corner that does, ending at (29, 29).
  Town(std::size_t width, std::size_t height, std::size_t bx, std::size_t by)
      : kinds(height, std::string(width, '.')), roofs(height, std::string(width, '.')) {
    const std::vector<std::string_view> building = {
        "######", "#....#", "#..N.w", "#....+", "##/###",
    };
    for (std::size_t y = 0; y < building.size(); ++y) {
      for (std::size_t x = 0; x < building[y].size(); ++x) {
        kinds.at(by + y).at(bx + x) = building[y][x];
        roofs.at(by + y).at(bx + x) = '1';
      }
    }
  }
  MapData map() const {
    return ascii_map(std::vector<std::string_view>(kinds.begin(), kinds.end()),
                     std::vector<std::string_view>(roofs.begin(), roofs.end()));
  }
};

// Each case opens a wall cell, such as (17, 19) in the west wall of the building stamped at (17,
// 17). All four variants run, because the way a change spreads follows the sun.
TEST(RelightRegionTest, MatchesAFullRelightAroundTheChange) {
  const LightSettings settings{.indoor_factor = 0.6f, .indoor_falloff = true};
  struct Case {
    const char* name;
    Town town;
    TileCoord changed;
    char new_kind;
  };
  const Case cases[] = {
      {"inside the map", Town(40, 40, 17, 17), {17, 19}, '/'},
      {"on the map's west edge", Town(30, 30, 0, 0), {0, 2}, '/'},
      {"on the map's north edge", Town(30, 30, 12, 0), {14, 0}, '/'},
      {"in the map's far corner", Town(30, 30, 24, 25), {29, 29}, '.'},
  };
  for (const Case& c : cases) {
    for (LightVariant variant = 0; variant < 4; ++variant) {
      MapData map = c.town.map();
      map.light = compute_light_map(map.tiles, settings, variant, map.width, map.height);
      const std::uint64_t index = c.changed.x + c.changed.y * map.width;
      // Kept to prove that the change alters the light; otherwise a relight that did nothing would
      // pass.
      const LightMap before = map.light;
      map.tiles.at(index) = *tile_from_ascii(c.new_kind);
      // The line above replaces the whole tile, so the roof has to be set again.
      map.tiles.at(index).roof = RoofKind{1};

      const std::uint64_t changed[] = {index};
      relight_region(map.light, map.tiles, settings, variant, map.width, map.height, changed);

      const LightMap full = compute_light_map(map.tiles, settings, variant, map.width, map.height);
      EXPECT_NE(before, full) << c.name << ": the change must matter";
      for (std::size_t i = 0; i < full.size(); ++i) {
        ASSERT_EQ(map.light[i], full[i]) << c.name << " variant " << int(variant) << " at (" << i % map.width
                                         << ", " << i / map.width << ")";
      }
    }
  }
}

// The box reaches 10 cells from each change, but only cells up to 8 away are written, as light
// near its rim may depend on tiles outside. At the map's edge nothing lies outside, so the rim is
// written too. For changes at (5, 5) and (30, 8), x would end at 38, but 30 + 10 reaches the edge
// and column 39 is written; y ends at 8 + 8 = 16.
TEST(RelightRegionTest, WritesBackTheBoxInteriorAndMapEdges) {
  const MapData map =
      ascii_map(std::vector<std::string_view>(40, "........................................"));
  // An open map is lit to 1.0, so a negative marker shows which cells were left alone.
  constexpr float kOld = -1.0f;
  struct Case {
    const char* name;
    std::vector<std::uint64_t> changed;
    // The written rectangle, inclusive; empty when x0 > x1.
    std::uint64_t x0, x1, y0, y1;
  };
  const auto idx = [](std::uint64_t x, std::uint64_t y) { return x + y * 40; };
  const Case cases[] = {
      {"inside: 21 x 21 lit, 17 x 17 written", {idx(20, 20)}, 12, 28, 12, 28},
      {"the corner itself is relit", {idx(0, 0)}, 0, 8, 0, 8},
      {"the far corner too", {idx(39, 39)}, 31, 39, 31, 39},
      {"near the west edge", {idx(1, 20)}, 0, 9, 12, 28},
      {"two changes span their bounding box", {idx(5, 5), idx(30, 8)}, 0, 39, 0, 16},
      {"indices past the map are ignored", {idx(20, 20), 1600, ~0ull}, 12, 28, 12, 28},
      {"only indices past the map", {1600}, 1, 0, 1, 0},
      {"no change", {}, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    LightMap light(map.tiles.size(), kOld);
    relight_region(light, map.tiles, {}, 0, map.width, map.height, c.changed);
    for (std::uint64_t y = 0; y < 40; ++y) {
      for (std::uint64_t x = 0; x < 40; ++x) {
        const bool written = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
        ASSERT_EQ(light[idx(x, y)], written ? 1.0f : kOld) << c.name << " at (" << x << ", " << y << ")";
      }
    }
  }
}

// The changed index 3 exists in the tile list, so only the size checks can keep the light map
// untouched. An 11-cell map treated as 4 x 3 could be written past its end.
TEST(RelightRegionTest, LeavesMismatchedInputsAlone) {
  const std::vector<Tile> tiles(12);
  const std::uint64_t changed[] = {3};
  struct Case {
    const char* name;
    std::size_t light_size;
    std::uint64_t width, height;
  };
  const Case cases[] = {
      {"zero width", 12, 0, 12},
      {"zero height", 12, 12, 0},
      {"a light map of the wrong length", 11, 4, 3},
      {"sizes that do not match the tiles", 12, 5, 3},
  };
  for (const Case& c : cases) {
    LightMap light(c.light_size, -1.0f);
    relight_region(light, tiles, {}, 0, c.width, c.height, changed);
    EXPECT_TRUE(std::all_of(light.begin(), light.end(), [](float v) { return v == -1.0f; })) << c.name;
  }
}

}  // namespace
}  // namespace ferrow
