#include <memory>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/window.hpp"
#include "ferrow/ui/chat_display.hpp"

#include "../gfx/drawing_fixture.hpp"

namespace ferrow::ui {
namespace {

// The open chat drawn into a real 1280 x 720 GL window (runs under xvfb-run with
// Mesa's software GL).
TEST(ChatDisplayPixels, OpenEmptyChatInputBoxFill) {
  gfx::testing::use_one_raster_thread();
  gfx::WindowConfig config;
  config.title = "ferrow chat test";
  config.resizable = false;
  config.swap_interval = 0;
  auto opened = gfx::Window::open(config);
  ASSERT_TRUE(opened.ok()) << opened.error().message() << " (run under xvfb-run)";
  std::unique_ptr<gfx::Window> window = std::move(opened).value();
  window->begin_frame();
  window->canvas().clear(gfx::kBlack);

  ChatDisplay chat;
  chat.open = true;
  chat.draw(window->canvas(), gfx::Font::ui(), 1280, 720);
  auto image = window->read_pixels();
  ASSERT_TRUE(image.ok());
  EXPECT_TRUE(gfx::testing::rgb_near(image.value(), 640, 700, 13, 13, 22));
}

}  // namespace
}  // namespace ferrow::ui
