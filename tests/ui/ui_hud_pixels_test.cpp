#include <memory>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/toast_cards.hpp"

#include "../gfx/drawing_fixture.hpp"
#include "ferrow/shared/proto/server_records.hpp"

namespace ferrow::ui {
namespace {

using gfx::testing::rgb_near;

// HUD widgets drawn into a real 1280 x 720 GL window (runs under xvfb-run with
// Mesa's software GL).
class HudPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::testing::use_one_raster_thread();
    gfx::WindowConfig config;
    config.title = "ferrow hud test";
    config.resizable = false;
    config.swap_interval = 0;
    auto opened = gfx::Window::open(config);
    ASSERT_TRUE(opened.ok()) << opened.error().message() << " (run under xvfb-run)";
    window_ = std::move(opened).value();
    window_->begin_frame();
    window_->canvas().clear(gfx::kBlack);
  }

  gfx::Image snapshot() {
    auto image = window_->read_pixels();
    EXPECT_TRUE(image.ok());
    return image.ok() ? std::move(image).value() : gfx::Image{};
  }

  std::unique_ptr<gfx::Window> window_;
};

TEST_F(HudPixels, ToastCardsBorderOfAKind32Card) {
  ToastCards cards;
  cards.push(32, "Expedition ready");
  for (int i = 0; i < 60; ++i) cards.update(1.0f / 60.0f);
  cards.draw(window_->canvas(), gfx::Font::ui(), 1280);
  EXPECT_TRUE(rgb_near(snapshot(), 951, 60, 230, 200, 50));
}

TEST_F(HudPixels, PlayersPanelSelectedRowHighlight) {
  const std::vector<InstancePlayer> players = {{"Ann", 1, true}, {"Bo", 2, true}, {"Cy", 3, true}};
  PlayersPanel panel;
  panel.open = true;
  panel.draw(window_->canvas(), gfx::Font::ui(), 100, {players, nullptr, {}, 99, nullptr});
  EXPECT_TRUE(rgb_near(snapshot(), 250, 160, 28, 40, 79));
}

}  // namespace
}  // namespace ferrow::ui
