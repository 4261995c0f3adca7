// The sign-in screen drawn by the real GL canvas at 1280 x 720: the two
// columns, the guest and Discord buttons by state and the red failure line.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ferrow/screens/login_screen.hpp"
#include "ferrow/test_support/drawing_test.hpp"
#include "ferrow/test_support/screen_harness.hpp"
#include "ferrow/test_support/test_platform.hpp"

namespace ferrow::test {
namespace {

namespace scr = screens;
using gfx::testing::rgb_near;

// Renders the sign-in screen through the drawing test's canvas and compares single pixels with
// expected colours. SetUp attaches the platform, puts the screen on the stack and runs one frame;
// tests then click rectangles taken from login_layout, let a frame update the state and read a
// picture.
class LoginScreenPixels : public gfx::testing::SizedDrawingTest<1280, 720> {
 protected:
  void SetUp() override {
    SizedDrawingTest::SetUp();
    harness_.platform = &platform_;
    auto screen = std::make_unique<scr::LoginScreen>("https://auth.test", "https://router.test");
    screen_ = screen.get();
    harness_.stack().enter_root(std::move(screen));
    harness_.frame({});
  }

  void click(const gfx::Rect& rect) { harness_.frame(FrameInput::click({rect.x + 2.0f, rect.y + 2.0f})); }

  gfx::Image picture() {
    harness_.draw(canvas());
    return snapshot();
  }

  ScreenHarness harness_;
  TestPlatform platform_;
  scr::LoginScreen* screen_ = nullptr;
};

TEST_F(LoginScreenPixels, IdleColumnsAndButtons) {
  const gfx::Image image = picture();
  EXPECT_TRUE(rgb_near(image, 300, 500, 15, 15, 25));
  EXPECT_TRUE(rgb_near(image, 985, 200, 26, 26, 46));
  EXPECT_TRUE(rgb_near(image, 633, 237, 55, 50, 20));
  EXPECT_TRUE(rgb_near(image, 633, 297, 20, 40, 55));
}

TEST_F(LoginScreenPixels, DiscordStartingDimsTheGuestButton) {
  // Nothing answers the authorize request, so the screen stays in this state while it is drawn.
  click(scr::login_layout(harness_.size()).discord);
  ASSERT_TRUE(std::holds_alternative<scr::auth_state::DiscordStarting>(screen_->state()));
  const gfx::Image image = picture();
  // Both points now read 15, 15, 25, the colour the idle picture has at 300, 500: neither button
  // shows its idle fill.
  EXPECT_TRUE(rgb_near(image, 633, 237, 15, 15, 25));
  EXPECT_TRUE(rgb_near(image, 633, 297, 15, 15, 25));
}

TEST_F(LoginScreenPixels, FailureLineIsRedInsideThePanel) {
  click(scr::login_layout(harness_.size()).guest);
  // The guest click sent request 0; the frame after this takes the failure.
  platform_.fail(0, "x");
  harness_.frame({});
  const gfx::Image image = picture();
  const gfx::Rect box = scr::login_layout(harness_.size()).failure;
  // Looks for one reddish pixel in a strip of the failure box. Letter edges blend with the
  // background, hence the wide tolerance of 25 and no fixed spot.
  bool red = false;
  for (auto y = static_cast<std::uint32_t>(box.y); y <= static_cast<std::uint32_t>(box.y + 14.0f) && !red; ++y) {
    for (auto x = static_cast<std::uint32_t>(box.x); x <= static_cast<std::uint32_t>(box.x + 270.0f) && !red; ++x)
      red = rgb_near(image, x, y, 200, 80, 80, 25);
  }
  EXPECT_TRUE(red);
}

}  // namespace
}  // namespace ferrow::test
