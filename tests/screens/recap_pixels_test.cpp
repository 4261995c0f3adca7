// The recap buttons drawn by the real GL canvas at 1280 x 720.
#include <memory>

#include <gtest/gtest.h>

#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/screen_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/ui/placeholder_screen.hpp"

namespace ferrow::test {
namespace {

using gfx::testing::rgb_near;

class DeathScreenAndExtractionSuccessPixels : public gfx::testing::SizedDrawingTest<1280, 720> {
 protected:
  // Puts the recap on a placeholder game root and runs one frame with the pointer before drawing,
  // so the buttons have seen where the pointer is by the time the snapshot is taken. The root has
  // to be entered before the overlay is pushed onto it.
  gfx::Image picture(std::unique_ptr<ui::Screen> recap, gfx::Point pointer) {
    harness_.stack().enter_root(ui::make_placeholder_screen(ui::ScreenKind::Game, "game"));
    harness_.stack().push_overlay(std::move(recap));
    FrameInput input;
    input.pointer = pointer;
    harness_.frame(input);
    harness_.draw(canvas());
    return snapshot();
  }

  // GoogleTest builds a new fixture for each test, so the screens one test stacks here never reach
  // the next.
  ScreenHarness harness_;
};

TEST_F(DeathScreenAndExtractionSuccessPixels, DeathButton) {
  const gfx::Image image = picture(death_fixture("3"), {10.0f, 10.0f});
  EXPECT_TRUE(rgb_near(image, 495, 575, 20, 40, 55));
}

// Same recap and same sampled pixel as DeathButton; only the pointer moves, from the corner at
// (10, 10) to (500, 560), so the different expected colour comes from hovering alone.
TEST_F(DeathScreenAndExtractionSuccessPixels, DeathButtonHovered) {
  const gfx::Image image = picture(death_fixture("3"), {500.0f, 560.0f});
  EXPECT_TRUE(rgb_near(image, 495, 575, 40, 40, 64));
}

TEST_F(DeathScreenAndExtractionSuccessPixels, GuestSaveProgressButton) {
  const gfx::Image image = picture(extraction_fixture("guest"), {10.0f, 10.0f});
  EXPECT_TRUE(rgb_near(image, 655, 575, 55, 50, 20));
}

}  // namespace
}  // namespace ferrow::test
