#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/gfx/font.hpp"

#include "ferrow/test_support/drawing_test.hpp"

namespace ferrow::gfx::testing {
namespace {

struct TextCase {
  std::string name;
  Font font;
  std::string text;
  std::uint16_t size;
};

using TextDrawTest = DrawingTest;

TEST_F(TextDrawTest, InkStaysInsideTheMeasuredBox) {
  const std::vector<TextCase> cases = {
      {"ui font", Font::ui(), "Hag|jy", 32},
      {"ui font small", Font::ui(), "Ready 42%", 16},
      {"ui font symbols", Font::ui(), "\xE2\x96\xA0\xE2\x96\xA1<>", 24},  // ■□<>
      {"builtin font", Font::builtin(), "Quit? gj", 30},
  };
  const Point baseline{20.5f, 120.25f};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas().clear(kBlack);
    canvas().draw_text(c.text, baseline, c.font, c.size, kWhite);
    const TextMetrics m = canvas().measure_text(c.text, c.font, c.size);
    EXPECT_EQ(m, measure_text(c.text, c.font, c.size));
    ASSERT_GT(m.width, 0.0f);
    ASSERT_GT(m.height, 0.0f);
    const Image image = snapshot();
    // Glyphs snap to whole pixels: allow one pixel around the box.
    const float left = baseline.x - 1.0f;
    const float right = baseline.x + m.width + 1.0f;
    const float top = baseline.y - m.offset_y - 1.0f;
    const float bottom = baseline.y - m.offset_y + m.height + 1.0f;
    int lit = 0;
    float ink_top = 1e9f;
    float ink_bottom = -1e9f;
    for (std::uint32_t y = 0; y < image.height; ++y) {
      for (std::uint32_t x = 0; x < image.width; ++x) {
        const Rgba p = at(image, x, y);
        if (p.r + p.g + p.b == 0) continue;
        ++lit;
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        ink_top = std::min(ink_top, fy);
        ink_bottom = std::max(ink_bottom, fy + 1.0f);
        EXPECT_TRUE(fx >= left && fx + 1.0f <= right && fy >= top && fy + 1.0f <= bottom)
            << "ink at (" << x << ", " << y << ") outside the measured box";
      }
    }
    EXPECT_GT(lit, 20);
    // The ink fills the measured height.
    EXPECT_NEAR(ink_bottom - ink_top, m.height, 2.0f);
  }
}

TEST_F(TextDrawTest, TextTakesTheColourAndSizeAsked) {
  canvas().clear(kBlack);
  canvas().draw_text("M", {10, 50}, Font::ui(), 40, {1, 0, 0, 1});
  canvas().draw_text("M", {100, 50}, Font::ui(), 20, {0, 1, 0, 1});
  const Image image = snapshot();
  // Rows holding red ink and rows holding green ink.
  int red_rows = 0;
  int green_rows = 0;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    bool red = false;
    bool green = false;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const Rgba p = at(image, x, y);
      red = red || (p.r > 100 && p.g == 0 && p.b == 0);
      green = green || (p.g > 100 && p.r == 0 && p.b == 0);
    }
    red_rows += red ? 1 : 0;
    green_rows += green ? 1 : 0;
  }
  EXPECT_GT(green_rows, 8);
  EXPECT_NEAR(red_rows, 2 * green_rows, 2);  // twice the size, twice as tall
  EXPECT_NEAR(static_cast<float>(red_rows), canvas().measure_text("M", Font::ui(), 40).height, 1.0f);
}

}  // namespace
}  // namespace ferrow::gfx::testing

namespace ferrow::gfx::testing {
namespace {

TEST_F(TextDrawTest, TextStaysRightWhenTheGlyphAtlasStartsOver) {
  // Large glyphs at many sizes fill every atlas page; the atlas then starts over in
  // the middle of the frame, and what was drawn before and after must still be right.
  canvas().clear(kBlack);
  canvas().draw_text("A", {10, 60}, Font::ui(), 48, {1, 0, 0, 1});
  for (std::uint16_t size = 150; size < 400; size += 2) {
    (void)canvas().measure_text("W@", Font::ui(), size);
  }
  canvas().draw_text("A", {100, 60}, Font::ui(), 48, {0, 1, 0, 1});
  const Image image = snapshot();
  int red = 0;
  int green = 0;
  for (std::uint32_t y = 0; y < 80; ++y) {
    for (std::uint32_t x = 0; x < 200; ++x) {
      const Rgba p = at(image, x, y);
      if (p.r > 200 && p.g == 0) red += x < 90 ? 1 : 1000;
      if (p.g > 200 && p.r == 0) green += x >= 90 ? 1 : 1000;
    }
  }
  EXPECT_GT(red, 50);
  EXPECT_LT(red, 1000);  // no red outside the first glyph's place
  EXPECT_NEAR(green, red, red / 10);
}

}  // namespace
}  // namespace ferrow::gfx::testing
