#include <gtest/gtest.h>

#include "ferrow/renderer/world/minimap.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/shared/explored_cells.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::render {
namespace {

using MinimapPixels = gfx::testing::DrawingTest;

TEST_F(MinimapPixels, ExploredCornerCellShowsItsColourRightWayUpInsideAWhiteBorder) {
  MapData map;
  map.width = 10;
  map.height = 10;
  map.tiles.resize(100);  // surface 0 everywhere
  ExploredCells explored;
  explored.reset(10, 10);
  explored.insert(0, 0);
  MinimapCache cache;
  MinimapInput input;
  input.map = &map;
  input.explored = &explored;
  input.player_position = {-50.0f, -50.0f};  // no player marker over the image
  draw_minimap(canvas(), cache, input);
  const gfx::Image image = snapshot();

  // The panel: side 0.85 × 240 = 204 at (58, 18); one cell is 20.4 px.
  EXPECT_TRUE(gfx::testing::rgb_near(image, 58, 18, 255, 255, 255));   // border
  EXPECT_TRUE(gfx::testing::rgb_near(image, 59, 100, 255, 255, 255));  // border, left side
  EXPECT_TRUE(gfx::testing::rgb_near(image, 60, 20, 80, 90, 55));      // the top-left image pixel
  EXPECT_TRUE(gfx::testing::rgb_near(image, 75, 35, 80, 90, 55));      // still cell (0, 0)
  EXPECT_TRUE(gfx::testing::rgb_near(image, 65, 205, 0, 0, 0));        // cell (0, 9): unexplored
  EXPECT_TRUE(gfx::testing::rgb_near(image, 250, 25, 0, 0, 0));        // cell (9, 0): unexplored
}

}  // namespace
}  // namespace ferrow::render
