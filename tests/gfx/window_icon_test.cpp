#include "ferrow/gfx/window_icon.hpp"

#include <cstdint>

#include <gtest/gtest.h>

namespace ferrow::gfx {
namespace {

TEST(WindowIconTest, ThreeOpaqueSquaresOfTheRequiredSizes) {
  const auto icons = window_icons();
  ASSERT_EQ(icons.size(), 3U);
  const std::uint32_t sizes[] = {16, 32, 64};
  const std::size_t bytes[] = {1024, 4096, 16384};
  for (std::size_t i = 0; i < icons.size(); ++i) {
    SCOPED_TRACE(sizes[i]);
    const Image& icon = icons[i];
    EXPECT_EQ(icon.width, sizes[i]);
    EXPECT_EQ(icon.height, sizes[i]);
    ASSERT_EQ(icon.rgba.size(), bytes[i]);
    for (std::size_t a = 3; a < icon.rgba.size(); a += 4) ASSERT_EQ(icon.rgba[a], 255) << "pixel " << a / 4;
  }
}

TEST(WindowIconTest, RedFieldDarkCentreSquareAndDarkSpikesAtTheBottom) {
  const Image icon = paint_window_icon(64);
  const auto red = [](std::uint32_t p) { return static_cast<int>(p & 0xFF); };
  const auto green = [](std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); };
  // Corner: the red field.
  EXPECT_GT(red(icon.pixel(1, 1)), 150);
  EXPECT_LT(green(icon.pixel(1, 1)), 80);
  // Centre: the black square.
  EXPECT_LT(red(icon.pixel(32, 29)), 40);
  // Bottom edge below a spike's tip: dark.
  EXPECT_LT(red(icon.pixel(8, 63)), 60);
  // Between square and field: the salmon disc (red with more green than the field).
  EXPECT_GT(green(icon.pixel(32, 9)), 100);
}

}  // namespace
}  // namespace ferrow::gfx
