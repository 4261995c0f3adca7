#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "world_sheet_test_support.hpp"

namespace ferrow::render::world_sheet::world_sheet_strips_test {
namespace {

using test::count_differences;
using test::painted_sheet;
using test::pixel;

// One probe: pixel (x, y) of frame `frame` of a strip, relative to the frame.
struct Probe {
  AnimatedSpriteId sprite;
  std::uint32_t frame;
  std::uint32_t x, y;
  Colour expected;
};

void expect_probes(std::span<const Probe> probes) {
  const auto& pixels = painted_sheet().pixels;
  for (const Probe& p : probes) {
    const SheetCell cell = find_animated_strip(p.sprite)->frame(p.frame);
    EXPECT_EQ(pixel(pixels, cell.x + p.x, cell.y + p.y), p.expected)
        << "sprite " << p.sprite << " frame " << p.frame << " (" << p.x << ", " << p.y << ")";
  }
}

constexpr Colour kClear = 0;

TEST(AnimationStripsTest, IndicatorLightRadarDishAndDataTerminalPixels) {
  const Probe probes[] = {
      // Indicator light: rim at s = 400 and s = 324, the pulsing zones, the foot.
      {512, 0, 31, 6, grey(70)},
      {512, 1, 31, 6, grey(70)},
      {512, 2, 31, 6, grey(70)},
      {512, 3, 31, 6, grey(70)},
      {512, 0, 31, 5, kClear},
      {512, 0, 31, 26, grey(250)},
      {512, 1, 31, 26, grey(200)},
      {512, 2, 31, 26, grey(120)},
      {512, 3, 31, 26, grey(180)},
      {512, 0, 31, 8, grey(70)},
      {512, 0, 31, 10, grey(210)},
      {512, 3, 31, 10, grey(140)},
      {512, 0, 9, 59, 0xff3c3c3c},
      {512, 0, 53, 63, 0xff3c3c3c},
      {512, 0, 8, 59, kClear},
      // Radar dish: head, post and base in frames 0 and 1.
      {513, 0, 39, 30, grey(250)},
      {513, 0, 53, 30, grey(80)},
      {513, 0, 54, 30, kClear},
      {513, 0, 23, 45, grey(80)},
      {513, 0, 26, 45, grey(170)},
      {513, 0, 18, 58, grey(80)},
      {513, 0, 18, 59, 0xff373737},
      {513, 1, 31, 48, grey(200)},
      {513, 1, 31, 52, grey(80)},
      {513, 1, 31, 53, grey(170)},
      // Data terminal: the band in frames 0 and 1, bezel, neck and base.
      {514, 0, 10, 12, grey(230)},
      {514, 1, 10, 12, grey(40)},
      {514, 1, 10, 20, grey(230)},
      {514, 0, 9, 7, grey(130)},
      {514, 0, 7, 5, grey(70)},
      {514, 0, 29, 50, grey(160)},
      {514, 0, 26, 47, grey(70)},
      {514, 0, 22, 59, 0xff323232},
      {514, 0, 30, 45, kClear},
      {514, 0, 30, 58, kClear},
  };
  expect_probes(probes);
}

TEST(AnimationStripsTest, OperationsTerminalDropPodTerminalAndCloneBayPixels) {
  Probe probes[] = {
      // Operations terminal.
      {515, 0, 12, 7, grey(120)},
      {515, 0, 12, 8, grey(30)},
      {515, 0, 56, 18, grey(200)},
      {515, 2, 56, 18, grey(200)},
      {515, 1, 56, 18, grey(160)},
      {515, 3, 56, 18, grey(160)},
      {515, 0, 24, 116, grey(65)},
      {515, 0, 17, 116, grey(65)},
      {515, 0, 27, 121, grey(150)},
      {515, 0, 30, 82, kClear},
      // Drop pod terminal.
      {516, 0, 24, 10, grey(240)},
      {516, 2, 24, 10, grey(180)},
      {516, 0, 16, 6, grey(200)},
      {516, 3, 16, 6, grey(160)},
      {516, 1, 44, 38, grey(230)},
      {516, 2, 44, 38, grey(80)},
      {516, 0, 10, 30, grey(65)},
      {516, 0, 13, 33, grey(140)},
      {516, 0, 30, 28, kClear},
      // Clone bay.
      {517, 0, 15, 9, grey(80)},
      {517, 5, 15, 9, grey(80)},
      {517, 2, 15, 9, grey(110)},
      {517, 3, 15, 9, grey(110)},
      {517, 0, 11, 62, grey(130)},
      {517, 0, 15, 62, grey(130)},
      {517, 0, 11, 63, grey(60)},
      {517, 0, 13, 100, grey(170)},
      {517, 0, 6, 122, 0xff2d2d2d},
  };
  expect_probes(probes);

  // The band and its line: rows 14-16 and 22-23 in frame 0, 66-68 and 74-75 in frame 3.
  const auto& pixels = painted_sheet().pixels;
  struct Band {
    std::uint32_t frame, band_row;
  };
  for (const Band b : {Band{0, 14}, Band{1, 30}, Band{2, 48}, Band{3, 66}}) {
    const SheetCell f = find_animated_strip(515)->frame(b.frame);
    for (std::uint32_t r = b.band_row; r < b.band_row + 3; ++r) {
      EXPECT_EQ(pixel(pixels, f.x + 12, f.y + r), grey(220)) << b.frame << " row " << r;
      EXPECT_EQ(pixel(pixels, f.x + 51, f.y + r), grey(220)) << b.frame << " row " << r;
    }
    for (std::uint32_t r = b.band_row + 8; r < b.band_row + 10; ++r) {
      EXPECT_EQ(pixel(pixels, f.x + 16, f.y + r), grey(140)) << b.frame << " row " << r;
      EXPECT_EQ(pixel(pixels, f.x + 43, f.y + r), grey(140)) << b.frame << " row " << r;
      EXPECT_EQ(pixel(pixels, f.x + 15, f.y + r), grey(30)) << b.frame << " row " << r;
      EXPECT_EQ(pixel(pixels, f.x + 44, f.y + r), grey(30)) << b.frame << " row " << r;
    }
  }

  // One raised bar steps from left to right: (18, 77) only in frame 0,
  // (43, 77) only in frame 5, (43, 81) in frames 0-4.
  for (std::uint32_t k = 0; k < 6; ++k) {
    const SheetCell f = find_animated_strip(517)->frame(k);
    EXPECT_EQ(pixel(pixels, f.x + 18, f.y + 77) == grey(220), k == 0) << k;
    EXPECT_EQ(pixel(pixels, f.x + 43, f.y + 77) == grey(220), k == 5) << k;
    EXPECT_EQ(pixel(pixels, f.x + 43, f.y + 81) == grey(220), k != 5) << k;
  }
}

TEST(AnimationStripsTest, FramesDifferOnlyWhereTheirTablesDo) {
  struct Case {
    AnimatedSpriteId sprite;
    std::uint32_t a, b;
    int differences;
  };
  const Case cases[] = {
      // Globe: 412 inner + 197 core + 188 middle pixels, every level differs between any two frames.
      {512, 0, 1, 797},
      {512, 0, 2, 797},
      {512, 1, 3, 797},
      // Monitor: the band leaves 3 rows and covers 3 others, 44 columns.
      {514, 0, 1, 264},
      {514, 0, 3, 264},
      // Operations terminal: band 40x3 and line 28x2 move (176 x 2); lamps 3 x 4x2 change on odd steps.
      {515, 0, 2, 352},
      {515, 0, 1, 376},
      {515, 1, 3, 352},
      // Drop pod terminal: lamp centre 16x12 and surround 32x20 - 192; indicator 4x4.
      {516, 0, 1, 640},
      {516, 1, 2, 656},
      {516, 2, 3, 640},
      {516, 0, 3, 656},
      // Clone bay: glass 98x53 = 5194 pixels; two bars of 5x3 swap rows.
      {517, 0, 5, 60},
      {517, 2, 3, 60},
      {517, 1, 4, 60},
      {517, 0, 1, 5254},
      // Launch pad: lamps of 11x11.
      {518, 0, 2, 726},
      {518, 1, 3, 726},
      {518, 0, 1, 484},
      {518, 2, 3, 484},
  };
  const auto& pixels = painted_sheet().pixels;
  for (const Case& c : cases) {
    const AnimatedStrip& s = *find_animated_strip(c.sprite);
    EXPECT_EQ(count_differences(pixels, s.frame(c.a), s.frame(c.b)), c.differences)
        << "sprite " << c.sprite << " frames " << c.a << " and " << c.b;
  }
}

TEST(AnimationStripsTest, RadarDishFramesDifferOnlyUnderTheTwoHeads) {
  struct Centre {
    int x, y;
  };
  const Centre heads[] = {{39, 30}, {31, 38}, {23, 30}, {31, 22}};
  const auto& pixels = painted_sheet().pixels;
  const AnimatedStrip& s = *find_animated_strip(kRadarDishStrip);
  for (std::uint32_t a = 0; a < 4; ++a) {
    for (std::uint32_t b = a + 1; b < 4; ++b) {
      int differences = 0;
      for (int j = 0; j < 64; ++j) {
        for (int i = 0; i < 64; ++i) {
          const auto fa = s.frame(a);
          const auto fb = s.frame(b);
          if (pixel(pixels, fa.x + i, fa.y + j) == pixel(pixels, fb.x + i, fb.y + j)) continue;
          ++differences;
          const auto under = [&](Centre h) { return (i - h.x) * (i - h.x) + (j - h.y) * (j - h.y) <= 196; };
          EXPECT_TRUE(under(heads[a]) || under(heads[b]))
              << a << "/" << b << " at (" << i << ", " << j << ")";
        }
      }
      EXPECT_GT(differences, 0) << a << "/" << b;
    }
  }
}

TEST(LaunchPadTest, PixelsOfTheRules) {
  constexpr Colour kLampLit = 0xff3264c8;
  constexpr Colour kLampDark = 0xff1e3250;
  constexpr Colour kGreen = 0xff32c832;
  constexpr Colour kRim = 0xff3c3c3c;
  constexpr Colour kFloor = 0xff5a5555;
  constexpr Colour kAmber = 0xff32b4c8;
  constexpr Colour kStripeGrey = 0xff464646;
  constexpr Colour kChevron = 0xff96918c;
  constexpr Colour kPanel = 0xff878282;
  constexpr Colour kBorder = 0xff696464;
  const Probe probes[] = {
      {518, 0, 4, 160, kClear},
      {518, 0, 5, 160, kRim},
      {518, 0, 8, 160, kLampDark},
      {518, 1, 8, 160, kLampLit},
      {518, 0, 8, 8, kGreen},
      {518, 0, 18, 18, kGreen},
      {518, 3, 18, 18, kGreen},
      {518, 0, 19, 19, kStripeGrey},
      {518, 0, 20, 20, kAmber},
      {518, 0, 11, 100, kAmber},
      {518, 0, 15, 100, kStripeGrey},
      {518, 0, 10, 100, kFloor},
      {518, 0, 160, 89, kChevron},
      {518, 0, 158, 89, kChevron},
      {518, 0, 160, 90, kPanel},
      {518, 0, 120, 51, kChevron},
      {518, 0, 120, 50, kFloor},
      {518, 0, 134, 63, kChevron},
      {518, 0, 134, 65, kBorder},
      {518, 0, 129, 69, 0xff736e6e},
      {518, 0, 130, 95, 0xff736e6e},
      {518, 0, 129, 96, 0xff464141},
      {518, 0, 157, 96, kBorder},
      {518, 0, 163, 115, kBorder},
      {518, 0, 156, 96, 0xff464141},
      {518, 0, 157, 116, 0xff3c3737},
      {518, 0, 160, 155, 0xffc8c8c8},
      {518, 0, 160, 154, 0xffa0a0a0},
      {518, 0, 160, 129, 0xff3c3737},
      {518, 0, 316, 160, kClear},
      {518, 0, 160, 316, kClear},
      {518, 0, 315, 160, kRim},
      {518, 0, 0, 0, kClear},
      {518, 0, 319, 319, kClear},
      // The lit edge lamps of each frame, at their centres.
      {518, 0, 160, 13, kLampLit},
      {518, 0, 307, 160, kLampLit},
      {518, 0, 63, 13, kLampDark},
      {518, 1, 63, 13, kLampLit},
      {518, 1, 13, 160, kLampLit},
      {518, 1, 307, 160, kLampDark},
      {518, 2, 307, 63, kLampLit},
      {518, 2, 257, 307, kLampLit},
      {518, 2, 160, 307, kLampDark},
      {518, 3, 160, 13, kLampLit},
      {518, 3, 13, 257, kLampLit},
      {518, 3, 13, 160, kLampDark},
      // No lamp where the quarter-turn set has none.
      {518, 0, 257, 13, kAmber},
      {518, 0, 13, 63, kStripeGrey},
  };
  expect_probes(probes);
}

// Inside the stripe band the pad looks the same mirrored about column 160 or
// row 160 and turned a quarter turn about (160, 160).
TEST(LaunchPadTest, InnerPadIsSymmetric) {
  const auto& pixels = painted_sheet().pixels;
  const SheetCell f = find_animated_strip(kLaunchPadStrip)->frame(2);
  const auto at = [&](int x, int y) { return pixel(pixels, f.x + x, f.y + y); };
  int checked = 0;
  for (int y = 160 - 137; y <= 160 + 137; ++y) {
    for (int x = 160 - 137; x <= 160 + 137; ++x) {
      const int u = x - 160;
      const int v = y - 160;
      const Colour c = at(x, y);
      ASSERT_EQ(c, at(160 - u, y)) << x << "," << y;
      ASSERT_EQ(c, at(x, 160 - v)) << x << "," << y;
      ASSERT_EQ(c, at(160 - v, 160 + u)) << x << "," << y;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 275 * 275);
}

// FNV-1a over the rows of a cell of a whole-sheet buffer.
std::uint64_t cell_digest(const std::vector<std::uint8_t>& pixels, SheetCell cell) {
  std::uint64_t digest = 0xcbf29ce484222325u;
  for (std::uint32_t y = cell.y; y < cell.y + cell.h; ++y) {
    const std::size_t row = std::size_t{y} * kSheetRowBytes + std::size_t{cell.x} * kBytesPerPixel;
    for (std::size_t b = row; b < row + cell.w * kBytesPerPixel; ++b) {
      digest = (digest ^ pixels[b]) * 0x100000001b3u;
    }
  }
  return digest;
}

// Each frame holds exactly the pixels it had when every frame was painted pixel by pixel from
// its rules (digests of those frames), and painting the strip writes the pad's square of each
// frame and nothing around it.
TEST(LaunchPadTest, FramesMatchTheirPixelByPixelPainting) {
  const struct {
    std::uint32_t frame;
    std::uint64_t digest;
  } frames[] = {
      {0, 0xc223af4d03e251b2u},
      {1, 0x264a1c68f9925c9au},
      {2, 0xa48b1e1add813872u},
      {3, 0x2fd0a9ffe87139eau},
  };
  const AnimatedStrip& pad = *find_animated_strip(kLaunchPadStrip);
  const auto steps = painting_order();
  const auto pad_step = std::ranges::find_if(steps, [](const PaintingStep& step) {
    return std::ranges::any_of(step.pictures,
                               [](const PictureJob& job) { return job.picture == strip(kLaunchPadStrip); });
  });
  ASSERT_NE(pad_step, steps.end());
  ASSERT_EQ(pad_step->pictures.size(), 1u);
  constexpr std::uint8_t kSentinelByte = 0xa5;
  std::vector<std::uint8_t> alone(kSheetBytes, kSentinelByte);
  paint_step(*SheetCanvas::over(alone), *pad_step);

  constexpr std::uint32_t kPadFirst = 5;
  constexpr std::uint32_t kPadLast = 315;
  for (const auto& f : frames) {
    SCOPED_TRACE("frame " + std::to_string(f.frame));
    const SheetCell cell = pad.frame(f.frame);
    EXPECT_EQ(cell_digest(painted_sheet().pixels, cell), f.digest);
    int misplaced = 0;
    for (std::uint32_t y = 0; y < cell.h; ++y) {
      for (std::uint32_t x = 0; x < cell.w; ++x) {
        const bool in_pad = x >= kPadFirst && x <= kPadLast && y >= kPadFirst && y <= kPadLast;
        const bool written = pixel(alone, cell.x + x, cell.y + y) != 0xa5a5a5a5;
        misplaced += written != in_pad ? 1 : 0;
      }
    }
    EXPECT_EQ(misplaced, 0);
  }
}

}  // namespace
}  // namespace ferrow::render::world_sheet::world_sheet_strips_test
