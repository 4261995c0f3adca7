/*
 * Checks three functions against tables of named cases: which cells a viewer sees, how strongly a
 * tile blocks vision, and how a vision cone fades over distance and angle. Maps are written as
 * text, turned into MapData by ascii_map, and the computed cells are drawn back to text, so a
 * failure shows two pictures to compare. Cell (x, y) has its centre at (x + 0.5, y + 0.5), and the
 * radius cases measure from the origin to that centre. The tests share only constants and draw, so
 * they can run in any order.
 */
#include "ferrow/shared/visibility.hpp"

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "map_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::visibility_test {
namespace {

using test::ascii_map;

// NaN makes every ordered comparison false, so a guard such as "radius <= 0" alone would let it
// through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The visible set drawn over the map's shape: '*' seen, '.' not.
std::vector<std::string> draw(const MapData& map, const VisibleTiles& seen) {
  std::vector<std::string> rows(map.height, std::string(map.width, '.'));
  // at() throws for a cell outside the map, which fails the test instead of writing out of bounds.
  // A cell listed twice draws the same '*', so duplicates need a check of their own.
  for (const TileCoord c : seen) rows.at(c.y).at(c.x) = '*';
  return rows;
}

TEST(ComputeVisibleTilesTest, RaysStopAtOpaqueCellsAndFollowOverrides) {
  const std::vector<std::string_view> two_rooms = {
      "#######", "#.....#", "###+###", "#.....#", "#######",
  };
  const std::vector<std::string_view> open_door = {
      "#######", "#.....#", "###/###", "#.....#", "#######",
  };
  // The walls around the room stay '.': an opaque cell ends the ray and is not itself part of the
  // result.
  const std::vector<std::string> only_lower_room = {
      ".......", ".......", ".......", ".*****.", ".......",
  };
  // From cell (3, 3) the way straight up passes the door at (3, 2) and reaches (3, 1). The other
  // cells of the upper row stay dark because the wall beside the door cuts off the slanted rays.
  const std::vector<std::string> through_the_door = {
      ".......", "...*...", "...*...", ".*****.", ".......",
  };
  struct Case {
    const char* name;
    std::vector<std::string_view> map;
    // Maps a cell to whether sight passes it: true opens it, false blocks it, whatever the tile
    // itself says.
    TileOverrides overrides;
    Vec2 origin;
    float radius;
    std::vector<std::string> expected;
  };
  // In the first case, the centre of cell (0, 2) is exactly 2 from the origin and is seen, (1, 1)
  // is about 1.41 away and is seen, and (0, 1) is about 2.24 away and is not. In the last two, the
  // origin is a corner shared by four cells whose centres are about 0.707 away, between the radii
  // 0.5 and 0.8.
  const Case cases[] = {
      {"open ground within the radius, the rim included",
       {".....", ".....", ".....", ".....", "....."},
       {},
       {2.5f, 2.5f},
       2.0f,
       {"..*..", ".***.", "*****", ".***.", "..*.."}},
      {"a closed door hides itself and the room behind", two_rooms, {}, {3.5f, 3.5f}, 10.0f, only_lower_room},
      {"an open door lets the straight ray through", open_door, {}, {3.5f, 3.5f}, 10.0f, through_the_door},
      {"an override opens a closed door", two_rooms, {{{3, 2}, true}}, {3.5f, 3.5f}, 10.0f, through_the_door},
      {"an override closes an open door", open_door, {{{3, 2}, false}}, {3.5f, 3.5f}, 10.0f, only_lower_room},
      {"an override hides an open cell and what lies behind it",
       {"......."},
       {{{2, 0}, false}},
       {0.5f, 0.5f},
       10.0f,
       {"**....."}},
      {"an override can show a wall cell", {".#."}, {{{1, 0}, true}}, {0.5f, 0.5f}, 5.0f, {"***"}},
      {"an origin inside a wall sees out of it",
       {"...", ".#.", "..."},
       {},
       {1.5f, 1.5f},
       1.0f,
       {".*.", "*.*", ".*."}},
      {"the origin's own cell lies beyond a radius shorter than the way to its centre",
       {"..", ".."},
       {},
       {1.0f, 1.0f},
       0.5f,
       {"..", ".."}},
      {"from a cell corner a longer radius sees all four cells",
       {"..", ".."},
       {},
       {1.0f, 1.0f},
       0.8f,
       {"**", "**"}},
  };
  for (const Case& c : cases) {
    const MapData map = ascii_map(c.map);
    // Cases without overrides pass a null pointer, so the table covers both the null form and a
    // filled one.
    const TileOverrides* overrides = c.overrides.empty() ? nullptr : &c.overrides;
    EXPECT_EQ(draw(map, compute_visible_tiles(map, overrides, c.origin, c.radius)), c.expected) << c.name;
  }
}

// The kind under test sits between two open cells. "***" means the ray crossed it, "*.." that it
// hid both itself and the cell behind.
TEST(ComputeVisibleTilesTest, EachKindEitherPassesOrStopsTheRay) {
  for (const char kind : std::string_view("TxwNnlmMyzqWkrR/")) {
    const MapData map = ascii_map({std::string(".") + kind + "."});
    EXPECT_EQ(draw(map, compute_visible_tiles(map, nullptr, {0.5f, 0.5f}, 5.0f)).front(), "***") << kind;
  }
  for (const char kind : std::string_view("#ABCDEFGH+")) {
    const MapData map = ascii_map({std::string(".") + kind + "."});
    EXPECT_EQ(draw(map, compute_visible_tiles(map, nullptr, {0.5f, 0.5f}, 5.0f)).front(), "*..") << kind;
  }
}

TEST(ComputeVisibleTilesTest, ACellExactlyAtTheRadiusIsSeenAndOneBeyondIsNot) {
  const MapData map = ascii_map({"......"});
  const auto seen = [&](float radius) {
    return draw(map, compute_visible_tiles(map, nullptr, {0.5f, 0.5f}, radius)).front();
  };
  EXPECT_EQ(seen(4.0f), "*****.");
  // The centre of cell 4 lies at 4.5, exactly 4 from the origin. The next float below 4 must
  // already lose it, so a tolerance in the radius comparison would fail here.
  EXPECT_EQ(seen(std::nextafter(4.0f, 0.0f)), "****..");
}

TEST(ComputeVisibleTilesTest, DoorFlagsAreTestedByTheirLowestBit) {
  MapData map = ascii_map({"..+.."});
  for (const std::uint8_t flag : {0, 1, 2, 3}) {
    // The door is the third cell of the only row, hence tiles[2]. Flag 2 is the telling value: it
    // is not zero, yet the door counts as closed because bit 0 is clear.
    map.tiles[2].door.open = flag;
    const bool see_through_door = (flag & 1) != 0;
    EXPECT_EQ(draw(map, compute_visible_tiles(map, nullptr, {0.5f, 0.5f}, 10.0f)).front(),
              see_through_door ? "*****" : "**...")
        << "flag " << int(flag);
  }
}

TEST(ComputeVisibleTilesTest, AnyOriginAndRadiusStayInsideTheMap) {
  const MapData map = ascii_map({"....", ".#..", "....", "..+."});
  struct Case {
    const char* name;
    Vec2 origin;
    float radius;
    // Only whether something is seen is compared; which cells they are is left open, apart from
    // the bounds and uniqueness checks below.
    bool empty;
  };
  // The radius 1e30 covers the map from -1e20 as well, yet nothing is expected there, while the
  // same radius from inside the map must give cells. A NaN origin still has to give a result,
  // unlike a NaN radius.
  const Case cases[] = {
      {"zero radius", {1.5f, 1.5f}, 0.0f, true},
      {"negative radius", {1.5f, 1.5f}, -3.0f, true},
      {"NaN radius", {1.5f, 1.5f}, kNaN, true},
      {"far off the map", {1e6f, -1e6f}, 5.0f, true},
      {"infinite origin", {kInf, 1.0f}, 5.0f, true},
      {"NaN origin", {kNaN, kNaN}, 5.0f, false},
      {"rays from far off the map end at once", {-1e20f, 2.0f}, 1e30f, true},
      {"huge radius", {2.0f, 2.0f}, 1e30f, false},
      {"infinite radius", {2.0f, 2.0f}, kInf, false},
  };
  for (const Case& c : cases) {
    const VisibleTiles seen = compute_visible_tiles(map, nullptr, c.origin, c.radius);
    EXPECT_EQ(seen.empty(), c.empty) << c.name;
    std::set<std::pair<std::uint64_t, std::uint64_t>> unique;
    for (const TileCoord t : seen) {
      EXPECT_LT(t.x, map.width) << c.name;
      EXPECT_LT(t.y, map.height) << c.name;
      EXPECT_TRUE(unique.insert({t.x, t.y}).second) << c.name << ": a cell twice";
    }
  }
  // A width with no tiles behind it must give an empty result rather than an index into the empty
  // tile list.
  MapData empty;
  empty.width = 3;  // no tiles
  EXPECT_TRUE(compute_visible_tiles(empty, nullptr, {1.0f, 1.0f}, 5.0f).empty());
}

TEST(TileVisionParamsTest, AddsExtraOpacityToEachKindsObstacle) {
  struct Case {
    const char* name;
    char tile;
    float extra;
    std::optional<VisionObstacle> expected;
  };
  // Extra opacity is added to the tile's own and capped at 1, while the obstacle's height stays:
  // 'R' has 0.1, so 0.5 more gives 0.6 at height 0.8. A passable tile has no obstacle until haze
  // gives it one of height 2, and an open door behaves the same way.
  const Case cases[] = {
      {"open floor without haze", '.', 0.0f, std::nullopt},
      {"open floor with haze", '.', 0.4f, VisionObstacle{2.0f, 0.4f}},
      {"haze alone is capped at 1", 'y', 3.0f, VisionObstacle{2.0f, 1.0f}},
      {"a NaN haze counts as none", 'x', kNaN, std::nullopt},
      {"a negative haze counts as none", 'q', -1.0f, std::nullopt},
      {"a wall without haze", '#', 0.0f, VisionObstacle{2.5f, 1.0f}},
      {"a wall with haze", 'H', 0.4f, VisionObstacle{2.5f, 1.0f}},
      {"a closed door", '+', 0.0f, VisionObstacle{2.5f, 1.0f}},
      {"an open door with haze", '/', 0.2f, VisionObstacle{2.0f, 0.2f}},
      {"tall barrier", 'T', 0.1f, VisionObstacle{1.8f, 0.9f}},
      {"low window", 'w', 0.0f, VisionObstacle{1.5f, 0.9f}},
      {"tall cover", 'N', 0.0f, VisionObstacle{1.5f, 0.9f}},
      {"low cover", 'n', 0.0f, VisionObstacle{0.8f, 0.1f}},
      {"rough cover", 'R', 0.5f, VisionObstacle{0.8f, 0.6f}},
      {"low barrier capped", 'l', 0.8f, VisionObstacle{1.2f, 1.0f}},
      {"mid barrier", 'm', 0.0f, VisionObstacle{1.6f, 0.7f}},
      {"mid cover", 'M', 0.0f, VisionObstacle{1.2f, 0.25f}},
      {"window", 'W', 0.5f, VisionObstacle{2.5f, 0.6f}},
      {"clear barrier", 'k', 0.0f, VisionObstacle{1.8f, 0.15f}},
  };
  for (const Case& c : cases) {
    const auto tile = tile_from_ascii(c.tile);
    ASSERT_TRUE(tile.has_value()) << c.name;
    const auto got = tile_vision_params(c.extra, *tile);
    // Has to be an ASSERT: once both sides agree on presence, the check on got also covers reading
    // c.expected.
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.name;
    if (got) {
      EXPECT_FLOAT_EQ(got->height, c.expected->height) << c.name;
      EXPECT_FLOAT_EQ(got->opacity, c.expected->opacity) << c.name;
    }
  }
}

TEST(VisionConeFalloffTest, CombinesConeRangeAndNearCircle) {
  // The near circle is full up to 1.5 - 0.5 = 1 and gone at 1.5, whatever the direction. The cone
  // is full from cosine 0.8 inwards and gone at 0.5, and its range fades from 8 to 10.
  const VisionCone cone{.near_radius = 1.5f,
                        .near_fade = 0.5f,
                        .outer_cos = 0.5f,
                        .inner_cos = 0.8f,
                        .range = 10.0f,
                        .range_fade_start = 8.0f};
  const Vec2 viewer{2.0f, 3.0f};
  const Vec2 east{1.0f, 0.0f};
  struct Case {
    const char* name;
    Vec2 offset;  // from the viewer
    float expected;
  };
  // The sine that belongs to cosine 0.65, so (0.65, c065) is a unit vector midway between the
  // cone's two cosines. Scaled by 5 it lies past the near circle and before the range fade, which
  // leaves the angle as the only cause of the 0.5.
  const float c065 = std::sqrt(1.0f - 0.65f * 0.65f);
  // The fades are sampled at their midpoints, where a linear ramp and a smoothstep both give 0.5,
  // so the table does not fix the shape of the curve.
  const Case cases[] = {
      {"at the viewer", {0.0005f, 0.0f}, 1.0f},
      {"behind, inside the inner near circle", {-0.9f, 0.0f}, 1.0f},
      {"behind, halfway through the near fade", {-1.25f, 0.0f}, 0.5f},
      {"behind, past the near circle", {-5.0f, 0.0f}, 0.0f},
      {"ahead in full view", {5.0f, 0.0f}, 1.0f},
      {"ahead, halfway through the range fade", {9.0f, 0.0f}, 0.5f},
      {"ahead at the range", {10.0f, 0.0f}, 0.0f},
      {"ahead beyond the range", {10.5f, 0.0f}, 0.0f},
      {"halfway between the cone's cosines", {5.0f * 0.65f, 5.0f * c065}, 0.5f},
      {"outside the cone", {0.0f, 5.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    const Vec2 point{viewer.x + c.offset.x, viewer.y + c.offset.y};
    const float d = std::hypot(c.offset.x, c.offset.y);
    EXPECT_NEAR(vision_cone_falloff(cone, point, viewer, east, d), c.expected, 1e-5f) << c.name;
  }
  // The point is the viewer's own, where a real distance would give 1. A NaN distance must give
  // exactly 0, and a NaN result would fail the comparison too.
  EXPECT_EQ(vision_cone_falloff(cone, viewer, viewer, east, kNaN), 0.0f);
}

}  // namespace
}  // namespace ferrow::visibility_test
