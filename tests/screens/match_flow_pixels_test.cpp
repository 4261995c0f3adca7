// The loading gate and the tutorial choice drawn by the real GL canvas at
// 1280 x 720: the gate's background and progress bar, the failed panel, and
// the cards' accent bars.
#include <utility>

#include <memory>

#include <gtest/gtest.h>

#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/match_flow_fixtures.hpp"
#include "ferrow/test_support/screen_harness.hpp"

namespace ferrow::test {
namespace {

using gfx::testing::rgb_near;

class MatchFlowPixels : public gfx::testing::SizedDrawingTest<1280, 720> {
 protected:
  gfx::Image picture(std::unique_ptr<ui::Screen> screen) {
    harness_.stack().enter_root(std::move(screen));
    harness_.draw(canvas());
    return snapshot();
  }

  ScreenHarness harness_;
};

TEST_F(MatchFlowPixels, LoadingGateBackgroundAndBarAtTenSeconds) {
  const gfx::Image image = picture(loading_gate_fixture("loading-world"));
  EXPECT_TRUE(rgb_near(image, 20, 20, 10, 10, 15));
  EXPECT_TRUE(rgb_near(image, 600, 394, 80, 220, 100));  // filled to 63.2 %
  EXPECT_TRUE(rgb_near(image, 800, 394, 26, 26, 46));    // the track beyond
}

TEST_F(MatchFlowPixels, FailedGateDrawsNoBar) {
  const gfx::Image image = picture(loading_gate_fixture("failed"));
  EXPECT_TRUE(rgb_near(image, 640, 394, 10, 10, 15));
}

TEST_F(MatchFlowPixels, TutorialCardsShowTheSelectedAccentBar) {
  const gfx::Image standard = picture(tutorial_choice_fixture("standard"));
  EXPECT_TRUE(rgb_near(standard, 311, 400, 80, 220, 100));
  const gfx::Image accelerated = picture(tutorial_choice_fixture("accelerated"));
  EXPECT_TRUE(rgb_near(accelerated, 651, 400, 230, 200, 50));
  EXPECT_TRUE(rgb_near(accelerated, 311, 400, 42, 42, 58));
}

}  // namespace
}  // namespace ferrow::test
