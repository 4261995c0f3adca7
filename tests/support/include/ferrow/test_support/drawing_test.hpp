#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ferrow/gfx/image.hpp"
#include "ferrow/gfx/window.hpp"

namespace ferrow::gfx::testing {

// An RGBA8 pixel read back from the GPU.
struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

inline Rgba at(const Image& image, std::uint32_t x, std::uint32_t y) {
  const std::uint32_t p = image.pixel(x, y);
  return {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF),
          static_cast<int>(p >> 24)};
}

// True when r, g, b are each within `tolerance` of the expected 8-bit values.
inline ::testing::AssertionResult rgb_near(const Image& image, std::uint32_t x, std::uint32_t y, int r, int g,
                                           int b, int tolerance = 2) {
  const Rgba p = at(image, x, y);
  if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "pixel (" << x << ", " << y << ") is (" << p.r << ", " << p.g << ", " << p.b << "), expected ("
         << r << ", " << g << ", " << b << ")";
}

// Mesa's software rasteriser starts a thread per core in every test process; tests run
// many processes at once, so each rasterises on its own thread instead (unless the
// environment says otherwise).
inline void use_one_raster_thread() { setenv("LP_NUM_THREADS", "0", 0); }

// A fresh window of Width x Height logical pixels per test, drawn with the real GL
// canvas. Needs an X display (the test scripts run under xvfb-run with Mesa's software GL).
template <std::uint32_t Width, std::uint32_t Height>
class SizedDrawingTest : public ::testing::Test {
 protected:
  static constexpr std::uint32_t kWidth = Width;
  static constexpr std::uint32_t kHeight = Height;

  void SetUp() override {
    use_one_raster_thread();
    WindowConfig config;
    config.title = "ferrow drawing test";
    config.width = kWidth;
    config.height = kHeight;
    config.resizable = false;
    config.swap_interval = 0;
    auto opened = Window::open(config);
    ASSERT_TRUE(opened.ok()) << opened.error().message()
                             << " (drawing tests need an X display: run under xvfb-run)";
    window_ = std::move(opened).value();
    window_->begin_frame();
  }

  Canvas& canvas() { return window_->canvas(); }

  // The picture drawn so far in this frame.
  Image snapshot() {
    auto image = window_->read_pixels();
    EXPECT_TRUE(image.ok()) << (image.ok() ? "" : image.error().message());
    return image.ok() ? std::move(image).value() : Image{};
  }

  std::unique_ptr<Window> window_;
};

// The usual 320 x 240 window.
using DrawingTest = SizedDrawingTest<320, 240>;

}  // namespace ferrow::gfx::testing
