// The pause menu and the controls help drawn by the real GL canvas at
// 1280 x 720: the panel and its four buttons, and the help's Close button.
#include <memory>

#include <gtest/gtest.h>

#include "ferrow/screens/controls_help_screen.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/overlay_menu_fixtures.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"

namespace ferrow::test {
namespace {

using gfx::testing::rgb_near;

class OverlayMenuPixels : public gfx::testing::SizedDrawingTest<1280, 720> {
 protected:
  gfx::Image picture(std::unique_ptr<ui::Screen> screen) {
    ProbeOptions nothing_drawn;
    nothing_drawn.panel = {};
    harness_.stack().enter_root(probe_root(nothing_drawn));
    EXPECT_TRUE(harness_.stack().push_overlay(std::move(screen)));
    harness_.frame({});
    harness_.draw(canvas());
    return snapshot();
  }

  ScreenHarness harness_;
};

TEST_F(OverlayMenuPixels, PauseMenuPanelAndButtons) {
  const gfx::Image image = picture(pause_menu_fixture("standard"));
  // The panel's border (style 0) from x = 490; nothing drawn left of it.
  EXPECT_TRUE(rgb_near(image, 490, 300, 60, 90, 160));
  EXPECT_TRUE(rgb_near(image, 488, 300, 0, 0, 0));
  // Each button's left edge at x = 540 in its style's ink, the panel body
  // just left of it: Resume (green, in its hovered ink: the keys' highlight
  // starts there), Settings (grey), Log Out (orange), Exit Game (red).
  struct Button {
    std::uint32_t y;
    int r, g, b;
  };
  for (const Button& button : {Button{260, 130, 255, 130}, Button{315, 180, 180, 180}, Button{370, 255, 165, 0},
                               Button{425, 200, 80, 80}}) {
    SCOPED_TRACE(button.y);
    EXPECT_TRUE(rgb_near(image, 540, button.y + 20, button.r, button.g, button.b));
    EXPECT_TRUE(rgb_near(image, 539, button.y + 20, 15, 15, 25));
    // The button starts at its y; above Resume, the keys' highlight, lies
    // the mark that frames it 3 px out.
    if (button.y == 260) {
      EXPECT_TRUE(rgb_near(image, 545, button.y - 2, 220, 220, 230)) << "the highlight's mark";
      EXPECT_TRUE(rgb_near(image, 545, button.y - 6, 15, 15, 25));
    } else {
      EXPECT_TRUE(rgb_near(image, 545, button.y - 2, 15, 15, 25)) << "the button starts at its y";
    }
  }
  // Resume's resting fill, style 0.
  EXPECT_TRUE(rgb_near(image, 545, 265, 20, 55, 25));
}

TEST_F(OverlayMenuPixels, HelpCloseButtonInsideThePanel) {
  const gfx::Image image = picture(controls_help_fixture("standard"));
  // The Close button under the lines, centred: its style-3 fill 5 px inside
  // its top-left corner.
  const gfx::Rect close = screens::help_layout({1280.0f, 720.0f}).close;
  EXPECT_TRUE(rgb_near(image, static_cast<int>(close.x) + 5, static_cast<int>(close.y) + 11, 40, 40, 50));
}

}  // namespace
}  // namespace ferrow::test
