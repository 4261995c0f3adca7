/*
 * Draws a panel, a button and a confirm dialog into a real window and reads single pixels back to
 * check where they land and in which colour. The fixture opens the window, begins a frame and
 * clears it to black before the test body runs. A test then draws first and takes its snapshot
 * last, since the pixels are read from that same window.
 */
#include <memory>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/ui/dialogs.hpp"
#include "ferrow/ui/panel.hpp"

#include "../gfx/drawing_fixture.hpp"

namespace ferrow::ui {
namespace {

using gfx::testing::rgb_near;

// A 1280 x 720 window drawn with the real GL canvas (needs an X display: the test
// scripts run under xvfb-run with Mesa's software GL).
class PanelDialogPixels : public ::testing::Test {
 protected:
  static constexpr gfx::Point kScreen{1280, 720};

  void SetUp() override {
    gfx::testing::use_one_raster_thread();
    gfx::WindowConfig config;
    config.title = "ferrow widget test";
    config.resizable = false;
    config.swap_interval = 0;
    auto opened = gfx::Window::open(config);
    // A fatal failure in SetUp makes gtest skip the test body, so a null window_ is not
    // dereferenced there.
    ASSERT_TRUE(opened.ok()) << opened.error().message() << " (run under xvfb-run)";
    window_ = std::move(opened).value();
    window_->begin_frame();
    window_->canvas().clear(gfx::kBlack);
  }

  gfx::Image snapshot() {
    auto image = window_->read_pixels();
    EXPECT_TRUE(image.ok());
    // EXPECT does not end the test, so a failed read yields an empty image instead of reaching
    // value().
    return image.ok() ? std::move(image).value() : gfx::Image{};
  }

  std::unique_ptr<gfx::Window> window_;
};

TEST_F(PanelDialogPixels, PanelBodyAndButtonBorder) {
  gfx::Canvas& canvas = window_->canvas();
  PanelSpec spec;
  spec.design_width = 800;
  spec.design_height = 600;
  spec.title = "STATION";
  const PanelLayout layout = draw_panel(canvas, gfx::Font::ui(), spec, kScreen, {0, 0}, false);
  // Centred on the screen: (1280 - 800) / 2 = 240 and (720 - 600) / 2 = 60.
  ASSERT_EQ(layout.rect, (gfx::Rect{240, 60, 800, 600}));
  Button button;
  button.label = "CRAFT";
  button.rect = {500, 500, 160, 40};
  draw_button(canvas, gfx::Font::ui(), button);
  const gfx::Image image = snapshot();
  EXPECT_TRUE(rgb_near(image, 420, 170, 15, 15, 25));
  // y = 520 is halfway down the button's 500 to 540 span, clear of its corners.
  EXPECT_TRUE(rgb_near(image, 500, 520, 100, 255, 100));  // the style-0 border on the left edge
}

TEST_F(PanelDialogPixels, ConfirmBoxOutline) {
  ConfirmDialog dialog("LEAVE PARTY", "Leave the party?", "LEAVE", ButtonStyle::Red);
  dialog.update(false, {}, {0, 0}, kScreen);
  dialog.draw(window_->canvas(), gfx::Font::ui(), kScreen);
  const gfx::Image image = snapshot();
  EXPECT_TRUE(rgb_near(image, 415, 250, 60, 90, 160));
}

}  // namespace
}  // namespace ferrow::ui
