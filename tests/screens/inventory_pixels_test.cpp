// The inventory overlay drawn by the real GL canvas at 1280 x 720: the panel's
// place, the backpack's first cells on their 42 px pitch.
#include <memory>

#include <gtest/gtest.h>

#include "ferrow/screens/inventory_screen.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"

namespace ferrow::test {
namespace {

using gfx::testing::rgb_near;

class InventoryScreenPixels : public gfx::testing::SizedDrawingTest<1280, 720> {};

TEST_F(InventoryScreenPixels, PanelAndBackpackCells) {
  ScreenHarness harness;
  ProbeOptions nothing_drawn;
  nothing_drawn.panel = {};
  harness.stack().enter_root(probe_root(nothing_drawn));
  ASSERT_TRUE(harness.stack().push_overlay(std::make_unique<screens::InventoryScreen>()));
  // Cells (0, 0) and (1, 0) empty.
  InventoryGrid backpack = fixture_backpack();
  std::erase_if(backpack.items, [](const GridItem& item) { return item.y == 0 && item.x < 2; });
  ASSERT_TRUE(harness.offer(menu_update(inventory_state(backpack))));
  harness.frame({});
  harness.draw(canvas());
  const gfx::Image image = snapshot();
  // The panel's border (style 0) at x = 160 and 1119, nothing left of it.
  EXPECT_TRUE(rgb_near(image, 160, 300, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 1119, 300, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 158, 300, 0, 0, 0));
  // An empty cell's fill inside cell (0, 0), which starts at (180, 105).
  EXPECT_TRUE(rgb_near(image, 181, 106, 15, 15, 25));
  // Cell (1, 0) starts 42 px on: its outline at x = 222 and 261, the panel
  // body in the 2 px gap after it.
  EXPECT_TRUE(rgb_near(image, 222, 120, 42, 42, 58));
  EXPECT_TRUE(rgb_near(image, 261, 120, 42, 42, 58));
  EXPECT_TRUE(rgb_near(image, 262, 120, 15, 15, 25));
}

}  // namespace
}  // namespace ferrow::test
