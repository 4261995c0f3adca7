/*
 * Paints the world sheet whole and step by step and holds the result against the catalogue of
 * cells. The tests that read finished pixels share the sheet from painted_sheet(), while the step
 * test works on a buffer of its own so that each step can be seen alone. The catalogue is used in
 * both directions: each of its cells must hold paint, and no paint may lie outside them.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/renderer/world_sheet/painting_order.hpp"

#include "world_sheet_test_support.hpp"

namespace ferrow::render::world_sheet {
namespace {

using test::painted_sheet;
using test::pixel;

TEST(WorldSpriteSheetTest, IsOneWholeSheetPaintedTheSameEveryTime) {
  const WorldSpriteSheet& first = painted_sheet();
  ASSERT_EQ(first.pixels.size(), 13'107'200u);
  const WorldSpriteSheet second = paint_world_sprite_sheet();
  // The sizes must agree before the comparison, because memcmp reads first.pixels.size() bytes
  // from both buffers.
  ASSERT_EQ(second.pixels.size(), first.pixels.size());
  EXPECT_EQ(std::memcmp(first.pixels.data(), second.pixels.data(), first.pixels.size()), 0);
}

TEST(WorldSpriteSheetTest, EveryCellOfTheCatalogueHasAnOpaquePixel) {
  const auto& pixels = painted_sheet().pixels;
  for (const CatalogueCell& entry : sheet_catalogue()) {
    bool opaque = false;
    for (std::uint32_t y = entry.cell.y; y < entry.cell.y + entry.cell.h && !opaque; ++y) {
      for (std::uint32_t x = entry.cell.x; x < entry.cell.x + entry.cell.w && !opaque; ++x) {
        // Both loop conditions look at opaque, so the scan ends at the first pixel with alpha
        // 0xff. A cell holding nothing but half-transparent paint fails.
        opaque = pixel(pixels, x, y) >> 24 == 0xff;
      }
    }
    EXPECT_TRUE(opaque) << "cell at (" << entry.cell.x << ", " << entry.cell.y << ")";
  }
}

TEST(WorldSpriteSheetTest, PixelsOutsideEveryCellStayTransparent) {
  const auto& pixels = painted_sheet().pixels;
  struct Probe {
    std::uint32_t x, y;
  };
  // Named gaps of the layout, and the unpainted corner of a cell.
  const Probe probes[] = {{0, 320}, {1792, 1344}, {1920, 1344}, {1664, 1088}, {1536, 1408}, {2047, 1599}};
  for (const Probe& p : probes) EXPECT_EQ(pixel(pixels, p.x, p.y), 0u) << p.x << "," << p.y;

  // One flag per sheet pixel, 2048 x 1600 = 3,276,800 in all, stored row by row. The probes above
  // name a few gaps; this mask extends the check to the whole sheet.
  std::vector<bool> covered(std::size_t{kSheetWidth} * kSheetHeight, false);
  for (const CatalogueCell& entry : sheet_catalogue()) {
    for (std::uint32_t y = entry.cell.y; y < entry.cell.y + entry.cell.h; ++y) {
      for (std::uint32_t x = entry.cell.x; x < entry.cell.x + entry.cell.w; ++x)
        covered[y * kSheetWidth + x] = true;
    }
  }
  int stray = 0;
  for (std::uint32_t y = 0; y < kSheetHeight; ++y) {
    for (std::uint32_t x = 0; x < kSheetWidth; ++x) {
      if (!covered[y * kSheetWidth + x] && pixel(pixels, x, y) != 0) ++stray;
    }
  }
  EXPECT_EQ(stray, 0);
}

// Each step, painted alone on a sentinel-filled sheet, changes pixels only
// inside the cells of its own pictures.
TEST(PaintingOrderTest, EachStepWritesOnlyInsideItsOwnCells) {
  constexpr std::uint8_t kSentinel = 0x5a;
  std::vector<std::uint8_t> bytes(kSheetBytes);
  for (const PaintingStep& step : painting_order()) {
    // Refilled for every step, or the pixels of earlier steps would count against the current one.
    std::memset(bytes.data(), kSentinel, bytes.size());
    paint_step(*SheetCanvas::over(bytes), step);
    std::vector<SheetCell> own;
    for (const PictureJob& job : step.pictures) {
      for (const CatalogueCell& entry : sheet_catalogue()) {
        // There is no break after a match, so a picture that the catalogue lists with several
        // cells may paint in all of them.
        if (entry.picture == job.picture) own.push_back(entry.cell);
      }
    }
    int outside = 0;
    const auto changed = [](std::uint8_t b) { return b != kSentinel; };
    for (auto it = std::find_if(bytes.begin(), bytes.end(), changed); it != bytes.end();
         it = std::find_if(it + 1, bytes.end(), changed)) {
      // Turns a byte offset back into a pixel. Offset 16397 is 2 x 8192 + 13, so it lies in row 2,
      // and 13 / 4 gives column 3. The count is in bytes, so one stray pixel can add up to four.
      const auto offset = static_cast<std::size_t>(it - bytes.begin());
      const auto x = static_cast<std::uint32_t>(offset % kSheetRowBytes / kBytesPerPixel);
      const auto y = static_cast<std::uint32_t>(offset / kSheetRowBytes);
      bool inside = false;
      for (const SheetCell& c : own) inside = inside || c.contains(x, y);
      if (!inside) ++outside;
    }
    EXPECT_EQ(outside, 0) << "step " << static_cast<int>(step.number);
  }
}

// A strip step paints something into every frame of its strips.
TEST(PaintingOrderTest, StripStepsPaintEveryFrame) {
  const auto& pixels = painted_sheet().pixels;
  for (const AnimatedSpriteId sprite :
       {kIndicatorLightStrip, kRadarDishStrip, kDataTerminalStrip, kOperationsTerminalStrip,
        kDropPodTerminalStrip, kCloneBayStrip, kLaunchPadStrip}) {
    const AnimatedStrip& s = *find_animated_strip(sprite);
    for (std::uint32_t n = 0; n < s.frames; ++n) {
      const SheetCell cell = s.frame(n);
      int opaque = 0;
      for (std::uint32_t y = cell.y; y < cell.y + cell.h; ++y) {
        for (std::uint32_t x = cell.x; x < cell.x + cell.w; ++x)
          opaque += (pixel(pixels, x, y) >> 24) == 0xff;
      }
      // The bar is higher than a single pixel: more than an eighth of the frame must be opaque. A
      // 64 x 64 frame would need at least 513 of its 4096 pixels.
      EXPECT_GT(opaque, cell.w * cell.h / 8) << sprite << " frame " << n;
    }
  }
}

}  // namespace
}  // namespace ferrow::render::world_sheet
