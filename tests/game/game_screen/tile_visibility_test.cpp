#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/visibility.hpp"

#include "visibility_fixtures.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::game::tile_visibility_test {
namespace {

using game::vis_fixtures::ascii_map;
using game::vis_fixtures::tile_number;
using game::vis_fixtures::whole_map_query;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(TileVisibilityTest, MapTileAtAppliesDoorOverridesOnlyToDoorsAndIsOpenGroundOffTheMap) {
  const MapData map = ascii_map("+.#\n.+.\n");
  TileOverrides doors{{TileCoord{0, 0}, true}, {TileCoord{2, 0}, true}, {TileCoord{1, 1}, false}};
  LightGrid overlay{{0.25f, 0.5f}, 2, 1};
  const TileView view{TileGrid(map), &doors, &overlay};

  EXPECT_EQ(map_tile_at(view, 0, 0).tile.door.open, 1);         // closed door opened
  EXPECT_EQ(map_tile_at(view, 2, 0).tile.kind, VolumeType::Wall);  // a wall ignores it
  EXPECT_EQ(map_tile_at(view, 2, 0).tile, map.tiles[2]);
  EXPECT_EQ(map_tile_at(view, 1, 1).tile.door.open, 0);
  EXPECT_EQ(map_tile_at(view, 1, 0).overlay, 0.5f);
  EXPECT_EQ(map_tile_at(view, 2, 0).overlay, 0.0f);  // past the overlay's width
  const TileSample outside = map_tile_at(view, 3, 0);
  EXPECT_EQ(outside.tile, Tile{});
  EXPECT_EQ(map_tile_at(view, 0, 2).tile, Tile{});
}

// Budget left over a tile's five rays, by named viewers on small maps.
TEST(TileVisibilityTest, RayBudgetFollowsWallsGroundAndDistance) {
  struct Case {
    const char* name;
    std::string map;
    Vec2 viewer;
    std::uint64_t x;
    std::uint64_t y;
    float min_budget;
    float max_budget;
  };
  const Case cases[] = {
      // Every ray of a neighbour reaches it before anything costs.
      {"neighbour on open ground", ".....\n.....\n.....\n", {1.5f, 1.5f}, 2, 1, 1.0f, 1.0f},
      {"neighbour past a low cover", "n....\n.....\n", {1.5f, 0.5f}, 0, 0, 1.0f, 1.0f},
      // The diagonal neighbour's rays all pass a wall corner.
      {"diagonal neighbour between two walls", ".....\n..#..\n.#...\n", {1.5f, 1.5f}, 2, 2, 0.0f, 0.0f},
      {"diagonal neighbour past one wall", ".....\n..#..\n.....\n", {1.5f, 1.5f}, 2, 2, 1.0f, 1.0f},
      // A wall tall and wide enough to cover every ray.
      {"wall across every ray", ".....\n..#..\n", {0.5f, 1.5f}, 4, 1, 0.0f, 0.0f},
      // The centre ray clips the wall; a lower corner ray passes under it.
      {"wall across some rays", "..#..\n.....\n", {0.5f, 0.5f}, 4, 1, 0.7f, 1.0f},
      // 0.03 per tile of open ground between 1.1 from the viewer and 0.6
      // short of the target: eight tiles.
      {"open floor ray of ten tiles", "............\n", {0.5f, 0.5f}, 10, 0, 0.75f, 0.77f},
      {"hill in the way", "......\n\n......\n\n002000\n", {0.5f, 0.5f}, 5, 0, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MapData map = ascii_map(c.map);
    const VisibilityQuery q = whole_map_query(map, c.viewer);
    const TileSight sight = tile_sight(q, tile_number(q, c.x, c.y));
    EXPECT_GE(sight.budget, c.min_budget);
    EXPECT_LE(sight.budget, c.max_budget);
    EXPECT_EQ(sight.cone, 1.0f);
  }
}

TEST(TileVisibilityTest, DoorOverridesDecideWhetherADoorwayIsSeenThrough) {
  const MapData map = ascii_map(".....\n..+..\n.....\n");
  VisibilityQuery q = whole_map_query(map, {0.5f, 1.5f});
  const std::uint64_t beyond = tile_number(q, 4, 1);
  EXPECT_EQ(tile_visibility(q, beyond), 0.0f);
  const TileOverrides open{{TileCoord{2, 1}, true}};
  q.tiles.doors = &open;
  EXPECT_GT(tile_visibility(q, beyond), 0.0f);
}

TEST(TileVisibilityTest, LevelIsTheLitConeDimmedByLittleBudgetAndNeverBelowTheFloor) {
  struct Case {
    const char* name;
    float static_light;
    float dynamic_level;
    float budget;
    float expected;
  };
  const Case cases[] = {
      {"lit, full budget", 0.8f, 0.0f, 1.0f, 0.8f},
      {"dynamic light adds, capped at 1", 0.8f, 0.5f, 1.0f, 1.0f},
      {"darkness shows at the floor", 0.0f, 0.0f, 1.0f, 0.45f},
      // u = 0.2: factor 0.45 + 0.55 * 0.8.
      {"little budget dims", 1.0f, 0.0f, 0.2f, 0.89f},
      {"no budget sees nothing", 1.0f, 0.0f, 0.0f, 0.0f},
      {"negative budget sees nothing", 1.0f, 0.0f, -1.0f, 0.0f},
      {"budget not a number sees nothing", 1.0f, 0.0f, kNaN, 0.0f},
  };
  const MapData map = ascii_map(".....\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VisibilityQuery q = whole_map_query(map, {0.5f, 0.5f}, c.budget);
    const std::vector<float> grid(5, c.static_light);
    DynamicLights dynamic;
    if (c.dynamic_level > 0.0f) dynamic[TileCoord{1, 0}].level = c.dynamic_level;
    q.light = VisibilityLight{grid, 5, &dynamic};
    EXPECT_NEAR(tile_visibility(q, 1), c.expected, 1e-6f);
  }
}

TEST(TileVisibilityTest, NothingIsSeenPastTheRadiusOrOutsideTheCone) {
  const MapData map = ascii_map("...........\n");
  VisibilityQuery q = whole_map_query(map, {5.5f, 0.5f});
  q.view_radius = 3.0f;
  EXPECT_EQ(tile_visibility(q, 9), 0.0f);
  EXPECT_GT(tile_visibility(q, 8), 0.0f);
  // A narrow cone facing +x beyond the near circle.
  q.view_radius = 10.0f;
  q.cone = VisionCone{1.0f, 0.5f, std::cos(0.5f), std::cos(0.35f), 10.0f, 7.5f};
  EXPECT_GT(tile_visibility(q, 8), 0.0f);
  EXPECT_EQ(tile_visibility(q, 2), 0.0f);
}

TEST(LightAtTest, TapsBlendStaticAndDynamicLightPerCell) {
  const std::vector<float> grid = {0.2f, 0.4f, 0.6f, 0.8f};
  LightField field;
  field.static_light = grid;
  field.static_width = 2;
  field.dynamic_light[TileCoord{1, 1}] = 0.5f;
  EXPECT_FLOAT_EQ(light_at(field, 0.5f, 0.5f), 0.2f);  // a cell centre is its tap alone
  EXPECT_FLOAT_EQ(light_at(field, 1.5f, 1.5f), 1.0f);  // static plus dynamic, capped
  EXPECT_FLOAT_EQ(light_at(field, 1.0f, 0.5f), 0.3f);
  // Left of the first centre the taps at x = -1 count 0.
  EXPECT_FLOAT_EQ(light_at(field, 0.25f, 0.5f), 0.75f * 0.2f);
  EXPECT_FLOAT_EQ(light_at(field, kNaN, 0.5f), 0.0f);
}

}  // namespace
}  // namespace ferrow::game::tile_visibility_test
