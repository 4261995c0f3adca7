// The queries made per drawn cell, per sprite and per prediction step must not
// touch the heap.
#include <cmath>

#include <gtest/gtest.h>

#include "ferrow/shared/light_sampling.hpp"
#include "ferrow/shared/movement.hpp"
#include "ferrow/shared/tile_queries.hpp"
#include "ferrow/shared/visibility.hpp"
#include "ferrow/test_support/allocation_counter.hpp"

#include "map_fixtures.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow {
namespace {

TEST(MapQueriesAllocationTest, PerFrameQueriesAllocateNothing) {
  const MapData map =
      test::ascii_map({"#####", "#.+.#", "#.W.#", "#####"}, {}, {"00000", "01000", "0a000", "00000"});
  const std::vector<float> static_light(map.tiles.size(), 0.7f);
  LightField field;
  field.static_light = static_light;
  field.static_width = map.width;
  field.visible_cells = {{{1, 1}, 0.9f}, {{2, 1}, 0.8f}};
  const ExploredCells explored = test::explored_of({{3, 2}});
  // The field holds a pointer to the explored set, so that set has to outlive the field.
  field.explored_cells = &explored;
  field.dynamic_light = {{{1, 2}, 0.2f}};
  LightGrid grid{std::vector<float>(map.tiles.size()), map.width, map.height, false};
  const VisionCone cone{1.5f, 0.5f, 0.5f, 0.8f, 10.0f, 8.0f};

  // Collects every result so that the calls have a use and cannot be optimised away; the finite
  // check at the end reads it.
  float sink = 0.0f;
  // Created after all fixtures, because their vectors allocate and would otherwise be counted.
  test::AllocationCounter counter;
  // The map is 5 wide and 4 high, so both loops run one cell past the edge and cover queries
  // outside the map as well.
  for (std::uint64_t y = 0; y < 5; ++y) {
    for (std::uint64_t x = 0; x < 6; ++x) {
      sink += wall_join_mask(map, x, y).mask();
      sink += same_kind_neighbor_mask(map, x, y);
      sink += static_cast<float>(height_step_masks(map, x, y).packed());
      const float fx = static_cast<float>(x) + 0.3f;
      const float fy = static_cast<float>(y) + 0.6f;
      sink += circle_hits_walls(map, fx, fy, kPlayerRadius) ? 1.0f : 0.0f;
      sink += move_with_collision(map, {fx, fy}, {1.0f, 0.0f}, {0.0f, 3.0f}, kPlayerAcceleration,
                                  kPredictionStep, kPlayerRadius)
                  .position.x;
      // Fog on and off are both sampled, since either setting could take its own path through the
      // sampling.
      for (const bool fog : {false, true}) {
        field.fog_of_war = fog;
        sink += sample_light(field, kSampleExploredToo, fx, fy).value_or(0.0f);
        sink += sample_light(field, kSampleVisibleOnly, fx, fy).value_or(0.0f);
      }
      sink += sample_light_cells(field, fx, fy) + sample_light_bilinear(field, fx, fy);
      sink += light_cell_value(field, x, y);
      // Tiles are indexed directly, row by row, so the cells past the edge must be skipped here.
      if (x < map.width && y < map.height) {
        const Tile& tile = map.tiles[x + y * map.width];
        sink += tile_vision_params(0.3f, tile).value_or(VisionObstacle{}).opacity;
      }
      sink += vision_cone_falloff(cone, {fx, fy}, {2.0f, 2.0f}, {1.0f, 0.0f}, 1.0f);
      sink += LightFlicker{FlickerMode::Flicker, 0.2f, 1.0f, 3.0f}.sample(x * 7 + y, fx);
      splat_radial(grid, kSplatRadialMode, fx, fy, 2.0f, 0.5f);
    }
  }
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_TRUE(std::isfinite(sink));
}

// Guards the test above against passing with a counter that sees nothing: make_unique and the
// vector's buffer make one allocation each, 2 in all. Both objects are read at the end so that
// they stay in use.
TEST(MapQueriesAllocationTest, TheCounterSeesAllocations) {
  test::AllocationCounter counter;
  auto p = std::make_unique<int>(3);
  std::vector<float> v(100);
  EXPECT_EQ(counter.count(), 2u);
  EXPECT_EQ(*p + static_cast<int>(v.size()), 103);
}

}  // namespace
}  // namespace ferrow
